// Start and stop of the OFD core component: one DOM interface for OFD, registered
// with every root object that initialises the component.
//
// Several root objects in one process load the same component file and share its
// state, and the uninit entry does not say which root object is going away. So the
// interface is one object shared by all of them and deleted with the last uninit.
// It is unregistered only when a single root object used it: with several, the
// caller of the last uninit cannot be told apart from root objects already gone
// (whose registries are released without touching the interface).
#include <algorithm>
#include <mutex>
#include <vector>

#include "OfdDom.h"
#include "zrofdapi/IZRApi.h"

namespace {

std::mutex g_mutex;
ofdcore::OfdDom* g_dom = nullptr;
int g_users = 0;
std::vector<IZRApi_Dev*> g_apis;

}  // namespace

ZRErrorCode ZRCoreStart(IZRApi_Dev* api) {
    if (!api) return ZR_E_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(g_mutex);
    bool created = false;
    if (!g_dom) {
        g_dom = new ofdcore::OfdDom();
        created = true;
    }
    const ZRErrorCode rc = api->RegisterInterface(g_dom);
    if (ZRFailed(rc)) {
        // The root object unloads the component without an uninit.
        if (created) {
            delete g_dom;
            g_dom = nullptr;
        }
        return rc;
    }
    ++g_users;
    if (std::find(g_apis.begin(), g_apis.end(), api) == g_apis.end()) g_apis.push_back(api);
    return rc;
}

void ZRCoreStop() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_users == 0 || --g_users > 0) return;
    if (g_apis.size() == 1) g_apis.front()->UnregisterInterface(g_dom);
    g_apis.clear();
    delete g_dom;
    g_dom = nullptr;
}
