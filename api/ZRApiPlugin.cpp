// The plugin base classes.
#include "api/ZRApi_Impl.h"
#include "api/ZRLog.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/IZRApi_DevInterface.h"

IZRApiPlugin::IZRApiPlugin(IZRApi_Dev* api, const char* name)
    : m_name(name ? name : ""), m_api(api), m_interfaces(new CCA_ArrayTemplate<IZRApi_DevInterface*>()) {}

IZRApiPlugin::~IZRApiPlugin() {
    delete m_interfaces;
    m_interfaces = nullptr;
}

const char* IZRApiPlugin::GetVersion(int* major, int* minor) {
    if (major) *major = m_majorVersion;
    if (minor) *minor = m_minorVersion;
    if (m_version.IsEmpty()) {
        ZRLOG_WARN("Cannot get plugin(%s) valid version", m_name);
        m_version.Format("%d.%d", m_majorVersion, m_minorVersion);
    }
    return m_version.c_str();
}

ZRErrorCode IZRApiPlugin::RegisterInterface(IZRApi_DevInterface* i) {
    if (!m_api) return ZR_E_INVALID_PARAM;
    const ZRErrorCode rc = m_api->RegisterInterface(i);
    if (!(rc & ZR_FAILURE_BIT)) m_interfaces->Add(i);
    return rc;
}

void IZRApiPlugin::UnregisterAllInterface() {
    CCA_MutexLock lock(m_interfaces);
    for (int k = 0; k < m_interfaces->GetSize(); ++k) {
        IZRApi_DevInterface* i = m_interfaces->GetAt(k);
        // An interface listed twice (registered again over itself) is released once.
        if (m_interfaces->Find(i) < k) continue;
        if (m_api) m_api->UnregisterInterface(i);
        delete i;
    }
    m_interfaces->RemoveAll();
}

IZRApiPluginCommon::IZRApiPluginCommon(IZRApi_Dev* api, const char* name)
    : IZRApiPlugin(api, name), m_logger(api ? api->GetLogger() : nullptr) {
    m_majorVersion = ZRApi_Impl::kVersionMajor;
    m_minorVersion = ZRApi_Impl::kVersionMinor;
    m_version = ZRApi_Impl::kVersion;
}

IZRApiPluginCommon::~IZRApiPluginCommon() = default;

ZRLibPluginInfo::~ZRLibPluginInfo() = default;
