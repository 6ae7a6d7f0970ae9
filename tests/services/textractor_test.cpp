// Text extraction through a test extractor that feeds prepared layout records for
// the pages of a fake document: options, both forms, headings and catalogue,
// continuation, tables, coordinates, batching and the stored result.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeModel.h"
#include "FakeObjects.h"
#include "LayoutRecords.h"
#include "RecordingMonitor.h"
#include "RecordsTextractor.h"
#include "zrofdapi/Textractor.h"
#include "zrutility/ZRJson.h"

using zrtest::LayoutLine;
using zrtest::LayoutPage;

namespace {

const char* const kArrays[] = {"text", "table", "image", "header", "footer", "endnode", "catalog"};

std::wstring Full(wchar_t c) { return std::wstring(30, c); }

// Page 0: header, a numbered and an unnumbered heading, a paragraph, a table, a
// paragraph running on to page 1, an end note and a footer. Page 1: the rest of
// that paragraph and a footer.
void SampleDocument(zrtest::RecordsTextractor& t) {
    GapText::ShadowPageData p0 = LayoutPage({{L"Annual report", 20, 10},
                                             {L"第一章 总则", 20, 30},
                                             {L"Overview", 20, 45, 8},
                                             {Full(L'a'), 20, 100},
                                             {L"end of para.", 20, 106},
                                             {L"A1", 22, 131},
                                             {L"B1", 82, 131},
                                             {L"A2", 22, 141},
                                             {L"B2", 82, 141},
                                             {Full(L'b'), 20, 240},
                                             {Full(L'c'), 20, 246},
                                             {L"[1] note", 20, 260, 4},
                                             {L"Page 1", 20, 285}});
    zrtest::AddGrid(p0, {20, 80, 140}, {130, 140, 150});
    t.pages[0] = std::move(p0);
    t.pages[1] = LayoutPage({{Full(L'd'), 20, 40}, {L"done.", 20, 46}, {L"Page 2", 20, 285}});
}

class TextractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.pageCount = 2;
        doc.ParseDocument();
        SampleDocument(extractor);
    }
    ZRSharedPtr<ZRJson> Run(const char* options) {
        ZRSharedPtr<ZRJson> result;
        extractor.DocumentParser(&doc, options ? ZRJsonFactory::Parse(options) : ZRSharedPtr<ZRJson>(), result,
                                 &monitor);
        return result;
    }
    static std::vector<int> Sizes(const ZRSharedPtr<ZRJson>& r) {
        std::vector<int> sizes;
        for (const char* name : kArrays) {
            const ZRJson* a = r ? r->GetArray(name) : nullptr;
            sizes.push_back(a ? a->Size() : -1);
        }
        return sizes;
    }

    zrtest::FakeJournal journal;
    zrtest::FakeDocument doc{nullptr, 0, 0, 1, &journal};
    zrtest::RecordsTextractor extractor;
    zrtest::RecordingMonitor monitor;
};

struct OptionCase {
    const char* name;
    const char* options;
    std::vector<int> sizes;  // text, table, image, header, footer, endnode, catalog
};

class TextractorOptions : public TextractorTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(TextractorOptions, FillTheirArrays) { EXPECT_EQ(Sizes(Run(GetParam().options)), GetParam().sizes); }

const char kAll[] = R"({"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true,"image":true})";
const char kAllRender[] =
    R"({"IsRender":true,"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true,"image":true,"OutlineAddTitle":false})";

