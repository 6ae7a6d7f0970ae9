// The text of generated OFD pages through the OFD stand-in: each iteration opens
// a package of 50 pages (40 lines of mixed CJK and Latin text, two codes a line)
// with the DOM, and builds every page's text page and reads its characters.
// Target: the glyph geometry and line rule of the stand-in cost at most a tenth
// more than the even spreading over boundaries they replaced.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "NullLogger.h"
#include "OfdWriter.h"
#include "TempDir.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrutility/ZRJson.h"

namespace {

const char* const kWords[] = {"合同", "Invoice", "金额", "total", "日期", "2024", "项目", "name"};

std::string LineText(int page, int line, int part) {
    std::string s;
    for (int w = 0; w < 6; ++w) s += kWords[(page * 3 + line * 5 + part * 7 + w) % 8];
    return s;
}

const std::string& Package() {
    static zrtest::TempDir dir;
    static const std::string path = [] {
        zrtest::OfdWriter w;
        w.addDocument(210, 297);
        for (int p = 0; p < 50; ++p) {
            w.addPage();
            for (int l = 0; l < 40; ++l)
                for (int part = 0; part < 2; ++part)
                    w.addText(LineText(p, l, part), 20 + 90 * part, 20 + 6.5 * l, 85, 5);
        }
        const std::string file = dir.path("pages.ofd");
        w.writeFile(file);
        return file;
    }();
    return path;
}

void BM_OfdPagesText(benchmark::State& state) {
    zrtest::NullLogger log;
    IZRApi* api = ZRApi_Create(&log);
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", ZR_TEST_LIBDIR);
    api->Init(param);
    IZRApiContext* ctx = api->NewContext(0);
    IZRApiDom* dom = api->GetDom();
    const std::string& path = Package();
    int64_t chars = 0;
    for (auto _ : state) {
        IG_Document* doc = dom->OpenFromFile(ctx, path.c_str(), ZRSharedPtr<const ZRJson>());
        if (!doc) {
            state.SkipWithError("the package cannot be opened");
            break;
        }
        for (int i = 0; i < doc->PageCount(); ++i) {
            IG_PageManager borrowed(doc, i, false);
            IG_Page* page = borrowed.GetPage();
            IG_TextPage* text = page ? page->TextPage(ZRSharedPtr<const ZRJson>()) : nullptr;
            for (int b = 0; text && b < text->BlockCount(); ++b)
                for (int l = 0; l < text->LineCount(b); ++l) chars += text->Line(b, l)->CharCount();
        }
        dom->Close(ctx);
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * 50);
    api->DestroyContext(ctx);
    ZRApi_Destroy(api);
}
BENCHMARK(BM_OfdPagesText)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Least);

}  // namespace

BENCHMARK_MAIN();
