// A root object started on a private API folder whose only plugin is the probe
// (and whose core components register nothing), with the probe's control.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "ApiTestSupport.h"
#include "Probe.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom.h"

namespace zrtest {

class ProbeHost {
public:
    // `logger` must outlive the host.
    explicit ProbeHost(ILogger* logger) {
        m_folder.AddCore("ofdcore", "probe");
        m_folder.AddCore("pdfcore", "probe");
        const std::string plugins = m_folder.AddPlugin("plugins", "zr_probe");
        api = ZRApi_Create(logger);
        if (!api) throw std::runtime_error("no root object");
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", m_folder.path().c_str());
        ZRJson* dirs = param->ArrayMember("PluginDir");
        dirs->AppendString(plugins.c_str());
        ZRSharedPtr<ZRJson> result = api->Init(param);
        if (!result || result->GetInt("ErrorCode", -1) != 0) throw std::runtime_error("Init failed");
        dom = api->GetDom();
        m_plugin = dlopen((plugins + "/zr_probe.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ProbeControlFn control =
            m_plugin ? reinterpret_cast<ProbeControlFn>(dlsym(m_plugin, PROBE_CONTROL_ENTRY)) : nullptr;
        probe = control ? control() : nullptr;
        if (!dom || !probe) throw std::runtime_error("DOM proxy or probe missing");
    }
    ~ProbeHost() {
        ZRApi_Destroy(api);
        if (m_plugin) dlclose(m_plugin);
    }
    ProbeHost(const ProbeHost&) = delete;
    ProbeHost& operator=(const ProbeHost&) = delete;

    IZRApi_Dev* dev() const { return static_cast<IZRApi_Dev*>(api); }
    // A file of the API folder with `bytes` in it.
    std::string File(const std::string& name, const std::string& bytes = "content") const {
        return m_folder.dir().write(name, bytes);
    }
    std::string Path(const std::string& name) const { return m_folder.path(name); }

    IZRApi* api = nullptr;
    IZRApiDom* dom = nullptr;
    ProbeControl* probe = nullptr;

private:
    ApiFolder m_folder;
    void* m_plugin = nullptr;
};

}  // namespace zrtest
