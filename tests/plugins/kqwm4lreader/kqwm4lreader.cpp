// Stand-in special-font library: answers as its control scripts and records each call.
#include "KqwmControl.h"

#define KQWM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

KqwmControl g_control;

int Record(KqwmCall call, int KqwmControl::*result) {
    std::lock_guard<std::mutex> lock(g_control.mutex);
    g_control.calls.push_back(std::move(call));
    return g_control.*result;
}

}  // namespace

KQWM_EXPORT KqwmControl* kqwmTestControl() { return &g_control; }

KQWM_EXPORT int kqWMATInit(const char* fontName, const char* option, int value, unsigned handle) {
    KqwmCall c;
    c.entry = "init";
    c.font = fontName ? fontName : "(null)";
    c.option = option ? option : "(null)";
    c.value = value;
    c.handle = handle;
    return Record(std::move(c), &KqwmControl::initResult);
}

#ifndef KQWM_WITHOUT_CHAR_EMBED
KQWM_EXPORT int kqWMATCharEmbed(unsigned handle, const char* fontName, unsigned code, int* found,
                                unsigned short* unicode) {
    KqwmCall c;
    c.entry = "embed";
    c.font = fontName ? fontName : "(null)";
    c.handle = handle;
    c.code = code;
    const int rc = Record(std::move(c), &KqwmControl::embedResult);
    std::lock_guard<std::mutex> lock(g_control.mutex);
    if (rc == 0) {
        if (found) *found = g_control.found;
        if (unicode) *unicode = g_control.unicode;
    }
    return rc;
}
#endif

KQWM_EXPORT int kqWMATUninit(unsigned handle) {
    KqwmCall c;
    c.entry = "uninit";
    c.handle = handle;
    return Record(std::move(c), &KqwmControl::uninitResult);
}
