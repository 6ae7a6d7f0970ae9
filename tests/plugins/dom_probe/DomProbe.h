// The DOM probe: a test plugin that registers a DOM interface for OFD, PDF, OPG
// and CEB, each with every support flag set. Each of its operations records its
// own position and name (and the options it received) and answers a value that
// shows it ran: true, a JSON object {"Op": name}, the name as a string, or its
// position as a number. The package operations hand out a package holding one
// empty document of the interface's type.
//
// Tests reach the probe's control through the exported DomProbe_Control of the
// loaded plugin file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "zrofdapi/IZRApiDom_Dev.h"

struct DomProbeCall {
    int position;         // slot position in IZRApiDom_Dev
    std::string name;     // the operation's name
    ZRDocType docType;    // the document type of the interface that ran
    const void* options;  // the options object received (null for none)
};

class DomProbeControl {
public:
    virtual ~DomProbeControl() = default;
    // The calls recorded so far, in order; the record is emptied.
    virtual std::vector<DomProbeCall> TakeCalls() = 0;
    // Off: operations only answer (for benchmarks).
    virtual void SetRecording(bool on) = 0;
    // The probe's interface for `docType`, null for a type it does not register.
    virtual IZRApiDom_Dev* Interface(ZRDocType docType) = 0;
    // Runs inside every operation, after it was recorded.
    virtual void SetHook(std::function<void(const DomProbeCall&)> hook) = 0;
};

typedef DomProbeControl* (*DomProbeControlFn)();
#define DOM_PROBE_CONTROL_ENTRY "DomProbe_Control"
