// Test plugin for the registry and plugin-loading tests. Its plugin name is its
// own file name (so copies under other names tell themselves apart in the log);
// what it registers and how its entries behave are chosen at build time:
//
//   TP_KIND_ALPHA    DOM for OFD (methods 1, 2, 254), RENDER for ANY, a conversion
//                    OFD -> PDF (method 1); also tries a CONVERT interface that is
//                    not a conversion interface; puts an OEC plugin in the registry
//                    and its own point selector in the root object
//   TP_KIND_BETA     FORM for PDF, DOM for OFD again; a plain IZRApiPlugin with
//                    version numbers only
//   (neither)        registers nothing
//   TP_INIT_RESULT   the code ZRInitPlugin answers (default 0)
//   TP_NO_UNINIT     ZRUninitPlugin is not exported
//
// Log lines (info): "plugin <name>: init", "... register <what> -> <code>",
// "... uninit", "... oec shutdown", "... oec deleted", "... selector deleted".
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "zrofdapi/IG_PointSelector.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/OecPluginRegistry.h"

#ifndef TP_INIT_RESULT
#define TP_INIT_RESULT 0
#endif

#define TP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

char g_name[256] = "";
ILogger* g_logger = nullptr;

void Log(const char* what, ZRErrorCode code = 0, bool withCode = false) {
    if (!g_logger) return;
    if (withCode)
        g_logger->Info("plugin %s: %s -> 0x%x", g_name, what, static_cast<unsigned>(code));
    else
        g_logger->Info("plugin %s: %s", g_name, what);
}

void FindOwnName() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&FindOwnName), &info) || !info.dli_fname) return;
    const char* base = std::strrchr(info.dli_fname, '/');
    base = base ? base + 1 : info.dli_fname;
    std::snprintf(g_name, sizeof g_name, "%s", base);
    if (char* dot = std::strrchr(g_name, '.')) *dot = '\0';
}

struct Interface : IZRApi_DevInterface {
    Interface(unsigned char type, ZRDocType doc, std::initializer_list<int> methods) : IZRApi_DevInterface(type, doc) {
        for (int m : methods) SetSupportMethod(static_cast<unsigned char>(m));
    }
};

// The last support flag (method 254).
const int kLastFlag = IZRApi_DevInterface::kMethodFlagCount - 1;

struct Conversion : IZRApi_DevX2YInterface {
    Conversion(ZRDocType x, ZRDocType y) : IZRApi_DevX2YInterface(x, y) { SetSupportMethod(IZRApiX2Y_Dev::FileToFile); }
};

struct Oec : CRF_OECPlugin {
    ~Oec() override { Log("oec deleted"); }
    void Shutdown() override { Log("oec shutdown"); }
};

struct Selector : IG_PointSelector {
    ~Selector() override { Log("selector deleted"); }
    bool IsPointOnPath(CCA_GPoint, float, CCA_Path*, float, bool, CA_FillMode) override { return false; }
};

#if defined(TP_KIND_BETA)
struct Plugin : IZRApiPlugin {
    explicit Plugin(IZRApi_Dev* api) : IZRApiPlugin(api, g_name) {
        m_majorVersion = 1;
        m_minorVersion = 2;
    }
};
#else
struct Plugin : IZRApiPluginCommon {
    explicit Plugin(IZRApi_Dev* api) : IZRApiPluginCommon(api, g_name) {}
};
#endif

[[maybe_unused]] void Register(Plugin* p, const char* what, IZRApi_DevInterface* i) {
    const ZRErrorCode rc = p->RegisterInterface(i);
    char text[128];
    std::snprintf(text, sizeof text, "register %s", what);
    Log(text, rc, true);
    // A refused interface is not kept by the plugin object: the plugin frees it.
    if (rc & ZR_FAILURE_BIT) delete i;
}

}  // namespace

TP_EXPORT ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    FindOwnName();
    g_logger = api ? api->GetLogger() : nullptr;
    Log("init");
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    Plugin* p = new Plugin(api);
#if defined(TP_KIND_ALPHA)
    Register(p, "DOM/OFD", new Interface(ZRInterfaceType_DOM, ZRDocType_OFD,
                                            {IZRApiDom_Dev::kOpenFromFile, IZRApiDom_Dev::kOpenFromBuffer, kLastFlag}));
    Register(p, "RENDER/ANY", new Interface(ZRInterfaceType_RENDER, ZRDocType_ANY, {1}));
    Register(p, "CONVERT/OFD-PDF", new Conversion(ZRDocType_OFD, ZRDocType_PDF));
    Register(p, "CONVERT/plain", new Interface(ZRInterfaceType_CONVERT, ZRDocType_OFD, {IZRApiX2Y_Dev::FileToFile}));
    if (OecPluginRegistry* reg = api->GetOecPluginRegistry()) reg->m_plugins.SetAt(g_name, new Oec());
    api->SetPointSelector(new Selector());
#elif defined(TP_KIND_BETA)
    Register(p, "FORM/PDF", new Interface(ZRInterfaceType_FORM, ZRDocType_PDF, {1}));
    Register(p, "DOM/OFD", new Interface(ZRInterfaceType_DOM, ZRDocType_OFD, {IZRApiDom_Dev::kOpenFromStream}));
#endif
    const ZRErrorCode rc = TP_INIT_RESULT;
    if (rc & ZR_FAILURE_BIT) {
        // A failed init is never followed by ZRUninitPlugin: clean up here.
        p->UnregisterAllInterface();
        delete p;
        return rc;
    }
    *plugin = p;
    return rc;
}

#ifndef TP_NO_UNINIT
TP_EXPORT void ZRUninitPlugin(IZRApiPlugin* plugin) {
    Log("uninit");
    if (!plugin) return;
    plugin->UnregisterAllInterface();
    delete plugin;
}
#endif
