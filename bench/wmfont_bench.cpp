// Special-font manager: a character translation, and acquire plus release of a key
// that stays held, with a logger that drops every line.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>

#include "ApiTestSupport.h"
#include "NullLogger.h"
#include "zrofdapi/WMFontMgr.h"

namespace {

zrtest::NullLogger g_logger;
IZRApi_Dev* g_api = nullptr;
WMFontMgr* g_held = nullptr;

void BM_GetUnicode(benchmark::State& state) {
    const CCA_String name("Bench");
    unsigned short u = 0;
    for (auto _ : state) benchmark::DoNotOptimize(g_held->GetUnicode(name, 0x41u, u));
}
BENCHMARK(BM_GetUnicode);

void BM_AcquireReleaseHeldKey(benchmark::State& state) {
    for (auto _ : state) {
        WMFontMgr* m = g_api->GetWMFontMgr("Bench", "", 0);
        benchmark::DoNotOptimize(m);
        g_api->ReleaseWMFontMgr(m);
    }
}
BENCHMARK(BM_AcquireReleaseHeldKey);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zrtest::ApiFolder folder;
    folder.AddCores();
    const std::string lib = zrtest::PluginBuildDir() + "/kqwm-full/kqwm4lreader.so";
    if (symlink(lib.c_str(), folder.path("kqwm4lreader.so").c_str()) != 0) return 1;
    folder.dir().write("fontmap.json",
                       R"({"version": "1.0", "names": {"A": "B"}, "fontfiles": {"B": "b.ttf"}})");
    IZRApi* api = zrtest::StartApi(&g_logger, folder.path());
    g_api = static_cast<IZRApi_Dev*>(api);
    g_held = g_api->GetWMFontMgr("Bench", "", 0);
    if (!g_held) {
        std::fprintf(stderr, "no font manager\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    g_api->ReleaseWMFontMgr(g_held);
    ZRApi_Destroy(api);
    benchmark::Shutdown();
    return 0;
}
