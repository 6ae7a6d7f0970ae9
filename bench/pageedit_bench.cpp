// Page edits on a large document: range(0) pages of which 1,000 are held and 1,000
// cached, spread evenly (a held page at every stride, a cached one half a stride
// after it). The edit alone is timed; the step that puts the document back is not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "FakeModel.h"
#include "SteadyMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHeld = 1000;  // and as many cached

int Stride(int pages) { return pages / kHeld; }

struct Doc {
    explicit Doc(int pages) {
        doc.pageCount = pages;
        doc.movePageResult = true;
        doc.pageFactory = [](zrtest::FakeDocument& d, int index) -> IG_Page* {
            auto* page = new zrtest::FakePage(&d, index);
            page->SetParsedObjCount(1);
            return page;
        };
        doc.ParseDocument();
        const int stride = Stride(pages);
        for (int i = stride / 2; i < pages; i += stride) {
            doc.LoadPage(i);
            doc.ClosePage(i, false);
        }
        for (int i = 0; i < pages; i += stride) doc.LoadPage(i);
    }
    zrtest::FakeDocument doc;
};

template <class Edit, class Restore>
void Timed(benchmark::State& state, Doc& d, Edit edit, Restore restore) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(edit(d.doc));
        const auto t1 = Clock::now();
        restore(d.doc);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

// A new page at 0: every held page and every cached page is renumbered.
void BM_InsertPage_First(benchmark::State& state) {
    zrtest::SteadyMemory memory;
    Doc d(static_cast<int>(state.range(0)));
    Timed(
        state, d, [](IG_Document& doc) { return doc.InsertPage(0, 210, 297); },
        [](IG_Document& doc) { doc.RemovePage(0); });
}
BENCHMARK(BM_InsertPage_First)->Arg(10000)->Arg(100000)->UseManualTime();

// The held page 0 goes; a new held page takes its place afterwards.
void BM_RemovePage_First(benchmark::State& state) {
    zrtest::SteadyMemory memory;
    Doc d(static_cast<int>(state.range(0)));
    Timed(
        state, d, [](IG_Document& doc) { return doc.RemovePage(0); },
        [](IG_Document& doc) { doc.InsertPage(0, 210, 297); });
}
BENCHMARK(BM_RemovePage_First)->Arg(10000)->Arg(100000)->UseManualTime();

// From the first page to the last and back (every page between shifts). range(1)
// picks the moved page: 0 a held page, 1 a cached page.
void BM_MovePage_Across(benchmark::State& state) {
    zrtest::SteadyMemory memory;
    const int pages = static_cast<int>(state.range(0));
    const int first = state.range(1) == 0 ? 0 : Stride(pages) / 2;
    Doc d(pages);
    bool forth = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(forth ? d.doc.MovePage(first, pages - 1) : d.doc.MovePage(pages - 1, first));
        const auto t1 = Clock::now();
        forth = !forth;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_MovePage_Across)
    ->ArgNames({"pages", "cached"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime();

// The first half of the pages in one call, on a fresh document each time.
void BM_RemovePages_Half(benchmark::State& state) {
    zrtest::SteadyMemory memory;
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<Doc>(pages);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(d->doc.RemovePages(0, pages / 2 - 1));
        const auto t1 = Clock::now();
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}
BENCHMARK(BM_RemovePages_Half)->Arg(10000)->Arg(100000)->Iterations(20)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
