// One render of a page by index with contents on a parsed, cached page: the
// proxy's checks, page borrow and preparation, then a plugin that only answers;
// against the same page borrowed and the plugin called directly.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "NullLogger.h"
#include "RenderProbeHost.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApiRender_Dev.h"

namespace {

zrtest::NullLogger g_logger;
zrtest::RenderProbeHost* g_host = nullptr;
const auto kContents = static_cast<IZRApiRender::RenderContents>(0x7);

void BM_RenderByIndexThroughTheProxy(benchmark::State& state) {
    const IZRApiRender::Options options;
    for (auto _ : state) benchmark::DoNotOptimize(g_host->render->RenderPage(g_host->ctx, 0, kContents, 1, 2, options));
}
BENCHMARK(BM_RenderByIndexThroughTheProxy);

void BM_LoadPagePluginClosePage(benchmark::State& state) {
    IG_Document* doc = g_host->ctx->GetDocument();
    auto* plugin = static_cast<IZRApiRender_Dev*>(g_host->probe->Interface(ZRInterfaceType_RENDER, ZRDocType_OFD));
    const IZRApiRender::Options options;
    for (auto _ : state) {
        IG_Page* page = doc->LoadPage(0);
        benchmark::DoNotOptimize(plugin->RenderToDib(g_host->ctx, page, kContents, 1, 2, options));
        doc->ClosePage(0, false);
    }
}
BENCHMARK(BM_LoadPagePluginClosePage);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::unique_ptr<zrtest::RenderProbeHost> host(new zrtest::RenderProbeHost(&g_logger));
    g_host = host.get();
    g_host->probe->recording = false;
    IG_Document* doc = g_host->Open("OFD");
    if (!doc) {
        std::fprintf(stderr, "no document\n");
        return 1;
    }
    // Parsed and loaded once; the cache keeps the page between calls.
    g_host->render->RenderPage(g_host->ctx, 0, static_cast<IZRApiRender::RenderContents>(0xFF), 0, 0,
                               IZRApiRender::Options());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