INSTANTIATE_TEST_SUITE_P(
    Table, TextractorOptions,
    ::testing::Values(OptionCase{"None", nullptr, {0, 0, 0, 0, 0, 0, 0}},
                      OptionCase{"NotAnObject", "[1,2]", {0, 0, 0, 0, 0, 0, 0}},
                      // Without "endNode" the end note is a text paragraph.
                      OptionCase{"TextNode", R"({"textNode":true})", {6, 0, 0, 0, 0, 0, 0}},
                      OptionCase{"TableNode", R"({"tableNode":true})", {0, 1, 0, 0, 0, 0, 0}},
                      OptionCase{"HeaderFooter", R"({"headerFooter":true})", {0, 0, 0, 1, 2, 0, 0}},
                      OptionCase{"EndNode", R"({"endNode":true})", {0, 0, 0, 0, 0, 1, 0}},
                      OptionCase{"Catalog", R"({"catalog":true})", {0, 0, 0, 0, 0, 0, 2}},
                      OptionCase{"CatalogOfOutlineTitles", R"({"catalog":true,"OutlineAddTitle":false})",
                                 {0, 0, 0, 0, 0, 0, 1}},
                      OptionCase{"Image", R"({"image":true})", {0, 0, 0, 0, 0, 0, 0}},
                      OptionCase{"All", kAll, {5, 1, 0, 1, 2, 1, 2}},
                      OptionCase{"RenderTextNode", R"({"IsRender":true,"textNode":true})", {6, 0, 0, 0, 0, 0, 0}},
                      // The render form reads no "OutlineAddTitle": every heading is catalogued.
                      OptionCase{"AllRender", kAllRender, {5, 1, 0, 1, 2, 1, 2}}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST_F(TextractorTest, DefaultFormEntries) {
    const ZRSharedPtr<ZRJson> r = Run(kAll);
    const ZRJson* text = r->GetArray("text");
    ASSERT_EQ(text->Size(), 5);
    EXPECT_EQ(text->At(0)->ToString().str(),
              R"({"index":0,"pageIndex":0,"text":"第一章 总则","lvl":"1","cmptitle":"0","numSubTitle":"第一章 总则",)"
              R"("rect":{"left":20.0,"top":30.0,"right":50.0,"bottom":35.0}})");
    EXPECT_STREQ(text->At(1)->GetString("text"), "Overview");
    EXPECT_STREQ(text->At(1)->GetString("lvl"), "1");
    EXPECT_FALSE(text->At(1)->HasMember("numSubTitle"));
    EXPECT_STREQ(text->At(2)->GetString("lvl"), "9999");
    EXPECT_EQ(text->At(2)->GetString("text"), std::string(30, 'a') + " end of para.");
    // The paragraph running on to page 1 keeps its index there, without a numbered title.
    EXPECT_EQ(text->At(3)->GetInt("index"), 3);
    EXPECT_EQ(text->At(4)->GetInt("index"), 3);
    EXPECT_EQ(text->At(4)->GetInt("pageIndex"), 1);
    EXPECT_FALSE(text->At(4)->HasMember("numSubTitle"));
    EXPECT_FALSE(text->At(4)->HasMember("textArray"));

    EXPECT_EQ(r->GetArray("header")->ToString().str(), R"([{"index":0,"pageIndex":0,"text":"Annual report"}])");
    EXPECT_EQ(r->GetArray("footer")->ToString().str(),
              R"([{"index":0,"pageIndex":0,"text":"Page 1"},{"index":1,"pageIndex":1,"text":"Page 2"}])");
    EXPECT_EQ(r->GetArray("endnode")->ToString().str(), R"([{"index":0,"pageIndex":0,"text":"[1] note"}])");
    EXPECT_EQ(r->GetArray("table")->ToString().str(),
              R"([{"index":0,"pageIndex":0,"node0":"A1","node1":"B1","node2":"A2","node3":"B2",)"
              R"("cells":[{"row":0,"cell":["A1","B1"]},{"row":1,"cell":["A2","B2"]}]}])");
    const ZRJson* catalog = r->GetArray("catalog");
    EXPECT_EQ(catalog->At(0)->ToString().str(),
              R"({"pageIndex":0,"lvl":"1","text":"第一章 总则","rect":{"left":20.0,"top":30.0,"right":50.0,"bottom":35.0}})");
    EXPECT_STREQ(catalog->At(1)->GetString("text"), "Overview");
    for (int i = 0; i < catalog->Size(); ++i) EXPECT_STRNE(catalog->At(i)->GetString("lvl"), "9999");
    EXPECT_EQ(r->GetArray("image")->Size(), 0);
}

TEST_F(TextractorTest, RenderFormHasTextWithoutBlanksAndCharacterBoxes) {
    const ZRSharedPtr<ZRJson> r = Run(kAllRender);
    const ZRJson* text = r->GetArray("text");
    EXPECT_STREQ(text->At(0)->GetString("text"), "第一章总则");
    const ZRJson* boxes = text->At(2)->GetArray("textArray");
    ASSERT_NE(boxes, nullptr);
    ASSERT_EQ(boxes->Size(), 4 * (30 + 12));  // the blanks of "end of para." carry boxes too
    const double expected[] = {20, 100, 25, 105, 25, 100, 30, 105};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(boxes->GetDoubleAt(i), expected[i], 1e-3) << i;
    EXPECT_EQ(r->GetArray("catalog")->Size(), 2);
}

// A unit that is no character (here a lone surrogate) is U+FFFD in the text of a
// paragraph and of a table cell, in both forms; the rest of the text stays.
TEST_F(TextractorTest, UnitThatIsNoCharacterCostsThatUnitOnly) {
    const std::wstring bad = std::wstring(L"ab") + static_cast<wchar_t>(0xD800) + L"c";
    GapText::ShadowPageData page =
        LayoutPage({{bad, 20, 100}, {L"A1", 22, 131}, {bad, 82, 131}, {L"A2", 22, 141}, {L"B2", 82, 141}});
    zrtest::AddGrid(page, {20, 80, 140}, {130, 140, 150});
    extractor.pages.clear();
    extractor.pages[0] = std::move(page);
    const std::string expected = "ab\xEF\xBF\xBD" "c";
    for (const char* options : {kAll, kAllRender}) {
        SCOPED_TRACE(options);
        const ZRSharedPtr<ZRJson> r = Run(options);
        ASSERT_EQ(r->GetArray("text")->Size(), 1);
        EXPECT_EQ(r->GetArray("text")->At(0)->GetString("text"), expected);
        ASSERT_EQ(r->GetArray("table")->Size(), 1);
        EXPECT_EQ(r->GetArray("table")->At(0)->GetString("node1"), expected);
    }
}

TEST_F(TextractorTest, NoOptionsGiveSevenEmptyArraysStoredInTheDocument) {
    const ZRSharedPtr<ZRJson> r = Run(nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ToString().str(),
              R"({"text":[],"table":[],"image":[],"header":[],"footer":[],"endnode":[],"catalog":[]})");
    EXPECT_EQ(doc.GetDocTextractorParam().get(), r.get());
    EXPECT_EQ(monitor.lines, (std::vector<std::string>{"Start(GenerateOutlines,GenerateOutlines,1,2)",
                                                       "Progress(2,GenerateOutlines,2)", "Finish"}));
}

TEST_F(TextractorTest, AGivenResultKeepsItsOtherMembers) {
    ZRSharedPtr<ZRJson> result = ZRJsonFactory::Parse(R"({"mine":1,"text":"old"})");
    ZRJson* before = result.get();
    extractor.DocumentParser(&doc, ZRJsonFactory::Parse(R"({"textNode":true})"), result, nullptr);
    EXPECT_EQ(result.get(), before);
    EXPECT_EQ(result->GetInt("mine"), 1);
    EXPECT_EQ(result->GetArray("text")->Size(), 6);
    EXPECT_EQ(doc.GetDocTextractorParam().get(), before);
}

TEST_F(TextractorTest, NullDocumentTouchesNothing) {
    ZRSharedPtr<ZRJson> result = ZRJsonFactory::Parse(R"({"mine":1})");
    extractor.DocumentParser(nullptr, ZRJsonFactory::Parse(kAll), result, &monitor);
    EXPECT_EQ(result->ToString().str(), R"({"mine":1})");
    EXPECT_TRUE(monitor.lines.empty());
    EXPECT_EQ(extractor.parseCalls, 0);
}

TEST_F(TextractorTest, PageThatCannotBeLoadedKeepsItsPlace) {
    zrtest::FakeDocument doc(nullptr, 0, 0, 1, &journal);
    doc.pageCount = 3;
    doc.failPages = {0};
    doc.ParseDocument();
    extractor.pages[2] = LayoutPage({{L"third", 20, 40}});
    ZRSharedPtr<ZRJson> r;
    extractor.DocumentParser(&doc, ZRJsonFactory::Parse(R"({"textNode":true})"), r, nullptr);
    EXPECT_EQ(extractor.parseCalls, 2);
    const ZRJson* text = r->GetArray("text");
    ASSERT_EQ(text->Size(), 2);
    EXPECT_EQ(text->At(0)->GetInt("pageIndex"), 1);
    EXPECT_EQ(text->At(1)->GetInt("pageIndex"), 2);
    EXPECT_STREQ(text->At(1)->GetString("text"), "third");
    EXPECT_FALSE(journal.Has("~FakePage(0)"));
}

TEST(TextractorBatches, FourHundredFiftyPagesRunThreeBatches) {
    zrtest::FakeJournal journal;
    zrtest::FakeDocument doc(nullptr, 0, 0, 1, &journal);
    doc.pageCount = 450;
    doc.ParseDocument();
    zrtest::RecordsTextractor extractor;
    for (int i = 0; i < 450; ++i) extractor.pages[i] = LayoutPage({{L"page " + std::to_wstring(i) + L".", 20, 40}});
    zrtest::RecordingMonitor monitor;
    std::vector<int> loadedAtProgress;
    monitor.onProgress = [&](int) {
        int loaded = 0;
        for (const std::string& line : journal.Lines()) {
            if (line.rfind("_LoadPage(", 0) == 0) ++loaded;
            if (line.rfind("~FakePage(", 0) == 0) --loaded;
        }
        loadedAtProgress.push_back(loaded);
    };
    ZRSharedPtr<ZRJson> result;
    extractor.DocumentParser(&doc, ZRJsonFactory::Parse(R"({"textNode":true})"), result, &monitor);
    EXPECT_EQ(monitor.lines, (std::vector<std::string>{"Start(GenerateOutlines,GenerateOutlines,1,450)",
                                                       "Progress(200,GenerateOutlines,450)",
                                                       "Progress(400,GenerateOutlines,450)",
                                                       "Progress(450,GenerateOutlines,450)", "Finish"}));
    EXPECT_EQ(loadedAtProgress, (std::vector<int>{0, 0, 0}));
    const ZRJson* text = result->GetArray("text");
    ASSERT_EQ(text->Size(), 450);
    EXPECT_EQ(text->At(449)->GetInt("index"), 449);
    EXPECT_EQ(text->At(449)->GetInt("pageIndex"), 449);
    EXPECT_STREQ(text->At(201)->GetString("text"), "page 201.");
}

TEST(TextractorConversions, ImageAndSvgRecords) {
    zrtest::RecordsTextractor extractor;
    EXPECT_EQ(extractor.ImageObjToShadowTextObj(nullptr), nullptr);
    EXPECT_EQ(extractor.SvgObjToShadowTextObj(nullptr), nullptr);

    auto* impl = new zrtest::FakeObjectImpl(1, G_PageObjType_Image, CCA_GRect(1, 2, 3, 4));
    impl->ctm = CCA_Matrix(2, 0, 0, 2, 5, 6);
    IG_ImageObject image(impl);
    std::unique_ptr<GapText::ShadowImageObjectData> ir(extractor.ImageObjToShadowTextObj(&image));
    ASSERT_TRUE(ir);
    EXPECT_EQ(ir->boundary, CCA_GRect(1, 2, 3, 4));
    EXPECT_EQ(ir->ctm.e, 5);

    zrtest::FakeColor red(0xFF0000);
    auto* svgImpl = new zrtest::FakeObjectImpl(2, G_PageObjType_SVG, CCA_GRect(5, 5, 9, 9));
    svgImpl->fill = &red;
    IG_SvgObject svg(svgImpl);
    std::unique_ptr<GapText::ShadowSvgObjectData> sr(extractor.SvgObjToShadowTextObj(&svg));
    ASSERT_TRUE(sr);
    EXPECT_EQ(sr->fillColor, 0xFF0000);
    EXPECT_EQ(sr->strokeColor, -1);  // no colour
    EXPECT_EQ(sr->boundary, CCA_GRect(5, 5, 9, 9));
}

}  // namespace
