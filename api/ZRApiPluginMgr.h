// Plugin loading: the libraries found in the plugin directories, and the plugins
// among them, initialised in name order and uninitialised when the root goes.
#pragma once

#include <map>
#include <string>

#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApi_Dev;
class IZRApiPlugin;

class ZRApiPluginMgr {
public:
    explicit ZRApiPluginMgr(IZRApi_Dev* api);
    ~ZRApiPluginMgr();
    ZRApiPluginMgr(const ZRApiPluginMgr&) = delete;
    ZRApiPluginMgr& operator=(const ZRApiPluginMgr&) = delete;

    // Loads the libraries of the init JSON's "PluginDir" and initialises the plugins,
    // filling the result's "Plugins" and "WarnMessage".
    void LoadAllPlugins(ZRSharedPtr<const ZRJson> initJson, ZRSharedPtr<ZRJson> result);
    // The initialised plugin of that name, null when none.
    IZRApiPlugin* FindPlugin(const std::string& name) const;
    // UninitAllPlugins, then UnloadLibraries.
    void UnloadAllPlugins();
    // Calls ZRUninitPlugin of every initialised plugin in name order and forgets them.
    void UninitAllPlugins();
    // Unloads every library (the plugins must be uninitialised first).
    void UnloadLibraries();

private:
    IZRApi_Dev* m_api;
    std::map<std::string, IZRApiPlugin*> m_initialised;
};
