// The "supercompression" library: found among the plugin libraries, never
// initialised as a plugin (its plugin entries, if called, would write to the log).
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiPlugin.h"

#define SC_EXPORT extern "C" __attribute__((visibility("default")))

SC_EXPORT IZRApiSupercompression* ZRInitSupercompression(IZRApi_Dev*) { return nullptr; }

SC_EXPORT ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    if (api && api->GetLogger()) api->GetLogger()->Info("supercompression: ZRInitPlugin called");
    if (plugin) *plugin = nullptr;
    return 0;
}

SC_EXPORT void ZRUninitPlugin(IZRApiPlugin*) {}
