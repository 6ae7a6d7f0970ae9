// The "supercompression" library: found among the plugin libraries, never
// initialised as a plugin (its plugin entries, if called, would write to the log).
// Its entry answers one object that counts its calls and lives until the library
// is unloaded; variants answer null (TP_SC_ENTRY_NULL) or throw (TP_SC_ENTRY_THROWS).
#include <atomic>
#include <memory>
#include <stdexcept>

#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/IZRApiSupercompression.h"

#define SC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> g_entryCalls{0};
std::atomic<int> g_operationCalls{0};
std::atomic<int> g_deleted{0};
std::atomic<IZRApi_Dev*> g_api{nullptr};

// Operation n answers 100 + n.
class CountingSupercompression final : public IZRApiSupercompression {
public:
    ~CountingSupercompression() { ++g_deleted; }
    int Operation1(int32_t, ZRSharedPtr<ZRJson>) override { return Count(1); }
    int Operation2(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return Count(2); }
    int Operation3(int32_t, int32_t, CCA_String, ZRSharedPtr<ZRJson>) override { return Count(3); }
    int Operation4(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return Count(4); }
    int Operation5(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return Count(5); }

private:
    static int Count(int n) {
        ++g_operationCalls;
        return 100 + n;
    }
};

std::unique_ptr<CountingSupercompression> g_object;  // freed when the library is unloaded

}  // namespace

SC_EXPORT IZRApiSupercompression* ZRInitSupercompression(IZRApi_Dev* api) {
    ++g_entryCalls;
    g_api = api;
#if defined(TP_SC_ENTRY_NULL)
    return nullptr;
#elif defined(TP_SC_ENTRY_THROWS)
    throw std::runtime_error("no supercompression here");
#else
    if (!g_object) g_object.reset(new CountingSupercompression);
    return g_object.get();
#endif
}

// What the tests read: entry calls, operation calls, objects deleted, the root
// object the entry was given.
SC_EXPORT void ZRTestSupercompressionState(int* entryCalls, int* operationCalls, int* deleted, IZRApi_Dev** api) {
    *entryCalls = g_entryCalls;
    *operationCalls = g_operationCalls;
    *deleted = g_deleted;
    *api = g_api;
}

SC_EXPORT ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    if (api && api->GetLogger()) api->GetLogger()->Info("supercompression: ZRInitPlugin called");
    if (plugin) *plugin = nullptr;
    return 0;
}

SC_EXPORT void ZRUninitPlugin(IZRApiPlugin*) {}
