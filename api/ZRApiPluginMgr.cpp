#include "api/ZRApiPluginMgr.h"

#include "api/ZRLog.h"

ZRApiPluginMgr::ZRApiPluginMgr(IZRApi_Dev* api) : m_api(api) { ZRLOG_TRACE("ZRApiPluginMgr::ZRApiPluginMgr"); }

ZRApiPluginMgr::~ZRApiPluginMgr() {
    ZRLOG_TRACE("ZRApiPluginMgr::~ZRApiPluginMgr");
    UnloadAllPlugins();
}

void ZRApiPluginMgr::LoadAllPlugins(ZRSharedPtr<const ZRJson> initJson, ZRSharedPtr<ZRJson> result) {
    ZRLOG_TRACE("ZRApiPluginMgr::LoadAllPlugins");
    (void)initJson;
    (void)result;
}

IZRApiPlugin* ZRApiPluginMgr::FindPlugin(const std::string& name) const {
    auto it = m_initialised.find(name);
    return it == m_initialised.end() ? nullptr : it->second;
}

void ZRApiPluginMgr::UnloadAllPlugins() {
    UninitAllPlugins();
    UnloadLibraries();
}

void ZRApiPluginMgr::UninitAllPlugins() {
    ZRLOG_TRACE("ZRApiPluginMgr::UnloadAllPlugins");
    m_initialised.clear();
}

void ZRApiPluginMgr::UnloadLibraries() {}
