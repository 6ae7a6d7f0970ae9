// A root object started on a private API folder with the probe's plain cores and
// the render probe as its only plugin, a context and the probe's control.
#pragma once

#include <stdexcept>
#include <string>

#include "ApiTestSupport.h"
#include "tests/plugins/render_probe/RenderProbe.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrofdapi/IZRApiRender.h"

namespace zrtest {

class RenderProbeHost : public SinglePluginApi<RenderProbeControlFn> {
public:
    // `logger` must outlive the host.
    explicit RenderProbeHost(ILogger* logger)
        : SinglePluginApi(logger, "zr_render_probe", RENDER_PROBE_CONTROL_ENTRY) {
        probe = m_entry ? m_entry() : nullptr;
        dom = api->GetDom();
        render = api->GetRender();
        ctx = api->NewContext(0);
        if (!probe || !dom || !render || !ctx) throw std::runtime_error("render probe missing");
        m_file = m_folder.dir().write("doc.bin", "content");
    }
    ~RenderProbeHost() {
        if (ctx->GetDocument()) dom->Close(ctx);
        api->DestroyContext(ctx);
    }

    // Opens a document of `type` (its pages as the probe's scripts say).
    IG_Document* Open(const char* type) {
        const std::string options = std::string("{\"DocType\":\"") + type + "\"}";
        return dom->OpenFromFile(ctx, m_file.c_str(), ZRSharedPtr<const ZRJson>(ZRJsonFactory::Parse(options.c_str())));
    }

    IZRApiDom* dom = nullptr;
    IZRApiRender* render = nullptr;
    IZRApiContext* ctx = nullptr;
    RenderProbeControl* probe = nullptr;

private:
    std::string m_file;
};

}  // namespace zrtest
