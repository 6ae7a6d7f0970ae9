#include "zrofdapi/OecPluginRegistry.h"

#include <algorithm>
#include <vector>

#include "api/ZRGuard.h"

CRF_OECPlugin::~CRF_OECPlugin() = default;
void CRF_OECPlugin::Reserved() {}
void CRF_OECPlugin::Shutdown() {}

OecPluginRegistry::OecPluginRegistry() : m_current(nullptr), m_word(nullptr) {}

OecPluginRegistry::~OecPluginRegistry() {
    // Take the plugins in map order first: a plugin's Shutdown may touch the map.
    // A plugin stored under two names is released once.
    std::vector<CRF_OECPlugin*> plugins;
    CA_POSITION pos = m_plugins.GetStartPosition();
    while (pos) {
        const auto* a = m_plugins.GetNextAssoc(pos);
        if (a && a->value && std::find(plugins.begin(), plugins.end(), a->value) == plugins.end())
            plugins.push_back(a->value);
    }
    for (CRF_OECPlugin* p : plugins) {
        zr::GuardVoid("CRF_OECPlugin::Shutdown", [p] { p->Shutdown(); });
        delete p;
        m_current = nullptr;
    }
    m_plugins.RemoveAll();
}
