// Control of the hostile model plugin (zr_hostile_model), reached through its
// exported Hostile_Control: which step throws what, and how many packages live.
#pragma once

enum class HostileThrow { Nothing, Error, OutOfMemory };

class HostileControl {
public:
    virtual ~HostileControl() = default;
    // `step`: "OpenPackage", "LoadDocument", "ParseDocument", "LoadPage" or
    // "TextPage"; that step of the next calls throws `what` (a std::runtime_error
    // "hostile <step>" or std::bad_alloc). An empty step throws nowhere.
    virtual void Throw(const char* step, HostileThrow what) = 0;
    // Packages made and not yet deleted; each holds its file open.
    virtual int LivePackages() = 0;
};

typedef HostileControl* (*HostileControlFn)();
#define HOSTILE_CONTROL_ENTRY "Hostile_Control"
