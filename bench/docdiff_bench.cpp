// Document comparison of kit documents: 400 pages of 40 lines of 50 characters
// with 100 scattered edits, and two unrelated documents of 100 pages. Beside each,
// in the same run, the preparation alone (both documents' line records) and
// Debian's diff on the same lines written to two files.
// Targets: the comparison stage (DiffDocument less the preparation; CompareStep
// measures it directly) at most 2x diff on the edited pair, at most 10x diff on
// the unrelated pair. diff runs as a child process: its time is wall-clock time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TextDocument.h"
#include "services/DocDiff.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_Document.h"

extern char** environ;

namespace {

struct Pair {
    Pair(std::vector<zrtest::KitPage> a, std::vector<zrtest::KitPage> b) : self(std::move(a)), other(std::move(b)) {
        self.doc.ParseDocument();
        other.doc.ParseDocument();
        selfFile = Write("self.txt", self.pages);
        otherFile = Write("other.txt", other.pages);
    }
    std::string Write(const std::string& name, const std::vector<zrtest::KitPage>& pages) {
        const std::string path = dir.path(name);
        std::ofstream out(path);
        for (const auto& page : pages)
            for (const auto& line : page) out << CCA_StringConverter::unicode_to_utf8(line.text.c_str()).str() << '\n';
        return path;
    }
    zrtest::TextDocument self, other;
    zrtest::TempDir dir;
    std::string selfFile, otherFile;
};

std::vector<zrtest::KitPage> Edited(std::vector<zrtest::KitPage> pages, int edits) {
    for (int i = 0; i < edits; ++i) {
        auto& page = pages[static_cast<size_t>(i * 4 % static_cast<int>(pages.size()))];
        std::wstring& text = page[static_cast<size_t>(i * 7 % 40)].text;
        wchar_t& c = text[static_cast<size_t>(i * 13 % 50)];
        c = static_cast<wchar_t>(L'a' + (c - L'a' + 1) % 26);
    }
    return pages;
}

Pair& EditedPair() {
    static Pair pair(zrtest::KitPages(400, 40, 50, 5, 1), Edited(zrtest::KitPages(400, 40, 50, 5, 1), 100));
    return pair;
}
Pair& UnrelatedPair() {
    static Pair pair(zrtest::KitPages(100, 40, 50, 5, 1), zrtest::KitPages(100, 40, 50, 5, 2));
    return pair;
}

void Compare(benchmark::State& state, Pair& pair) {
    size_t records = 0;
    for (auto _ : state) {
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        pair.self.doc.DiffDocument(&pair.other.doc, results, ZRSharedPtr<const ZRJson>(), nullptr);
        records = static_cast<size_t>(results.GetSize());
    }
    state.counters["records"] = static_cast<double>(records);
}

void Prepare(benchmark::State& state, Pair& pair) {
    for (auto _ : state) {
        ZRDiffSide a, b;
        PrepareDiffSide(&pair.self.doc, nullptr, a);
        PrepareDiffSide(&pair.other.doc, nullptr, b);
        benchmark::DoNotOptimize(a.lines.data());
    }
}

// The comparison step alone on both documents' prepared line records.
void CompareStep(benchmark::State& state, Pair& pair) {
    ZRDiffSide a, b;
    PrepareDiffSide(&pair.self.doc, nullptr, a);
    PrepareDiffSide(&pair.other.doc, nullptr, b);
    for (auto _ : state) {
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        CompareDiffSides(a, b, ZRDiffOptions(), results);
        benchmark::DoNotOptimize(results.GetData());
    }
}

void Diff(benchmark::State& state, Pair& pair) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string a = pair.selfFile, b = pair.otherFile;
    char name[] = "diff";
    char* argv[] = {name, a.data(), b.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "diff", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("diff cannot be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_Edited_DiffDocument(benchmark::State& s) { Compare(s, EditedPair()); }
void BM_Edited_Preparation(benchmark::State& s) { Prepare(s, EditedPair()); }
void BM_Edited_CompareStep(benchmark::State& s) { CompareStep(s, EditedPair()); }
void BM_Edited_DebianDiff(benchmark::State& s) { Diff(s, EditedPair()); }
void BM_Unrelated_DiffDocument(benchmark::State& s) { Compare(s, UnrelatedPair()); }
void BM_Unrelated_Preparation(benchmark::State& s) { Prepare(s, UnrelatedPair()); }
void BM_Unrelated_CompareStep(benchmark::State& s) { CompareStep(s, UnrelatedPair()); }
void BM_Unrelated_DebianDiff(benchmark::State& s) { Diff(s, UnrelatedPair()); }

BENCHMARK(BM_Edited_DiffDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edited_Preparation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edited_CompareStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edited_DebianDiff)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unrelated_DiffDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unrelated_Preparation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unrelated_CompareStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unrelated_DebianDiff)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
