// Start-up with 20 trivial plugins, and the registry lookup a proxy makes per call.
#include <unistd.h>

#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "NullLogger.h"
#include "TempDir.h"
#include "api/ZRApi_Impl.h"
#include "zrofdapi/ILogger.h"
#include "zrofdapi/IZRApi.h"

namespace {

void Copy(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
}

// An API folder with the core components and `count` copies of one test plugin.
struct Folder {
    Folder(const char* plugin, int count) {
        for (const char* core : {"ofdcore", "pdfcore"})
            if (symlink((std::string(ZR_TEST_LIBDIR) + "/" + core + ".so").c_str(), dir.path(std::string(core) + ".so").c_str()) != 0)
                throw std::runtime_error("cannot link the core components");
        dir.write("plugins/.keep", "");
        for (int k = 0; k < count; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "p%02d.so", k);
            Copy(std::string(ZR_TEST_PLUGIN_DIR) + "/" + plugin + ".so", dir.path("plugins/") + name);
        }
    }
    ZRSharedPtr<ZRJson> Param() const {
        ZRSharedPtr<ZRJson> p = ZRJsonFactory::CreateObject();
        p->SetString("APIDirPath", dir.path().c_str());
        return p;
    }
    zrtest::TempDir dir;
};

zrtest::NullLogger g_log;

void BM_InitWith20Plugins(benchmark::State& state) {
    Folder folder("zr_tp_trivial", 20);
    for (auto _ : state) {
        IZRApi* api = ZRApi_Create(&g_log);
        ZRSharedPtr<ZRJson> r = api->Init(folder.Param());
        if (!r || r->GetArray("Plugins")->Size() != 20) state.SkipWithError("plugins did not load");
        ZRApi_Destroy(api);
    }
}
BENCHMARK(BM_InitWith20Plugins)->Unit(benchmark::kMillisecond);

void BM_GetInterfaceAndSupport(benchmark::State& state) {
    Folder folder("zr_tp_alpha", 1);
    IZRApi* api = ZRApi_Create(&g_log);
    api->Init(folder.Param());
    auto* impl = static_cast<ZRApi_Impl*>(api);
    for (auto _ : state) {
        IZRApi_DevInterface* i = impl->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD);
        bool ok = impl->IsInterfaceMethodSupported(ZRInterfaceType_DOM, ZRDocType_OFD, 1);
        benchmark::DoNotOptimize(i);
        benchmark::DoNotOptimize(ok);
    }
    ZRApi_Destroy(api);
}
BENCHMARK(BM_GetInterfaceAndSupport);

}  // namespace

BENCHMARK_MAIN();
