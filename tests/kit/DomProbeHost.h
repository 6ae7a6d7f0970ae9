// A root object started on a private API folder whose only plugin is the DOM probe
// (and whose core components register nothing), with the probe's control.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "tests/plugins/dom_probe/DomProbe.h"
#include "ApiTestSupport.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom.h"

namespace zrtest {

class DomProbeHost {
public:
    // `logger` must outlive the host.
    explicit DomProbeHost(ILogger* logger) {
        m_folder.AddCore("ofdcore", "domprobe");
        m_folder.AddCore("pdfcore", "domprobe");
        const std::string plugins = m_folder.AddPlugin("plugins", "zr_dom_probe");
        api = ZRApi_Create(logger);
        if (!api) throw std::runtime_error("no root object");
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", m_folder.path().c_str());
        ZRJson* dirs = param->ArrayMember("PluginDir");
        dirs->AppendString(plugins.c_str());
        ZRSharedPtr<ZRJson> result = api->Init(param);
        if (!result || result->GetInt("ErrorCode", -1) != 0) throw std::runtime_error("Init failed");
        dom = api->GetDom();
        m_plugin = dlopen((plugins + "/zr_dom_probe.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        DomProbeControlFn control =
            m_plugin ? reinterpret_cast<DomProbeControlFn>(dlsym(m_plugin, DOM_PROBE_CONTROL_ENTRY)) : nullptr;
        probe = control ? control() : nullptr;
        if (!dom || !probe) throw std::runtime_error("DOM proxy or probe missing");
    }
    ~DomProbeHost() {
        ZRApi_Destroy(api);
        if (m_plugin) dlclose(m_plugin);
    }
    DomProbeHost(const DomProbeHost&) = delete;
    DomProbeHost& operator=(const DomProbeHost&) = delete;

    IZRApi_Dev* dev() const { return static_cast<IZRApi_Dev*>(api); }
    // A file of the API folder with `bytes` in it.
    std::string File(const std::string& name, const std::string& bytes = "content") const {
        return m_folder.dir().write(name, bytes);
    }
    std::string Path(const std::string& name) const { return m_folder.path(name); }

    IZRApi* api = nullptr;
    IZRApiDom* dom = nullptr;
    DomProbeControl* probe = nullptr;

private:
    ApiFolder m_folder;
    void* m_plugin = nullptr;
};

}  // namespace zrtest
