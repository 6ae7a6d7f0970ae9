// Text extraction of kit pages of 40 lines of 40 characters, all options on,
// beside a floor that only walks the same pages' text records and copies their
// strings (at 1000 and 4000 pages, to tell the kit's own growth from the
// extraction's). Targets: the default form at most 6x the floor, the render form at
// most 2x the default form, and 4000 pages at most 4.4x 1000 pages.
// BM_BatchesOnly is what every extraction by batches costs before its layout: the
// pages' records handed over, read once and freed; BM_BoxNumbersOnly what the render
// form's numbers cost in the result tree alone. The records that the extractions
// are handed are made before each iteration, outside its time, as a subclass's
// ParsePage would make them; the library takes and frees them. Run with
// --benchmark_repetitions and read the "min" rows on a shared machine. The render
// form's result tree is some 53 MB, nearly all of it box numbers: under glibc's
// default trimming that memory can go back to the system and be faulted in again on
// every iteration (BM_BoxNumbersOnly then costs ten times as much);
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=17179869184 keeps the heap warm for
// every benchmark alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "FakeModel.h"
#include "LayoutRecords.h"
#include "RecordsTextractor.h"
#include "zrutility/ZRJson.h"

namespace {

const char kAll[] =
    R"({"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true,"image":true,"OutlineAddTitle":true})";
const char kAllRender[] =
    R"({"IsRender":true,"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true,"image":true})";

// A parsed kit document of `pages` pages, an extractor holding their records and one
// that hands its records over.
struct Kit {
    explicit Kit(int pages) {
        doc.pageCount = pages;
        doc.ParseDocument();
        for (int i = 0; i < pages; ++i) extractor.pages[i] = zrtest::FullTextPage(i, 40, 40);
        handing.handOver = true;
    }
    // Gives `handing` the records of every page again, outside the iteration's time.
    void Refill(benchmark::State& state) {
        state.PauseTiming();
        for (const auto& page : extractor.pages) handing.pages[page.first] = page.second;
        state.ResumeTiming();
    }
    zrtest::FakeDocument doc;
    zrtest::RecordsTextractor extractor;
    zrtest::RecordsTextractor handing;
};

Kit& KitOf(int pages) {
    static std::map<int, std::unique_ptr<Kit>> kits;
    auto& kit = kits[pages];
    if (!kit) kit = std::make_unique<Kit>(pages);
    return *kit;
}

// Each page loaded, its text records walked and their strings copied, closed.
void BM_Floor(benchmark::State& state) {
    Kit& kit = KitOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t chars = 0;
        for (int i = 0; i < kit.doc.PageCount(); ++i) {
            IG_Page* page = kit.doc.LoadPage(i);
            for (const auto& record : kit.extractor.pages[page->PageIndex()].texts) {
                std::wstring text(record->codes.begin(), record->codes.end());
                chars += text.size();
                benchmark::DoNotOptimize(text.data());
            }
            kit.doc.ClosePage(i, true);
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The part of an extraction that no layout can avoid: each batch of pages loaded and its
// records taken as DocumentParser takes them, every code and box read once, the batch freed.
void BM_BatchesOnly(benchmark::State& state) {
    Kit& kit = KitOf(static_cast<int>(state.range(0)));
    const int n = kit.doc.PageCount();
    for (auto _ : state) {
        kit.Refill(state);
        uint64_t sum = 0;
        for (int done = 0; done < n; done += Textractor::kBatchPages) {
            const int end = std::min(done + Textractor::kBatchPages, n);
            GapText::ShadowDocumentData batch;
            batch.reserve(static_cast<size_t>(end - done));
            for (int index = done; index < end; ++index) {
                GapText::ShadowPageData shadow;
                IG_Page* page = kit.doc.LoadPage(index);
                kit.handing.ParsePage(page, shadow.texts, shadow.images, shadow.paths, shadow.svgs, 0, 0);
                kit.doc.ClosePage(index, true);
                batch.push_back(std::move(shadow));
            }
            for (const auto& shadow : batch)
                for (const auto& record : shadow.texts) {
                    for (uint32_t code : record->codes) sum += code;
                    for (const CCA_GRect& box : record->boxes) {
                        uint32_t bits[4];
                        std::memcpy(bits, &box, sizeof bits);
                        sum += bits[0] ^ bits[1] ^ bits[2] ^ bits[3];
                    }
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Extract(benchmark::State& state, const char* options) {
    Kit& kit = KitOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kit.Refill(state);
        ZRSharedPtr<ZRJson> result;
        kit.handing.DocumentParser(&kit.doc, ZRJsonFactory::Parse(options), result, nullptr);
        benchmark::DoNotOptimize(result.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// What the render form adds that no formatting can avoid: the four numbers of every
// character box in the result tree, one "textArray" of a page's 1600 characters in
// each text entry, the previous result freed once the next is built (as the document
// keeps the last result).
void BM_BoxNumbersOnly(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    std::vector<double> numbers(4 * 40 * 40);
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = 20 + static_cast<double>(i) / 7;
    ZRSharedPtr<ZRJson> kept;
    for (auto _ : state) {
        ZRSharedPtr<ZRJson> result = ZRJsonFactory::CreateObject();
        ZRJson* text = result->ArrayMember("text");
        for (int i = 0; i < pages; ++i)
            text->AppendObject()->ArrayMember("textArray")->AppendDoubles(numbers.data(), numbers.size());
        kept = result;
        benchmark::DoNotOptimize(kept.get());
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

void BM_DocumentParser(benchmark::State& state) { Extract(state, kAll); }
void BM_DocumentParserRender(benchmark::State& state) { Extract(state, kAllRender); }

// With repetitions, "min" is the figure least disturbed by other work on the machine.
#define ZR_TEXTRACTOR_BENCH(fn, pages) \
    BENCHMARK(fn)->Arg(pages)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least)
// The 1000-page figures first and together, so that the forms compared share one heap
// history; the 4000-page runs after them.
ZR_TEXTRACTOR_BENCH(BM_Floor, 1000);
ZR_TEXTRACTOR_BENCH(BM_BatchesOnly, 1000);
ZR_TEXTRACTOR_BENCH(BM_DocumentParser, 1000);
ZR_TEXTRACTOR_BENCH(BM_DocumentParserRender, 1000);
ZR_TEXTRACTOR_BENCH(BM_BoxNumbersOnly, 1000);
ZR_TEXTRACTOR_BENCH(BM_Floor, 4000);
ZR_TEXTRACTOR_BENCH(BM_DocumentParser, 4000);

}  // namespace

BENCHMARK_MAIN();
