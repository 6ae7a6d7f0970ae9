// Control of the stand-in special-font library, shared by the stand-in and its tests:
// scripted results and a record of every call.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct KqwmCall {
    std::string entry;  // "init", "embed" or "uninit"
    std::string font;
    std::string option;
    int value = 0;
    unsigned handle = 0;
    unsigned code = 0;
};

struct KqwmControl {
    std::mutex mutex;
    int initResult = 0;
    int embedResult = 0;
    int uninitResult = 0;
    int found = 1;
    unsigned short unicode = 0x4E2D;
    std::vector<KqwmCall> calls;

    void Reset() {
        std::lock_guard<std::mutex> lock(mutex);
        initResult = embedResult = uninitResult = 0;
        found = 1;
        unicode = 0x4E2D;
        calls.clear();
    }
    std::vector<KqwmCall> Calls(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<KqwmCall> out;
        for (const KqwmCall& c : calls)
            if (c.entry == entry) out.push_back(c);
        return out;
    }
};

// The control entry every build of the stand-in exports.
typedef KqwmControl* (*KqwmControlFn)();
#define KQWM_CONTROL_ENTRY "kqwmTestControl"
