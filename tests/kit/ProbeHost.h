// A root object started on a private API folder whose only plugin is the probe
// (and whose core components register nothing), with the probe's control.
#pragma once

#include <stdexcept>
#include <string>

#include "ApiTestSupport.h"
#include "Probe.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDom.h"

namespace zrtest {

class ProbeHost : public SinglePluginApi<ProbeControlFn> {
public:
    // `logger` must outlive the host.
    explicit ProbeHost(ILogger* logger) : SinglePluginApi(logger, "zr_probe", PROBE_CONTROL_ENTRY) {
        dom = api->GetDom();
        probe = m_entry ? m_entry() : nullptr;
        if (!dom || !probe) throw std::runtime_error("DOM proxy or probe missing");
    }

    // A file of the API folder with `bytes` in it.
    std::string File(const std::string& name, const std::string& bytes = "content") const {
        return m_folder.dir().write(name, bytes);
    }
    std::string Path(const std::string& name) const { return m_folder.path(name); }

    IZRApiDom* dom = nullptr;
    ProbeControl* probe = nullptr;
};

}  // namespace zrtest
