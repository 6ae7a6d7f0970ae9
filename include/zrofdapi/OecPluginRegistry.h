// The registry of OEC plugins kept by the root object for plugins
// (IZRApi_Dev::GetOecPluginRegistry). The library never adds to it; plugins do,
// and the registry releases what they put in it when the root object goes.
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"

// An OEC plugin object as plugins put it in the registry. Slot order: destructor,
// Reserved, Shutdown.
class ZR_API CRF_OECPlugin {
public:
    virtual ~CRF_OECPlugin();
    virtual void Reserved();
    // Called by the registry just before it deletes the plugin.
    virtual void Shutdown();
};

class ZR_API OecPluginRegistry {
public:
    OecPluginRegistry();
    // Every entry in map order: Shutdown, delete, the current plugin cleared; then
    // the map is emptied.
    ~OecPluginRegistry();
    OecPluginRegistry(const OecPluginRegistry&) = delete;
    OecPluginRegistry& operator=(const OecPluginRegistry&) = delete;

    // Used by plugins only; their meaning is the plugins' own.
    CRF_OECPlugin* m_current;
    void* m_word;
    CCA_String m_text;
    // Name -> plugin; the registry owns the plugins in it.
    CCA_ObjMapObj<CCA_String, CRF_OECPlugin*> m_plugins;
};
