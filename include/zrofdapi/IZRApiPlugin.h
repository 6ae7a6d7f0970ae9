// The plugin contract. A plugin is a shared library `<name>.so` directly in a plugin
// directory; it exports
//
//   extern "C" ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin);
//   extern "C" void ZRUninitPlugin(IZRApiPlugin* plugin);
//
// ZRInitPlugin makes the plugin object (derived from IZRApiPlugin or
// IZRApiPluginCommon) and registers the plugin's interfaces through it; a result
// with bit 0x2000000 is a failure. ZRUninitPlugin unregisters and frees what
// ZRInitPlugin made (UnregisterAllInterface, then delete the plugin object).
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ILogger.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"

class IZRApi_Dev;
class IZRApi_DevInterface;
class IZRApiPlugin;

typedef ZRErrorCode (*ZRInitPluginFn)(IZRApi_Dev* api, IZRApiPlugin** plugin);
typedef void (*ZRUninitPluginFn)(IZRApiPlugin* plugin);

// Base of plugin objects. It keeps the interfaces the plugin registered through it
// and owns them: UnregisterAllInterface deletes them.
//
// Copying is not allowed: the interface list belongs to exactly one plugin object.
//
// Threads: the library calls ZRInitPlugin and ZRUninitPlugin from one thread
// (inside Init and the root object's destructor); the interfaces registered
// are then called from several threads at once. Ownership: the plugin object is
// the plugin's, deleted by its ZRUninitPlugin.
class ZR_API IZRApiPlugin {
public:
    // `name` is kept as given (not copied): pass text that outlives the object.
    explicit IZRApiPlugin(IZRApi_Dev* api = nullptr, const char* name = "");
    // Frees the list, not the interfaces in it.
    virtual ~IZRApiPlugin();
    IZRApiPlugin(const IZRApiPlugin&) = delete;
    IZRApiPlugin& operator=(const IZRApiPlugin&) = delete;

    IZRApi_Dev* GetZRApi() const { return m_api; }
    const char* GetName() const { return m_name; }
    // Writes the version numbers through the pointers that are not null. An empty
    // version text becomes "<major>.<minor>" (with a warning).
    const char* GetVersion(int* major, int* minor);
    // Registers with the root object; unless that fails (bit 0x2000000) the
    // interface joins the plugin's list. Answers the root object's code.
    ZRErrorCode RegisterInterface(IZRApi_DevInterface* i);
    // Unregisters and deletes every listed interface in order, then empties the list.
    void UnregisterAllInterface();

    int InterfaceCount() const { return m_interfaces->GetSize(); }
    IZRApi_DevInterface* Interface(int index) const {
        return index >= 0 && index < m_interfaces->GetSize() ? m_interfaces->GetAt(index) : nullptr;
    }

protected:
    const char* m_name;
    int m_majorVersion = 0;
    int m_minorVersion = 0;
    CCA_String m_version;
    IZRApi_Dev* m_api;
    CCA_ArrayTemplate<IZRApi_DevInterface*>* m_interfaces;
};

// A plugin object with the library's version (5, 11, "5.11.25.0303.2052") and the
// API's logger.
class ZR_API IZRApiPluginCommon : public IZRApiPlugin {
public:
    IZRApiPluginCommon(IZRApi_Dev* api, const char* name);
    ~IZRApiPluginCommon() override;

    ILogger* GetLogger() const { return m_logger; }

protected:
    ILogger* m_logger;
};

// One loaded library of the plugin directories. Slot order: destructor, Resolve,
// GetName, Unload.
class ZR_API ZRLibPluginInfo {
public:
    virtual ~ZRLibPluginInfo();
    // The symbol's address, null (with a warning) when it is not exported.
    virtual void* Resolve(CCA_String symbol) = 0;
    // The plugin name: the file name without its last extension.
    virtual CCA_String GetName() = 0;
    // Unloads the library; Resolve finds nothing afterwards.
    virtual void Unload() = 0;
};
