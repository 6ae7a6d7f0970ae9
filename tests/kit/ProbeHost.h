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
        m_folder.AddCores("probe");
        const std::string plugins = m_folder.AddPlugin("plugins", "zr_probe");
        api = StartApi(logger, m_folder.path(), plugins);
        dom = api->GetDom();
        ProbeControlFn control = LoadedEntry<ProbeControlFn>(plugins + "/zr_probe.so", PROBE_CONTROL_ENTRY, m_plugin);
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
