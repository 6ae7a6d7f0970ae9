// One forwarded DOM call: trace line to a logger that drops it, clearing of the
// calling thread's error record, document and type, registry look-up, support
// flag, forward to a plugin operation that only answers. On one thread, and on
// 8 threads each with its own context and document.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "NullLogger.h"
#include "ProbeHost.h"
#include "zrofdapi/IZRApiContext.h"

namespace {

constexpr int kThreads = 8;

zrtest::NullLogger g_logger;
zrtest::ProbeHost* g_host = nullptr;
std::vector<IZRApiContext*> g_contexts;

void BM_ForwardedCall(benchmark::State& state) {
    IZRApiContext* ctx = g_contexts[static_cast<size_t>(state.thread_index())];
    IZRApiDom* dom = g_host->dom;
    const ZRSharedPtr<const ZRJson> options;
    for (auto _ : state) benchmark::DoNotOptimize(dom->PtVector(ctx, options));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ForwardedCall)->Threads(1)->Threads(kThreads)->UseRealTime();

// The refusal path for comparison: no open document.
void BM_NoDocument(benchmark::State& state) {
    IZRApiContext* ctx = g_contexts[kThreads + static_cast<size_t>(state.thread_index())];
    IZRApiDom* dom = g_host->dom;
    const ZRSharedPtr<const ZRJson> options;
    for (auto _ : state) benchmark::DoNotOptimize(dom->PtVector(ctx, options));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoDocument)->Threads(1)->Threads(kThreads)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::unique_ptr<zrtest::ProbeHost> host(new zrtest::ProbeHost(&g_logger));
    g_host = host.get();
    g_host->probe->SetRecording(false);
    const std::string file = g_host->File("doc.ofd");
    for (int k = 0; k < 2 * kThreads; ++k) {
        IZRApiContext* ctx = g_host->api->NewContext(k);
        if (k < kThreads && !g_host->dom->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>())) {
            std::fprintf(stderr, "cannot open the probe document\n");
            return 1;
        }
        g_contexts.push_back(ctx);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (IZRApiContext*& ctx : g_contexts) {
        if (ctx->GetDocument()) g_host->dom->Close(ctx);
        g_host->api->DestroyContext(ctx);
    }
    host.reset();
    benchmark::Shutdown();
    return 0;
}
