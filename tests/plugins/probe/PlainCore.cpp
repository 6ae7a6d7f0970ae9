// A core component that only answers its three entry points and registers nothing.
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"

#if defined(PLAIN_CORE_OFD)
#define PLAIN_CORE_ENTRY(prefix, suffix) prefix##OFD##suffix
#elif defined(PLAIN_CORE_PDF)
#define PLAIN_CORE_ENTRY(prefix, suffix) prefix##PDF##suffix
#else
#error "PLAIN_CORE_OFD or PLAIN_CORE_PDF must be defined"
#endif

extern "C" {

ZR_API ZRErrorCode PLAIN_CORE_ENTRY(ZRInit, Core)(IZRApi_Dev*) { return ZR_OK; }

ZR_API const char* PLAIN_CORE_ENTRY(ZRGet, CoreVersion)(int* major, int* minor) {
    if (major) *major = 5;
    if (minor) *minor = 11;
    return "5.11.25";
}

ZR_API void PLAIN_CORE_ENTRY(ZRUninit, Core)() {}

}  // extern "C"
