// Page table and page cache: LoadPage of a page already in the table and of a
// cached page, ClosePage into the cache.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "FakeModel.h"
#include "SteadyMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

// A parsed document whose first `cached` pages sit in the cache.
struct Doc {
    explicit Doc(int cached, int pages = 1000) {
        doc.pageCount = pages;
        doc.ParseDocument();
        for (int i = 0; i < cached; ++i) {
            doc.LoadPage(i);
            doc.ClosePage(i, false);
        }
    }
    zrtest::FakeDocument doc;
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A page held by the caller: LoadPage only counts one more reference.
void BM_LoadPage_InTable(benchmark::State& state) {
    Doc d(0);
    d.doc.LoadPage(0);
    int64_t loads = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.doc.LoadPage(0));
        ++loads;
    }
    for (int64_t i = 0; i <= loads; ++i) d.doc.ClosePage(0, false);
}
BENCHMARK(BM_LoadPage_InTable);

// LoadPage takes the page out of a cache of `range(0)` pages (the newest, the
// one a list walk reaches last); the ClosePage that puts it back is not timed.
// The time per load stays flat as the cache grows.
void BM_LoadPage_FromCache(benchmark::State& state) {
    const int cached = static_cast<int>(state.range(0));
    zrtest::SteadyMemory memory;
    Doc d(cached, cached);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(d.doc.LoadPage(cached - 1));
        const auto t1 = Clock::now();
        d.doc.ClosePage(cached - 1, false);
        state.SetIterationTime(Seconds(t0, t1));
    }
}
BENCHMARK(BM_LoadPage_FromCache)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

// A first pass over a document of `range(0)` pages that all stay cached: each
// page is loaded from the plugin (after a look-up in the growing cache) and closed
// into the cache. Reported per page; flat as the document grows.
void BM_LoadPage_FirstPassAllCached(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    zrtest::SteadyMemory memory;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Doc>(0, pages);
        state.ResumeTiming();
        for (int i = 0; i < pages; ++i) {
            benchmark::DoNotOptimize(d->doc.LoadPage(i));
            d->doc.ClosePage(i, false);
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_LoadPage_FirstPassAllCached)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// ClosePage of a page with parsed objects into a full cache that also holds
// `range(0)` weightless pages, older than the rest: each close evicts the oldest
// weighted page, and the weightless ones in front are not walked again.
void BM_ClosePage_PastWeightlessPages(benchmark::State& state) {
    const int weightless = static_cast<int>(state.range(0));
    const int weighted = 1000;
    zrtest::SteadyMemory memory;
    zrtest::FakeDocument doc;
    doc.pageCount = weightless + weighted;
    doc.pageFactory = [weightless](zrtest::FakeDocument& d, int index) -> IG_Page* {
        auto* page = new zrtest::FakePage(&d, index);
        page->SetParsedObjCount(index < weightless ? 0 : 1);
        return page;
    };
    doc.ParseDocument();
    doc.SetMaxCacheCount(10);
    for (int i = 0; i < weightless + 10; ++i) {
        doc.LoadPage(i);
        doc.ClosePage(i, false);
    }
    int next = weightless + 10;
    for (auto _ : state) {
        if (next == weightless + weighted) next = weightless + 10;
        doc.LoadPage(next);
        const auto t0 = Clock::now();
        doc.ClosePage(next, false);
        const auto t1 = Clock::now();
        ++next;
        state.SetIterationTime(Seconds(t0, t1));
    }
}
BENCHMARK(BM_ClosePage_PastWeightlessPages)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime();

// ClosePage at count 0 into a cache of `range(0)` pages. With range(1) 0 the
// working set is read from the process; with 1 a constant reading is installed.
void BM_ClosePage_IntoCache(benchmark::State& state) {
    const int cached = static_cast<int>(state.range(0));
    const bool realMemory = state.range(1) == 0;
    std::unique_ptr<zrtest::SteadyMemory> memory(realMemory ? nullptr : new zrtest::SteadyMemory);
    Doc d(cached);
    const int index = cached;  // a page that is not cached yet
    for (auto _ : state) {
        d.doc.LoadPage(index);
        const auto t0 = Clock::now();
        d.doc.ClosePage(index, false);
        const auto t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
    }
}
BENCHMARK(BM_ClosePage_IntoCache)
    ->ArgNames({"cached", "scriptedMemory"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({0, 1})
    ->Args({100, 1})
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
