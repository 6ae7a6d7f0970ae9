// GetSupportedConversions on the hub registry (15 types to OFD and PDF, OFD to and
// from PDF) and on the hub-both-ways registry (OFD and PDF also to the 15 types),
// with an empty cache (every pair searched) and with the cache filled; and a dense
// registry where one type cannot be reached.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "api/ConvertRoutes.h"
#include "api/DocTypes.h"
#include "ConvertRegistries.h"

namespace {

const ZRDocTypeTables& Names() {
    static ZRDocTypeTables names = [] {
        ZRDocTypeTables t;
        t.Build();
        return t;
    }();
    return names;
}

void Cold(benchmark::State& state, const std::vector<zrtest::ConvertReg>& regs) {
    for (auto _ : state) {
        state.PauseTiming();
        auto routes = std::make_unique<ConvertRoutes>();
        zrtest::AddRegistry(*routes, regs);
        state.ResumeTiming();
        benchmark::DoNotOptimize(routes->GetSupportedConversions(Names()));
        state.PauseTiming();
        state.counters["cached"] = static_cast<double>(routes->CacheSize());
        routes.reset();
        state.ResumeTiming();
    }
}

void Warm(benchmark::State& state, const std::vector<zrtest::ConvertReg>& regs) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, regs);
    routes.GetSupportedConversions(Names());
    for (auto _ : state) benchmark::DoNotOptimize(routes.GetSupportedConversions(Names()));
}

void BM_SupportedConversions_Hub(benchmark::State& state) { Cold(state, zrtest::HubRegistry()); }
void BM_SupportedConversions_HubBothWays(benchmark::State& state) { Cold(state, zrtest::HubBothWaysRegistry()); }
// 19 types to each other every way, and a type that no route reaches.
void BM_SupportedConversions_Dense19(benchmark::State& state) { Cold(state, zrtest::DenseRegistry(19)); }
void BM_SupportedConversions_HubCached(benchmark::State& state) { Warm(state, zrtest::HubRegistry()); }
void BM_SupportedConversions_HubBothWaysCached(benchmark::State& state) {
    Warm(state, zrtest::HubBothWaysRegistry());
}

// One uncached route query between two spokes on the hub-both-ways registry.
void BM_ConvertRoute_HubBothWays(benchmark::State& state) {
    const std::vector<zrtest::ConvertReg> regs = zrtest::HubBothWaysRegistry();
    for (auto _ : state) {
        state.PauseTiming();
        auto routes = std::make_unique<ConvertRoutes>();
        zrtest::AddRegistry(*routes, regs);
        ConvertPath p;
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            routes->GetConvertRoutes(p, ZRDocType_CEB, ConvertMedia_File, ZRDocType_HTML, ConvertMedia_File));
        state.PauseTiming();
        routes.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_SupportedConversions_Hub)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupportedConversions_HubBothWays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupportedConversions_Dense19)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupportedConversions_HubCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupportedConversions_HubBothWaysCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertRoute_HubBothWays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
