// Document comparison end to end: two contexts hold OFD documents read by the
// stand-in core component, whose text pages are built on the layout library.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OfdCoreTest.h"
#include "TestData.h"
#include "services/DocDiff.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrofdapi/ZRDocDiffResult.h"

using zrtest::OfdWriter;

namespace {

// 30 characters over 170 mm: a full line of the page's body.
std::string FullLine(int line) {
    std::string s;
    for (int c = 0; c < 30; ++c) s += static_cast<char>('a' + (line * 7 + c) % 26);
    return s;
}

// Two pages of full lines; the paragraph of page 1's last lines runs on to page 2.
OfdWriter TwoPages(const std::string& lastOfPage1 = FullLine(39), const std::string& firstOfPage2 = FullLine(40),
                   const std::string& middle = FullLine(10)) {
    OfdWriter w;
    w.addDocument(210, 297);
    w.addPage();
    for (int l = 0; l < 40; ++l) {
        const std::string text = l == 39 ? lastOfPage1 : l == 10 ? middle : FullLine(l);
        w.addText(text, 20, 40 + 6 * l, 170, 5);
    }
    w.addPage();
    w.addText(firstOfPage2, 20, 40, 170, 5);
    w.addText("the end.", 20, 46, 45, 5);
    return w;
}

class OfdDiffTest : public zrtest::OfdCoreTest {
protected:
    void SetUp() override {
        zrtest::OfdCoreTest::SetUp();
        m_other = AddContext();
    }
    // Compares the files; the result code and the records.
    ZRDocDiffResultType Diff(const std::string& self, const std::string& other,
                             CCA_ArrayTemplate<ZRDocDiffResult>& results) {
        IG_Document* a = Open(self);
        IG_Document* b = Open(other, nullptr, m_other);
        EXPECT_NE(a, nullptr) << Error();
        EXPECT_NE(b, nullptr) << Error(m_other);
        if (!a || !b) return ZRDocDiffResult_NoDocument;
        return a->DiffDocument(b, results, ZRSharedPtr<const ZRJson>(), nullptr);
    }
    IZRApiContext* m_other = nullptr;
};

TEST_F(OfdDiffTest, EveryFileOfTheSharedTestDataEqualsItself) {
    ZR_REQUIRE_TESTDATA();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZR_TESTDATA_DIR "/ofd")) {
        if (entry.path().extension() != ".ofd") continue;
        SCOPED_TRACE(entry.path().string());
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        EXPECT_EQ(Diff(entry.path().string(), entry.path().string(), results), ZRDocDiffResult_Done);
        EXPECT_EQ(results.GetSize(), 0);
        m_dom->Close(m_ctx);
        m_dom->Close(m_other);
        ++files;
    }
    EXPECT_GT(files, 0);
}

TEST_F(OfdDiffTest, HelloWorldAgainstTheAttachmentSample) {
    ZR_REQUIRE_TESTDATA();
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(Diff(ZR_TESTDATA_DIR "/ofd/helloworld.ofd", ZR_TESTDATA_DIR "/ofd/AddAttachment.ofd", results),
              ZRDocDiffResult_Done);
    ASSERT_GE(results.GetSize(), 2);
    bool sides[2] = {false, false};
    for (const ZRDocDiffResult& r : results) {
        EXPECT_EQ(r.PageIndex, 0);
        sides[r.Document] = true;
    }
    EXPECT_TRUE(sides[0] && sides[1]);
}

TEST_F(OfdDiffTest, OneEditInTheMiddle) {
    std::string edited = FullLine(10);
    edited[5] = '#';
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(Diff(Write("a.ofd", TwoPages()), Write("b.ofd", TwoPages(FullLine(39), FullLine(40), edited)), results),
              ZRDocDiffResult_Done);
    ASSERT_EQ(results.GetSize(), 1);  // punctuation is ignored: only this side's letter is left
    EXPECT_EQ(results[0].Type, ZRDocDiffType_OnlyThis);
    EXPECT_EQ(results[0].Line, 10);
    EXPECT_EQ(results[0].Column, 5);
    EXPECT_EQ(results[0].Start, 10 * 30 + 5);
}

TEST_F(OfdDiffTest, OneEditAcrossThePageBreakIsOneDifferenceInOneParagraph) {
    std::string last = FullLine(39), first = FullLine(40);
    last[29] = 'Q';
    first[0] = 'Q';
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(Diff(Write("a.ofd", TwoPages()), Write("b.ofd", TwoPages(last, first)), results), ZRDocDiffResult_Done);
    ASSERT_EQ(results.GetSize(), 4);
    for (const ZRDocDiffResult& r : results) {
        EXPECT_EQ(r.Group, 0);
        EXPECT_EQ(r.Type, ZRDocDiffType_Changed);
        EXPECT_EQ(r.Paragraph, 0);  // the layout pass joined the pages' paragraphs
    }
    EXPECT_EQ(results[0].PageIndex, 0);
    EXPECT_EQ(results[0].Line, 39);
    EXPECT_EQ(results[1].PageIndex, 1);
    EXPECT_EQ(results[1].Line, 0);
    EXPECT_EQ(results[2].Document, 1);
}

TEST_F(OfdDiffTest, TextPageLinesContinueTheirParagraphAndTheNextPageAfterTheLayoutPass) {
    IG_Document* doc = Open(Write("a.ofd", TwoPages()));
    ASSERT_NE(doc, nullptr) << Error();
    IG_PageManager first(doc, 0, false), second(doc, 1, false);
    IG_TextPage* a = first.GetPage()->TextPage(ZRSharedPtr<const ZRJson>());
    IG_TextPage* b = second.GetPage()->TextPage(ZRSharedPtr<const ZRJson>());
    ASSERT_TRUE(a && b && a->LayoutParser() && b->LayoutParser());
    ASSERT_EQ(a->LineCount(0), 40);
    EXPECT_TRUE(a->Line(0, 0)->ContinuesParagraph());
    EXPECT_FALSE(a->Line(0, 39)->ContinuesParagraph());
    AnalyseTextPagesForDiff({a, b});
    EXPECT_TRUE(a->Line(0, 39)->ContinuesParagraph());
    EXPECT_TRUE(b->Line(0, 0)->ContinuesParagraph());
    EXPECT_FALSE(b->Line(0, 1)->ContinuesParagraph());
}

}  // namespace
