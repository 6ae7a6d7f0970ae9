// Document comparison of generated texts, one paragraph a line, at 1k, 10k and 100k
// lines: edited pairs (1, 10 and 100 lines in 1000 edited) and unrelated pairs.
// Beside each, in the same run, Debian's diff on the same lines written to two files.
//
// CompareStep: the comparison step alone on both sides' prepared line records.
// DebianDiff: diff's own run, its wall time less the least time of a run on two
// empty files (the process start, reported as start_ms).
// CodesFloor: one read of both sides' character codes (in the units they are kept
// in), which the comparison step reads at least once to be sure that matched
// paragraphs are equal: its growth per 10x lines is what the memory hierarchy
// alone gives.
// DiffDocument: the whole call; Preparation: both sides' line records alone;
// PageWalk: loading every page of both documents and taking its text page, the
// share of the kit's pages in DiffDocument.
//
// Targets: CompareStep at most 1.5x DebianDiff at every size on the edited pairs
// and at most 3x on the unrelated pairs, at most 11x its time for 10x the lines;
// records at most 1.05x diff's "<" and ">" lines; PageWalk under a quarter of
// DiffDocument. Run with --benchmark_repetitions to get the median and the least,
// under glibc's default malloc settings: a fixed trim threshold (as GLIBC_TUNABLES
// sets it) also fixes the mmap threshold, so a result array of a megabyte or more is
// mapped and faulted in again on every call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bench/BenchStats.h"
#include "DiffPairs.h"
#include "TempDir.h"
#include "TextDocument.h"
#include "services/DocDiff.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrutility/ZRJson.h"

namespace {

constexpr int kUnrelated = -1;

struct Pair {
    Pair(int lines, int perMille)
        : key(lines * 10000 + perMille),
          text(perMille == kUnrelated ? zrtest::UnrelatedLines(lines, 1) : zrtest::EditedLines(lines, perMille, 1)),
          files(dir, text),
          self(zrtest::LinePages(text.self)),
          other(zrtest::LinePages(text.other)) {
        diffLines = zrtest::DiffChangedLines(files.self, files.other);
        self.doc.ParseDocument();
        other.doc.ParseDocument();
        PrepareDiffSide(&self.doc, nullptr, a);  // also builds the kit's lines once
        PrepareDiffSide(&other.doc, nullptr, b);
    }
    int key;
    zrtest::LinePair text;
    zrtest::TempDir dir;
    zrtest::DiffFiles files;
    zrtest::TextDocument self, other;
    ZRDiffSide a, b;
    long diffLines = 0;
};

// One pair at a time: the benchmarks of a pair run one after another.
Pair& GetPair(int lines, int perMille) {
    static std::unique_ptr<Pair> pair;
    if (!pair || pair->key != lines * 10000 + perMille) {
        pair.reset();
        pair = std::make_unique<Pair>(lines, perMille);
    }
    return *pair;
}

void CompareStep(benchmark::State& state, int lines, int perMille) {
    Pair& pair = GetPair(lines, perMille);
    int records = 0;
    for (auto _ : state) {
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        CompareDiffSides(pair.a, pair.b, ZRDiffOptions(), results);
        records = results.GetSize();
        benchmark::DoNotOptimize(results.GetData());
    }
    state.counters["records"] = records;
    state.counters["diff_lines"] = static_cast<double>(pair.diffLines);
    state.counters["records_per_line"] = pair.diffLines > 0 ? records / static_cast<double>(pair.diffLines) : 0;
}

void CodesFloor(benchmark::State& state, int lines, int perMille) {
    Pair& pair = GetPair(lines, perMille);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const ZRDiffSide* side : {&pair.a, &pair.b})
            side->codes.Visit([&](const auto* codes) {
                for (size_t i = 0; i < side->codes.size(); ++i) sum += codes[i];
            });
        benchmark::DoNotOptimize(sum);
    }
}

void DebianDiff(benchmark::State& state, int lines, int perMille) {
    Pair& pair = GetPair(lines, perMille);
    const std::string none = pair.dir.write("empty.txt", "");
    double start = 1;
    for (int i = 0; i < 20; ++i) start = std::min(start, zrtest::RunDiff(none, none));
    if (start < 0) {
        state.SkipWithError("diff cannot be started");
        return;
    }
    for (auto _ : state) {
        const double took = zrtest::RunDiff(pair.files.self, pair.files.other);
        if (took < 0) {
            state.SkipWithError("diff failed");
            break;
        }
        state.SetIterationTime(std::max(took - start, 1e-7));
    }
    state.counters["start_ms"] = start * 1000;
}

void WholeCall(benchmark::State& state, int lines, int perMille) {
    Pair& pair = GetPair(lines, perMille);
    for (auto _ : state) {
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        pair.self.doc.DiffDocument(&pair.other.doc, results, ZRSharedPtr<const ZRJson>(), nullptr);
        benchmark::DoNotOptimize(results.GetData());
    }
}

void Preparation(benchmark::State& state, int lines, int perMille) {
    Pair& pair = GetPair(lines, perMille);
    for (auto _ : state) {
        ZRDiffSide a, b;
        PrepareDiffSide(&pair.self.doc, nullptr, a);
        PrepareDiffSide(&pair.other.doc, nullptr, b);
        benchmark::DoNotOptimize(a.lines.data());
    }
}

void PageWalk(benchmark::State& state, int lines, int perMille) {
    Pair& pair = GetPair(lines, perMille);
    for (auto _ : state) {
        for (IG_Document* doc : {static_cast<IG_Document*>(&pair.self.doc), static_cast<IG_Document*>(&pair.other.doc)})
            for (int i = 0; i < doc->PageCount(); ++i) {
                IG_Page* page = doc->LoadPage(i);
                benchmark::DoNotOptimize(page->TextPage(ZRJsonFactory::CreateObject()));
                doc->ClosePage(i, true);
            }
    }
}

const bool registered = [] {
    for (int lines : {1000, 10000, 100000})
        for (int perMille : {1, 10, 100, kUnrelated}) {
            const std::string name = std::to_string(lines / 1000) + "k/" +
                                     (perMille == kUnrelated ? std::string("unrelated")
                                                             : std::to_string(perMille) + "permille");
            benchmark::RegisterBenchmark(("CompareStep/" + name).c_str(), CompareStep, lines, perMille)
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("least", Least);
            benchmark::RegisterBenchmark(("DebianDiff/" + name).c_str(), DebianDiff, lines, perMille)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("least", Least);
            benchmark::RegisterBenchmark(("CodesFloor/" + name).c_str(), CodesFloor, lines, perMille)
                ->Unit(benchmark::kMillisecond)
                ->ComputeStatistics("least", Least);
            for (auto [stage, fn] : {std::make_pair("DiffDocument/", WholeCall),
                                     std::make_pair("Preparation/", Preparation), std::make_pair("PageWalk/", PageWalk)})
                benchmark::RegisterBenchmark((stage + name).c_str(), fn, lines, perMille)
                    ->Unit(benchmark::kMillisecond)
                    ->ComputeStatistics("least", Least);
        }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
