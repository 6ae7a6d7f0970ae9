// A root object started on a private API folder with the probe's plain cores and
// the render probe as its only plugin, a context and the probe's control.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "ApiTestSupport.h"
#include "tests/plugins/render_probe/RenderProbe.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrofdapi/IZRApiRender.h"

namespace zrtest {

class RenderProbeHost {
public:
    // `logger` must outlive the host.
    explicit RenderProbeHost(ILogger* logger) {
        m_folder.AddCores("probe");
        const std::string plugins = m_folder.AddPlugin("plugins", "zr_render_probe");
        api = StartApi(logger, m_folder.path(), plugins);
        auto fn = LoadedEntry<RenderProbeControlFn>(plugins + "/zr_render_probe.so", RENDER_PROBE_CONTROL_ENTRY, m_plugin);
        probe = fn ? fn() : nullptr;
        dom = api->GetDom();
        render = api->GetRender();
        ctx = api->NewContext(0);
        if (!probe || !dom || !render || !ctx) throw std::runtime_error("render probe missing");
        m_file = m_folder.dir().write("doc.bin", "content");
    }
    ~RenderProbeHost() {
        if (ctx->GetDocument()) dom->Close(ctx);
        api->DestroyContext(ctx);
        ZRApi_Destroy(api);
        if (m_plugin) dlclose(m_plugin);
    }
    RenderProbeHost(const RenderProbeHost&) = delete;
    RenderProbeHost& operator=(const RenderProbeHost&) = delete;

    // Opens a document of `type` (its pages as the probe's scripts say).
    IG_Document* Open(const char* type) {
        const std::string options = std::string("{\"DocType\":\"") + type + "\"}";
        return dom->OpenFromFile(ctx, m_file.c_str(), ZRSharedPtr<const ZRJson>(ZRJsonFactory::Parse(options.c_str())));
    }
    IZRApi_Dev* dev() const { return static_cast<IZRApi_Dev*>(api); }

    IZRApi* api = nullptr;
    IZRApiDom* dom = nullptr;
    IZRApiRender* render = nullptr;
    IZRApiContext* ctx = nullptr;
    RenderProbeControl* probe = nullptr;

private:
    ApiFolder m_folder;
    void* m_plugin = nullptr;
    std::string m_file;
};

}  // namespace zrtest
