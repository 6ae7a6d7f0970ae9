// Stand-in core component. Built once per kind (ZR_CORE_KIND OFD or PDF, with
// ZR_CORE_NAME "ofdcore" or "pdfcore"): it answers its three entry points, writes
// a log line through the API's logger on init and uninit, and counts the calls
// (ZR<KIND>CoreCounters). It registers no document support of its own.
//
// Test variants set ZR_CORE_INIT_RESULT (the init entry's answer), ZR_CORE_NO_INIT,
// ZR_CORE_NO_VERSION or ZR_CORE_NO_UNINIT (that entry is not exported), or
// ZR_CORE_INIT_THROWS or ZR_CORE_UNINIT_THROWS (that entry throws after counting).
//
// A component with work of its own sets ZR_CORE_HOOKS and defines ZRCoreStart
// (run by the init entry after counting; a result other than ZR_OK is the entry's
// answer) and ZRCoreStop (run by the uninit entry first).
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "zrofdapi/ILogger.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"

#if !defined(ZR_CORE_KIND) || !defined(ZR_CORE_NAME)
#error "ZR_CORE_KIND and ZR_CORE_NAME must be defined"
#endif
#ifndef ZR_CORE_INIT_RESULT
#define ZR_CORE_INIT_RESULT ZR_OK
#endif
#ifndef ZR_CORE_VERSION
#define ZR_CORE_VERSION "5.11.25"
#endif

#define ZR_CORE_CAT(a, b, c) a##b##c
#define ZR_CORE_ENTRY(a, b, c) ZR_CORE_CAT(a, b, c)
#define ZR_CORE_FN(prefix, suffix) ZR_CORE_ENTRY(prefix, ZR_CORE_KIND, suffix)

#ifdef ZR_CORE_HOOKS
ZRErrorCode ZRCoreStart(IZRApi_Dev* api);
void ZRCoreStop();
#endif

namespace {
std::atomic<int> g_inits{0};
std::atomic<int> g_uninits{0};

// Several root objects, on several threads, share the component: the logger of the
// latest successful init serves until the last of them is uninitialised.
std::mutex g_mutex;
ILogger* g_logger = nullptr;
int g_users = 0;

[[maybe_unused]] void Attach(ILogger* logger) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_users;
    g_logger = logger;
}

// The logger for the uninit's line; cleared once no root object uses the component.
[[maybe_unused]] ILogger* Detach() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ILogger* logger = g_logger;
    if (g_users > 0 && --g_users == 0) g_logger = nullptr;
    return logger;
}
}  // namespace

extern "C" {

#ifndef ZR_CORE_NO_INIT
ZR_API ZRErrorCode ZR_CORE_FN(ZRInit, Core)(IZRApi_Dev* api) {
    ++g_inits;
#ifdef ZR_CORE_INIT_THROWS
    throw std::runtime_error(ZR_CORE_NAME " refuses to start");
#endif
    ILogger* logger = api ? api->GetLogger() : nullptr;
    if (logger) logger->Info("%s: init", ZR_CORE_NAME);
    ZRErrorCode rc = ZR_CORE_INIT_RESULT;
#ifdef ZR_CORE_HOOKS
    const ZRErrorCode started = ZRCoreStart(api);
    if (started != ZR_OK) rc = started;
#endif
    // A failed init is followed by no uninit.
    if (!ZRFailed(rc)) Attach(logger);
    return rc;
}
#endif

#ifndef ZR_CORE_NO_VERSION
ZR_API const char* ZR_CORE_FN(ZRGet, CoreVersion)(int* major, int* minor) {
    if (major) *major = 5;
    if (minor) *minor = 11;
    return ZR_CORE_VERSION;
}
#endif

#ifndef ZR_CORE_NO_UNINIT
ZR_API void ZR_CORE_FN(ZRUninit, Core)() {
    ++g_uninits;
#ifdef ZR_CORE_UNINIT_THROWS
    Detach();
    throw std::runtime_error(ZR_CORE_NAME " refuses to stop");
#endif
#ifdef ZR_CORE_HOOKS
    ZRCoreStop();
#endif
    if (ILogger* logger = Detach()) logger->Info("%s: uninit", ZR_CORE_NAME);
}
#endif

// How many times init and uninit ran since the component was loaded.
ZR_API void ZR_CORE_FN(ZR, CoreCounters)(int* inits, int* uninits) {
    if (inits) *inits = g_inits.load();
    if (uninits) *uninits = g_uninits.load();
}

}  // extern "C"
