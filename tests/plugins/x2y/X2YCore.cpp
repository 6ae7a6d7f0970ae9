// Hooks of a stand-in core component that registers a conversion interface
// (CEB -> SVG, file to file) and then fails its init: the root object must take
// the registration back together with its conversion edges.
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"

namespace {

struct CebToSvg : IZRApiX2Y_Dev {
    CebToSvg() : IZRApiX2Y_Dev(ZRDocType_CEB, ZRDocType_SVG) { SetSupportMethod(FileToFile); }
};

CebToSvg g_cebToSvg;

}  // namespace

ZRErrorCode ZRCoreStart(IZRApi_Dev* api) {
    if (api) api->RegisterInterface(&g_cebToSvg);
    return ZR_E_NOT_SUPPORTED;
}

void ZRCoreStop() {}
