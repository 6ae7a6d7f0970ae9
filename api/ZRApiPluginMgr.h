// Plugin loading: the libraries found in the plugin directories, and the plugins
// among them, initialised in name order and uninitialised when the root goes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApi_Dev;
class ZRLibrary;

// A loaded library; deleting the record (or Unload) unloads it.
class ZRLibPluginInfo_Impl : public ZRLibPluginInfo {
public:
    ZRLibPluginInfo_Impl(ZRLibrary* library, const CCA_String& name);
    ~ZRLibPluginInfo_Impl() override;
    ZRLibPluginInfo_Impl(const ZRLibPluginInfo_Impl&) = delete;
    ZRLibPluginInfo_Impl& operator=(const ZRLibPluginInfo_Impl&) = delete;

    void* Resolve(CCA_String symbol) override;
    CCA_String GetName() override { return m_name; }
    void Unload() override;

private:
    ZRLibrary* m_library;  // owned
    CCA_String m_name;
};

// The set of loaded libraries, in load order.
class ZRLoadLibrary {
public:
    ZRLoadLibrary() = default;
    // Deletes every record (unloading its library).
    virtual ~ZRLoadLibrary();
    ZRLoadLibrary(const ZRLoadLibrary&) = delete;
    ZRLoadLibrary& operator=(const ZRLoadLibrary&) = delete;

    virtual void LoadAllPlugins(ZRSharedPtr<const ZRJson> initJson, ZRSharedPtr<ZRJson> result);
    // Deletes every record and nulls its slot.
    virtual void UnloadAllPlugins();
    virtual int LibraryInfoCount();
    // Null outside 0 .. count - 1.
    virtual ZRLibPluginInfo* LibraryInfo(int index);

protected:
    void DeleteAll();

    CCA_ArrayTemplate<ZRLibPluginInfo*> m_libraries;
};

// Loads the libraries of the init JSON's "PluginDir" entries: per directory the
// regular files ending in ".so", sorted by name.
class ZRDynamicLoadLibArray : public ZRLoadLibrary {
public:
    void LoadAllPlugins(ZRSharedPtr<const ZRJson> initJson, ZRSharedPtr<ZRJson> result) override;

private:
    void ScanPlugin(const CCA_String& dir);
    void LoadPlugin(const CCA_String& dir, const CCA_String& name);
};

// A library set that loads nothing.
class ZRStaticLoadLibArray : public ZRDynamicLoadLibArray {
public:
    void LoadAllPlugins(ZRSharedPtr<const ZRJson>, ZRSharedPtr<ZRJson>) override {}
};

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
    // Calls ZRUninitPlugin of every initialised plugin in name order and frees the
    // records; the libraries stay loaded.
    void UninitAllPlugins();
    // Deletes the library set (once), which unloads every library.
    void UnloadLibraries();
    // The library set; null once it is unloaded.
    ZRLoadLibrary* GetPluginLib() const { return m_libraries; }

private:
    struct PluginRecord {
        ZRInitPluginFn init = nullptr;
        ZRUninitPluginFn uninit = nullptr;
        IZRApiPlugin* plugin = nullptr;
        bool initialised = false;
        CCA_String name;
    };

    void InitPlugin(PluginRecord& record, ZRJson* plugins);

    IZRApi_Dev* m_api;
    std::map<std::string, std::unique_ptr<PluginRecord>> m_candidates;
    std::map<std::string, IZRApiPlugin*> m_initialised;
    ZRDynamicLoadLibArray* m_libraries;
};
