// Text extraction end to end: the DOM proxy's DocTextractor reaches the OFD core
// component, which runs the library's extractor over the document's text pages.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "OfdCoreTest.h"
#include "RecordingMonitor.h"
#include "TestData.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApiDom_Dev.h"

using zrtest::OfdWriter;

namespace {

const char kAll[] =
    R"({"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true,"image":true})";

class OfdTextractorTest : public zrtest::OfdCoreTest {
protected:
    ZRSharedPtr<ZRJson> Extract(const char* options = kAll) {
        return m_dom->DocTextractor(m_ctx, options ? zrtest::ConstJson(options) : ZRSharedPtr<const ZRJson>());
    }
};

std::vector<std::string> Texts(const ZRJson* array) {
    std::vector<std::string> out;
    for (int i = 0; array && i < array->Size(); ++i) out.push_back(array->At(i)->GetString("text"));
    return out;
}

// 30 characters over 170 mm: a full line of the page's body.
void FullLine(OfdWriter& w, char c, double y) { w.addText(std::string(30, c), 20, y, 170, 5); }

// A report of two pages: header, numbered headings, a paragraph of three lines, a
// paragraph running on to page 2, footers.
OfdWriter Report() {
    OfdWriter w;
    w.addDocument(210, 297);
    w.addPage();
    w.addText("Quarterly report", 20, 8, 48, 5);
    w.addText("第一章 总则", 20, 30, 34, 5);
    FullLine(w, 'a', 45);
    FullLine(w, 'b', 51);
    w.addText("the end.", 20, 57, 45, 5);
    w.addText("1.1 Scope", 20, 80, 51, 5);
    FullLine(w, 'c', 240);
    FullLine(w, 'd', 246);
    w.addText("1", 20, 285, 6, 5);
    w.addPage();
    FullLine(w, 'e', 40);
    w.addText("done.", 20, 46, 28, 5);
    w.addText("2", 20, 285, 6, 5);
    return w;
}

TEST_F(OfdTextractorTest, ServedForOfdAndStoredInTheDocument) {
    EXPECT_TRUE(m_dom->IsSupportMethod(ZRDocType_OFD, IZRApiDom_Dev::kDocTextractor));
    IG_Document* doc = Open(Write("report.ofd", Report()));
    ASSERT_NE(doc, nullptr) << Error();
    zrtest::RecordingMonitor monitor;
    m_ctx->SetTaskMonitor(&monitor, false);
    const ZRSharedPtr<const ZRJson> options = zrtest::ConstJson(kAll);
    const std::string before = options->ToString().str();
    const ZRSharedPtr<ZRJson> r = m_dom->DocTextractor(m_ctx, options);
    m_ctx->SetTaskMonitor(nullptr, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(options->ToString().str(), before);
    EXPECT_EQ(doc->GetDocTextractorParam().get(), r.get());
    EXPECT_EQ(monitor.lines.front(), "Start(GenerateOutlines,GenerateOutlines,1,2)");
    EXPECT_EQ(monitor.lines.back(), "Finish");

    EXPECT_EQ(Texts(r->GetArray("header")), std::vector<std::string>{"Quarterly report"});
    EXPECT_EQ(Texts(r->GetArray("footer")), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Texts(r->GetArray("catalog")), (std::vector<std::string>{"第一章 总则", "1.1 Scope"}));
    EXPECT_STREQ(r->GetArray("catalog")->At(1)->GetString("lvl"), "2");
    const ZRJson* text = r->GetArray("text");
    EXPECT_EQ(Texts(text), (std::vector<std::string>{"第一章 总则",
                                                      std::string(30, 'a') + " " + std::string(30, 'b') + " the end.",
                                                      "1.1 Scope", std::string(30, 'c') + " " + std::string(30, 'd'),
                                                      std::string(30, 'e') + " done."}));
    EXPECT_EQ(text->At(4)->GetInt("index"), text->At(3)->GetInt("index"));
    EXPECT_EQ(text->At(4)->GetInt("pageIndex"), 1);
    const ZRJson* rect = text->At(1)->GetObject("rect");
    ASSERT_NE(rect, nullptr);
    EXPECT_NEAR(rect->GetDouble("left"), 20, 1e-3);
    EXPECT_NEAR(rect->GetDouble("top"), 45, 1e-3);
    // The last glyph of a line is as wide as its own advance: half the size.
    EXPECT_NEAR(rect->GetDouble("right"), 20 + 29 * 170.0 / 30 + 2.5, 1e-3);
    EXPECT_NEAR(rect->GetDouble("bottom"), 62, 1e-3);
}

TEST_F(OfdTextractorTest, ThreadsExtractingOneDocumentShareItsStoredResult) {
    IG_Document* doc = Open(Write("report.ofd", Report()));
    ASSERT_NE(doc, nullptr) << Error();
    const int kThreads = 3, kRounds = 100;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int r = 0; r < kRounds; ++r) {
                const ZRSharedPtr<ZRJson> result = Extract();
                if (!result || Texts(result->GetArray("footer")) != std::vector<std::string>{"1", "2"}) ++wrong;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    // One of the results stays stored, held by the document alone.
    const ZRSharedPtr<ZRJson> stored = doc->GetDocTextractorParam();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.use_count(), 2);
    EXPECT_EQ(Texts(stored->GetArray("header")), std::vector<std::string>{"Quarterly report"});
}

