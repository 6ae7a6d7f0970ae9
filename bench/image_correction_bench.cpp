// CorrectImageWithDib on a 4000x3000 RGB bitmap with an engine that passes the
// image through, against a memcpy of the same bytes into a fresh buffer.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ApiTestSupport.h"
#include "NullLogger.h"
#include "zrofdapi/ZRImageCorrection.h"

namespace {

zrtest::NullLogger g_logger;
IZRApi* g_api = nullptr;
CCA_Dib g_dib;

void BM_CorrectImageWithDib(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<CCA_Dib> out(CorrectImageWithDib(g_api, &g_dib));
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(state.iterations() * g_dib.GetHeight() * g_dib.GetPitch());
}
BENCHMARK(BM_CorrectImageWithDib)->Unit(benchmark::kMillisecond);

void BM_MemcpyIntoAFreshBuffer(benchmark::State& state) {
    const size_t size = static_cast<size_t>(g_dib.GetHeight()) * static_cast<size_t>(g_dib.GetPitch());
    for (auto _ : state) {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
        std::memcpy(copy.get(), g_dib.GetBuffer(), size);
        benchmark::DoNotOptimize(copy.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_MemcpyIntoAFreshBuffer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zrtest::ApiFolder folder;
    folder.AddCores();
    const std::string engine = zrtest::PluginBuildDir() + "/zrsdc-full/zrsdc.so";
    if (symlink(engine.c_str(), folder.path("zrsdc.so").c_str()) != 0) return 1;
    g_api = zrtest::StartApi(&g_logger, folder.path());
    if (!g_dib.Create(4000, 3000, CA_DibFormat_Rgb)) return 1;
    std::memset(g_dib.GetBuffer(), 0x33, static_cast<size_t>(g_dib.GetHeight()) * g_dib.GetPitch());
    std::unique_ptr<CCA_Dib> first(CorrectImageWithDib(g_api, &g_dib));
    if (!first) {
        std::fprintf(stderr, "no engine\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    ZRApi_Destroy(g_api);
    benchmark::Shutdown();
    return 0;
}
