// One permission question of an annotation whose document has two policies
// (the default one and a second of the same rules under another name).
#include <benchmark/benchmark.h>

#include "FakeModel.h"
#include "KitAnnot.h"

namespace {

void BM_CanMoveTwoPolicies(benchmark::State& state) {
    zrtest::FakeDocument document;
    zrtest::FakePage page(&document, 0);
    document.AddAnnotProxy(new G_AnnotProxy());
    document.AddAnnotProxy(new G_AnnotProxy("Second"));
    zrtest::KitAnnot annot(1, G_AnnotType_Stamp);
    annot.page = &page;
    for (auto _ : state) benchmark::DoNotOptimize(annot.CanMove());
}
BENCHMARK(BM_CanMoveTwoPolicies);

}  // namespace

BENCHMARK_MAIN();