TEST_F(OfdTextractorTest, NoOptionsGiveEmptyArrays) {
    ASSERT_NE(Open(Write("report.ofd", Report())), nullptr) << Error();
    const ZRSharedPtr<ZRJson> r = Extract(nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ToString().str(),
              R"({"text":[],"table":[],"image":[],"header":[],"footer":[],"endnode":[],"catalog":[]})");
}

TEST_F(OfdTextractorTest, WithoutADocumentNothingIsExtracted) {
    EXPECT_TRUE(Extract().isNull());
    EXPECT_NE(m_ctx->GetErrorCode(), 0u);
}

// What each real file holds: its first text entries, its headings and the number
// of its ruled tables.
TEST_F(OfdTextractorTest, EveryFileOfTheSharedTestData) {
    ZR_REQUIRE_TESTDATA();
    const std::string hello = "你好呀，OFD Reader&Writer！";
    struct Case {
        const char* file;
        std::vector<std::string> firstTexts;
        std::vector<std::string> catalog;
        int tables;
    } cases[] = {
        {"helloworld.ofd", {hello}, {}, 0},
        {"helloworld_with_pageblock.ofd", {hello}, {}, 0},
        {"chineseDir.ofd", {hello}, {}, 0},
        // The company line is set 1.41 times the body's size: no heading.
        {"keyword2.ofd", {hello, "    重庆市马上融资担保有限公司", hello, "    重庆市马上融资担保有限公司"}, {}, 0},
        {"Page5.ofd", {}, {}, 0},
        {"page3.ofd", {"3"}, {}, 0},
        {"AddAttachment.ofd", {"这是一个带有附件的OFD文件"}, {}, 0},
        {"SESV4SignDoc.ofd", {hello}, {}, 0},
        {"invoice.ofd",
         {"电子凭证", "发票代码：033002200211", "发票号码：99934328", "浙江增值税电子普通发票", "开票日期：2022年09月01日"},
         {"电子凭证", "浙江增值税电子普通发票"},
         3},
    };
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZR_TESTDATA_DIR "/ofd"))
        files += entry.path().extension() == ".ofd";
    EXPECT_EQ(files, static_cast<int>(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IZRApiContext* ctx = AddContext();
        IG_Document* doc = Open(std::string(ZR_TESTDATA_DIR) + "/ofd/" + c.file, nullptr, ctx);
        ASSERT_NE(doc, nullptr) << Error(ctx);
        const ZRSharedPtr<ZRJson> r = m_dom->DocTextractor(ctx, zrtest::ConstJson(kAll));
        ASSERT_TRUE(r);
        EXPECT_EQ(doc->GetDocTextractorParam().get(), r.get());
        for (const char* name : {"text", "table", "image", "header", "footer", "endnode", "catalog"})
            EXPECT_NE(r->GetArray(name), nullptr) << name;
        std::vector<std::string> texts = Texts(r->GetArray("text"));
        texts.resize(std::min(texts.size(), c.firstTexts.size()));
        EXPECT_EQ(texts, c.firstTexts);
        EXPECT_EQ(Texts(r->GetArray("catalog")), c.catalog);
        EXPECT_EQ(r->GetArray("table")->Size(), c.tables);
    }
}

// The invoice's goods table, ruled by path objects: its columns' heads and first
// item row, and the total row at its foot.
TEST_F(OfdTextractorTest, InvoiceGoodsTable) {
    ZR_REQUIRE_TESTDATA();
    ASSERT_NE(Open(ZR_TESTDATA_DIR "/ofd/invoice.ofd"), nullptr) << Error();
    const ZRSharedPtr<ZRJson> r = Extract();
    const ZRJson* tables = r->GetArray("table");
    ASSERT_NE(tables, nullptr);
    const ZRJson* goods = nullptr;
    for (int t = 0; t < tables->Size(); ++t)
        if (std::string(tables->At(t)->GetString("node0")) == "项目名称") goods = tables->At(t);
    ASSERT_NE(goods, nullptr) << r->ToString().str();
    const ZRJson* rows = goods->GetArray("cells");
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->Size(), 4);
    auto row = [&](int i) {
        std::vector<std::string> cells;
        const ZRJson* list = rows->At(i)->GetArray("cell");
        for (int k = 0; list && k < list->Size(); ++k) cells.push_back(list->At(k)->AsString());
        return cells;
    };
    EXPECT_EQ(row(0), (std::vector<std::string>{"项目名称", "规格型号", "单位", "数  量", "单  价", "金  额", "税率", "税  额"}));
    EXPECT_EQ(row(1), (std::vector<std::string>{"*金属制品*A系列一字形螺丝批3.2x7", "62202", "批", "1.00000000",
                                                "9.91150442", "9.91", "13.00%", "1.29"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{"合      计", "", "", "", "", "9.91", "", "1.29"}));
    // Text in the tables leaves the paragraphs.
    for (const std::string& t : Texts(r->GetArray("text"))) EXPECT_EQ(t.find("项目名称"), std::string::npos) << t;
}

TEST_F(OfdTextractorTest, HelloWorldText) {
    ZR_REQUIRE_TESTDATA();
    ASSERT_NE(Open(ZR_TESTDATA_DIR "/ofd/helloworld.ofd"), nullptr) << Error();
    const ZRSharedPtr<ZRJson> r = Extract();
    EXPECT_EQ(Texts(r->GetArray("text")), std::vector<std::string>{"你好呀，OFD Reader&Writer！"});
}

}  // namespace
