#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FuzzTarget.h"
#include "NullLogger.h"
#include "OfdWriter.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"

namespace zrfuzz {

namespace {

std::vector<Target>& Table() {
    static std::vector<Target> targets;
    return targets;
}

// A root object started once on the built core components, for the whole process.
struct OfdHost {
    zrtest::NullLogger log;
    IZRApi* api = nullptr;
    IZRApiDom* dom = nullptr;

    static OfdHost& Get() {
        static OfdHost* host = Start();
        return *host;
    }

private:
    static OfdHost* Start() {
        OfdHost* h = new OfdHost;
        h->api = ZRApi_Create(&h->log);
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", ZR_TEST_LIBDIR);
        ZRSharedPtr<ZRJson> result = h->api ? h->api->Init(param) : ZRSharedPtr<ZRJson>();
        h->dom = h->api ? h->api->GetDom() : nullptr;
        if (!result || result->GetInt("ErrorCode", -1) != 0 || !h->dom) Fail("start on " ZR_TEST_LIBDIR, __FILE__, __LINE__);
        return h;
    }
};

void WalkDocument(IG_Document* doc) {
    const int pages = doc->PageCount();
    for (int i = 0; i < pages; ++i) {
        IG_PageManager borrowed(doc, i, true);
        IG_Page* page = borrowed.GetPage();
        if (!page) continue;
        (void)page->Width();
        (void)page->Height();
        IG_TextPage* text = page->TextPage(ZRSharedPtr<const ZRJson>());
        for (int b = 0; text && b < text->BlockCount(); ++b)
            for (int l = 0; l < text->LineCount(b); ++l) {
                const IG_TextLine* line = text->Line(b, l);
                if (!line) continue;
                (void)line->Box();
                for (int c = 0; c < line->CharCount(); ++c) ZR_FUZZ_CHECK(line->Char(c) != nullptr);
                const CCA_WString wide = line->Text();
                (void)CCA_StringConverter::unicode_to_utf8(wide.c_str());
            }
    }
}

}  // namespace

bool Register(const char* name, RunFn run, SeedsFn seeds) {
    Table().push_back(Target{name, run, seeds});
    return true;
}

const std::vector<Target>& Targets() { return Table(); }

const Target* FindTarget(const std::string& name) {
    for (const Target& t : Table())
        if (t.name == name) return &t;
    return nullptr;
}

void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "==FUZZ CHECK FAILED== %s at %s:%d\n", what, file, line);
    std::abort();
}

std::unique_ptr<ICA_StreamReader> MemoryReader(const uint8_t* data, size_t size) {
    auto* copy = static_cast<uint8_t*>(CA_AllocMemory(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    return std::unique_ptr<ICA_StreamReader>(CreateMemoryStreamReader(copy, size, true));
}

void WalkOfdPackage(const uint8_t* data, size_t size) {
    if (size > INT_MAX) return;
    OfdHost& h = OfdHost::Get();
    IZRApiContext* ctx = h.api->NewContext(0);
    // The caller's buffer: it stays untouched and outlives the document.
    std::vector<unsigned char> buffer(data, data + size);
    IG_Document* doc = h.dom->OpenFromBuffer(ctx, buffer.data(), static_cast<int>(buffer.size()), 0,
                                             ZRSharedPtr<const ZRJson>());
    if (doc) {
        const int documents = doc->Package() ? doc->Package()->DocumentCount() : 1;
        WalkDocument(doc);
        for (int d = 1; d < documents; ++d)
            if (IG_Document* next = ctx->SwitchDocument(d, -1, false)) WalkDocument(next);
        std::unique_ptr<ICA_StreamWriter> out(CreateMemoryStreamWriter());
        if (h.dom->SaveToStream(ctx, out.get(), ZRSharedPtr<const ZRJson>())) {
            ZR_FUZZ_CHECK(out->GetSize() == static_cast<int64_t>(size));
            ZR_FUZZ_CHECK(size == 0 || std::memcmp(out->GetBuffer(), data, size) == 0);
        }
        h.dom->Close(ctx);
    }
    ZR_FUZZ_CHECK(size == 0 || std::memcmp(buffer.data(), data, size) == 0);
    h.api->DestroyContext(ctx);
}

std::vector<zrtest::OfdWriter> OfdSeedWriters() {
    using zrtest::OfdWriter;
    std::vector<OfdWriter> writers = {OfdWriter::Simple(1), OfdWriter::Simple(3), OfdWriter::Sample()};

    OfdWriter two;  // two documents, pages of their own size, a page block
    two.addDocument(100, 200);
    two.addPage(50, 60);
    two.addText("first");
    two.addDocument();
    two.addPage().inPageBlock = true;
    two.addText("\xE4\xBD\xA0\xE5\xA5\xBD second", 10, 10, 30, 4);
    two.absolutePaths = true;
    two.ofdXmlLast = true;
    writers.push_back(two);

    // Glyph positions, a CTM at an angle and path strokes.
    OfdWriter placed = OfdWriter::Simple(1);
    OfdWriter::Text& deltas = placed.addText("DeltaX g 你好", 20, 40, 60, 5);
    deltas.deltaX = "1.5 g 3 2 3";
    deltas.deltaY = "0 g 2 0.5";
    deltas.codeX = -2;
    placed.addText("watermark", 60, 100, 80, 80).ctm = "0.7071 -0.7071 0.7071 0.7071 0 0";
    placed.addPath("M 0 0.1 L 100 0.1 M 0 20 L 100 20", 20, 60, 100, 20.2);
    placed.addPath("M 0 0 L 10 0 L 10 5 L 0 5 C B 1 1 2 2 3 3 Q 1 1 2 2 A 1 1 0 0 1 4 4", 20, 90, 10, 5).ctm =
        "1 0 0 1 0.5 0.5";
    writers.push_back(placed);

    // Damaged: a page entry missing, a page that is no XML.
    writers.push_back(OfdWriter::Simple(2).removeEntry(OfdWriter::PageEntry(0, 1)));
    writers.push_back(OfdWriter::Simple(1).setEntry(OfdWriter::PageEntry(0, 0), "<Page"));
    return writers;
}

std::vector<std::string> OfdSeeds() {
    std::vector<std::string> seeds;
    bool deflate = false;
    for (const zrtest::OfdWriter& w : OfdSeedWriters()) {
        seeds.push_back(w.build(deflate ? zrtest::ZipBuilder::Method::Deflated : zrtest::ZipBuilder::Method::Stored));
        deflate = !deflate;
    }
    return seeds;
}

}  // namespace zrfuzz
