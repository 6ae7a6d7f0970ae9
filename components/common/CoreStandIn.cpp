// Stand-in core component. Built once per kind (ZR_CORE_KIND OFD or PDF, with
// ZR_CORE_NAME "ofdcore" or "pdfcore"): it answers its three entry points, writes
// a log line through the API's logger on init and uninit, and counts the calls
// (ZR<KIND>CoreCounters). It registers no document support of its own.
//
// Test variants set ZR_CORE_INIT_RESULT (the init entry's answer), ZR_CORE_NO_INIT,
// ZR_CORE_NO_VERSION or ZR_CORE_NO_UNINIT (that entry is not exported).
//
// A component with work of its own sets ZR_CORE_HOOKS and defines ZRCoreStart
// (run by the init entry after counting; a result other than ZR_OK is the entry's
// answer) and ZRCoreStop (run by the uninit entry first).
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
int g_inits = 0;
int g_uninits = 0;
ILogger* g_logger = nullptr;
}  // namespace

extern "C" {

#ifndef ZR_CORE_NO_INIT
ZR_API ZRErrorCode ZR_CORE_FN(ZRInit, Core)(IZRApi_Dev* api) {
    ++g_inits;
    g_logger = api ? api->GetLogger() : nullptr;
    if (g_logger) g_logger->Info("%s: init", ZR_CORE_NAME);
#ifdef ZR_CORE_HOOKS
    const ZRErrorCode started = ZRCoreStart(api);
    if (started != ZR_OK) return started;
#endif
    return ZR_CORE_INIT_RESULT;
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
#ifdef ZR_CORE_HOOKS
    ZRCoreStop();
#endif
    if (g_logger) g_logger->Info("%s: uninit", ZR_CORE_NAME);
    g_logger = nullptr;
}
#endif

// How many times init and uninit ran since the component was loaded.
ZR_API void ZR_CORE_FN(ZR, CoreCounters)(int* inits, int* uninits) {
    if (inits) *inits = g_inits;
    if (uninits) *uninits = g_uninits;
}

}  // extern "C"
