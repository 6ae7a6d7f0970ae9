// The layout library on small record sets: lines, paragraphs, headers and footers,
// end notes, headings, tables, continuation across pages and the units of its answers.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixDocLayout/FixDocLayout.h"
#include "LayoutRecords.h"

using zrtest::LayoutLine;
using zrtest::LayoutPage;

namespace {

// Sets every analysis flag, so a case meets all the rules at once and a result also shows that no
// other rule claimed the line. A test that needs one analysis off changes its own copy, as the
// grid test does with tables.
GapText::extractParamas AllOn() {
    GapText::extractParamas p;
    p.headerFooter = p.endNotes = p.tables = p.titles = p.continuation = p.skipHidden = true;
    return p;
}

// The parser's only table, of `rows` by `cols` cells (null, with a failure, otherwise).
const GapText::CTable* OnlyTable(const GapText::PageParser& parser, int rows, int cols) {
    // A wrong count is reported but does not stop the function, so the size check below still runs
    // and adds its own message.
    EXPECT_EQ(parser.TableCount(), 1);
    const GapText::CTable* t = parser.GetTable(0);
    // The null test comes first because the counts are read through t. ADD_FAILURE with a return
    // is used since the ASSERT macros return void and cannot stand in a function with a result.
    // Callers still need their own ASSERT_NE before they use the pointer.
    if (!t || t->RowCount() != rows || t->ColCount() != cols) {
        ADD_FAILURE() << "no table of " << rows << " x " << cols;
        return nullptr;
    }
    return t;
}

// The parser is a temporary that lives to the end of the full expression. Describe returns strings
// of its own, so nothing points into the parser afterwards.
std::vector<std::string> Analyse(const GapText::ShadowPageData& page) {
    return zrtest::Describe(GapText::PageParser(page, AllOn()));
}

// 30 characters of 5 mm from x = 20: a line reaching the right extent at 170.
std::wstring Full(wchar_t c = L'a') { return std::wstring(30, c); }

// One page and the paragraphs it must give. Lines may be listed in any order, since the analysis
// sorts them by position, while expected is in output order.
struct RuleCase {
    const char* name;
    // A line is its text, left x and top y in millimetres measured down the page, then an optional
    // height and character advance. The cases here rely on the defaults of 5 mm for both unless
    // they give a height.
    std::vector<LayoutLine> lines;
    // The prefix is the outline level, with 9999 for plain text, or header, footer, note or skip.
    // A star marks a numbered title, whose number and title follow the bar; a plus marks a title
    // taken from the next line. So "1*+:" is a level one number completed by the line below it.
    std::vector<std::string> expected;
};

class LayoutRules : public ::testing::TestWithParam<RuleCase> {};

// Whole lists are compared, so a paragraph that is missing, extra, split or out of order fails the
// case, not only one with wrong text.
TEST_P(LayoutRules, Paragraphs) { EXPECT_EQ(Analyse(LayoutPage(GetParam().lines)), GetParam().expected); }

// The narrow form of Full(), for expected strings. It must stand above the table that uses it.
const std::string kFullA(30, 'a');

INSTANTIATE_TEST_SUITE_P(
    Table, LayoutRules,
    ::testing::Values(
        RuleCase{"HalfOverlapIsOneLineSortedByX",
                 {{L"cd", 30, 100}, {L"ab", 20, 102.4}, {Full(L'z'), 20, 60}},
                 {"9999:" + std::string(30, 'z'), "9999:abcd"}},
        RuleCase{"LessThanHalfOverlapIsTwoLines", {{L"ab", 20, 100}, {L"cd", 60, 102.6}}, {"9999:ab", "9999:cd"}},
        RuleCase{"FullLinesJoinWithABlank", {{Full(), 20, 100}, {L"bb", 20, 106}}, {"9999:" + kFullA + " bb"}},
        RuleCase{"NoBlankBetweenCjk",
                 {{std::wstring(30, L'中'), 20, 100}, {L"文", 20, 106}},
                 {"9999:" + [] {
                      // Built in a loop because std::string(30, c) repeats a single byte, while
                      // this character takes three in UTF-8.
                      std::string s;
                      for (int i = 0; i < 30; ++i) s += "中";
                      // The second line's character follows directly. Two Latin lines would have a
                      // blank here.
                      return s + "文";
                  }()}},
        RuleCase{"ShortLineEndsTheParagraph",
                 {{Full(L'z'), 20, 60}, {L"short", 20, 100}, {L"next", 20, 106}},
                 {"9999:" + std::string(30, 'z'), "9999:short", "9999:next"}},
        RuleCase{"WideGapSplits", {{Full(), 20, 100}, {L"bb", 20, 109.1}}, {"9999:" + kFullA, "9999:bb"}},
        RuleCase{"GapOfEightTenthsJoins", {{Full(), 20, 100}, {L"bb", 20, 108.9}}, {"9999:" + kFullA + " bb"}},
        RuleCase{"HeightsApartSplit", {{Full(), 20, 100}, {L"bb", 20, 106, 6.5}}, {"9999:" + kFullA, "9999:bb"}},
        RuleCase{"LeftEdgesApartSplit", {{Full(), 20, 100}, {L"bb", 26, 106}}, {"9999:" + kFullA, "9999:bb"}},
        RuleCase{"HeaderAndFooterBands",
                 {{L"head", 20, 10}, {L"body", 20, 100}, {L"foot", 20, 280}, {L"edge", 20, 18}},
                 {"header:head", "9999:edge", "9999:body", "footer:foot"}},
        RuleCase{"EndNotesBelowTheBody",
                 {{Full(), 20, 100, 5}, {L"body", 20, 120, 5}, {L"[1] note", 20, 200, 4}, {L"①note", 20, 210, 4},
                  {L"注：note", 20, 220, 4}},
                 {"9999:" + kFullA, "9999:body", "note:[1] note", "note:①note", "note:注：note"}},
        RuleCase{"MarkedLineAboveTheBodyIsNoNote",
                 {{L"body", 20, 100, 5}, {L"[1] note", 20, 110, 4}, {L"body", 20, 120, 5}, {L"x", 20, 130, 5}},
                 {"9999:body", "9999:[1] note", "9999:body", "9999:x"}},
        RuleCase{"NoteAtBodyHeightIsNoNote", {{L"body", 20, 100}, {L"[2] note", 20, 200}}, {"9999:body", "9999:[2] note"}},
        RuleCase{"NothingVisibleIsSkipped", {{L"body", 20, 100}, {L"\u3000 \u00a0", 20, 150}}, {"9999:body", "skip:\u3000 \u00a0"}},
        RuleCase{"NumberedTitles",
                 {{L"第一章总则", 20, 40}, {L"一、范围", 20, 50}, {L"第2节 用语", 20, 60}, {L"（一）定义", 20, 70},
                  {L"1.1 Scope", 20, 80}, {L"1.1.2 Detail", 20, 90}, {L"1.1.1.1 Deep", 20, 100}, {L"3 apples", 20, 110}},
                 {"1*:第一章总则 | 第一章 总则", "1*:一、范围 | 一、 范围", "2*:第2节 用语 | 第2节 用语",
                  "2*:（一）定义 | （一） 定义", "2*:1.1 Scope | 1.1 Scope", "3*:1.1.2 Detail | 1.1.2 Detail",
                  "9999:1.1.1.1 Deep", "9999:3 apples"}},
        RuleCase{"TitleOfMoreThanFiftyCharacters",
                 {{L"1.2 " + std::wstring(47, L'x'), 20, 40, 3}, {L"1.2 " + std::wstring(46, L'x'), 20, 60, 3}},
                 {"9999:1.2 " + std::string(47, 'x'), "2*:1.2 " + std::string(46, 'x') + " | 1.2 " + std::string(46, 'x')}},
        RuleCase{"NumberOnlyLineTakesTheNextAsTitle",
                 {{L"第三章", 20, 40}, {L"附则", 20, 46}, {Full(), 20, 100}},
                 {"1*+:第三章附则 | 第三章 附则", "9999:" + kFullA}},
        RuleCase{"LargeUnnumberedLineIsLevelOne",
                 {{L"Overview", 20, 30, 7.5}, {Full(), 20, 100}, {L"body", 20, 110}, {L"almost", 20, 50, 7.4}},
                 {"1:Overview", "9999:almost", "9999:" + kFullA, "9999:body"}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// Text inside the grid must show up in the cells and nowhere else; "before" at 40 and "after" at
// 120 lie outside the ruled area from 60 to 80 and stay paragraphs.
TEST(LayoutTables, RuledGridIsATableAndItsTextLeavesTheParagraphs) {
    GapText::ShadowPageData page = LayoutPage({{L"before", 20, 40}, {L"A1", 22, 61}, {L"B1", 82, 61},
                                               {L"A2", 22, 71}, {L"B2", 82, 71}, {L"B2", 90, 71}, {L"after", 20, 120}});
    // Three x and three y positions bound two columns and two rows. "A1" at (22, 61) falls between
    // x 20 and 80 and y 60 and 70, which is cell (0, 0).
    zrtest::AddGrid(page, {20, 80, 140}, {60, 70, 80});
    GapText::PageParser parser(page, AllOn());
    EXPECT_EQ(zrtest::Describe(parser), (std::vector<std::string>{"9999:before", "9999:after"}));
    const GapText::CTable* t = OnlyTable(parser, 2, 2);
    // Ends the test when OnlyTable has returned null, since the lines below read through t.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCellText(0, 0).str(), L"A1");
    // Two records at x 82 and 90 share this cell, and their texts are joined in order of x with no
    // blank between them.
    EXPECT_EQ(t->GetCellText(1, 1).str(), L"B2B2");
    // Row 2 is past the last row: the answer is an empty text, just as a table index past the end
    // gives null below.
    EXPECT_TRUE(t->GetCellText(2, 0).IsEmpty());
    EXPECT_EQ(parser.GetTable(1), nullptr);
}

// n positions give n - 1 cells, so {20, 140} is one column and {60, 70, 80, 90} three rows.
struct GridCase {
    const char* name;
    std::vector<double> xs, ys;
    // Adds one more rule that crosses the first column only, which makes the grid irregular.
    bool partialRule;
    int tables;
};

class LayoutGrids : public ::testing::TestWithParam<GridCase> {};

// Each grid is analysed twice, with tables on and off, so the flag is checked on the very page
// that does or does not give a table.
TEST_P(LayoutGrids, Found) {
    const GridCase& c = GetParam();
    GapText::ShadowPageData page = LayoutPage({{L"text", 20, 30}});
    zrtest::AddGrid(page, c.xs, c.ys);
    // For the grid of the span case this runs from x 20 to 80 at y 65. It cuts the first row's
    // left cell in two and leaves the right one whole, and such a grid is not taken as a table.
    if (c.partialRule) zrtest::AddRule(page, c.xs[0], 65, c.xs[1], 65);  // a span of one cell only
    EXPECT_EQ(GapText::PageParser(page, AllOn()).TableCount(), c.tables);
    GapText::extractParamas off = AllOn();
    off.tables = false;
    EXPECT_EQ(GapText::PageParser(page, off).TableCount(), 0);
}

// A table needs at least two rows and two columns, all formed by rules that cross the whole grid;
// one column, one row or a partial rule gives none.
INSTANTIATE_TEST_SUITE_P(Table, LayoutGrids,
                         ::testing::Values(GridCase{"TwoByTwo", {20, 80, 140}, {60, 70, 80}, false, 1},
                                           GridCase{"ThreeByOne", {20, 140}, {60, 70, 80, 90}, false, 0},
                                           GridCase{"OneByThree", {20, 60, 100, 140}, {60, 70}, false, 0},
                                           GridCase{"WithASpan", {20, 80, 140}, {60, 70, 80}, true, 0}),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// Page 1 ends with a full line low on the page; page 2 starts at the left.
struct RunOnCase {
    const char* name;
    std::wstring lastText;
    // Top of page 1's last line. Text runs on only from the lowest quarter of the page: 250 lies
    // in it, 150 above it.
    double lastY;
    // Left edge of page 2's first line; 20 is level with the body, 30 is an indent that starts a
    // new paragraph.
    double nextX;
    std::wstring nextText;
    // Expected both as the mark on the first page's parser and as the one on the second page's
    // first paragraph.
    bool runsOn;
};

class LayoutRunOn : public ::testing::TestWithParam<RunOnCase> {};

// The link is stored on both sides, so both are checked: the page that runs on and the paragraph
// that carries on. The last page has nothing after it and must never be marked.
TEST_P(LayoutRunOn, AcrossPages) {
    const RunOnCase& c = GetParam();
    GapText::ShadowDocumentData doc;
    // The full line at the top sets the right extent at 170. Without it "short" would be the
    // widest text of its page and could not count as a short last line.
    doc.push_back(LayoutPage({{Full(L'y'), 20, 40}, {c.lastText, 20, c.lastY}}));
    // The full line below fixes the left edge at 20 and gives the page a body to compare with, so
    // x 30 can be seen as an indent.
    doc.push_back(LayoutPage({{c.nextText, c.nextX, 40}, {Full(L'z'), 20, 100}}));
    std::vector<GapText::PageParser*> parsers;
    // The two numbers are the first page and the count of pages. The call fills the list with
    // parsers made by new, which the test deletes.
    GapText::FixDocLayout().docmentOFDParser(doc, AllOn(), parsers, 0, 2, true, false);
    ASSERT_EQ(parsers.size(), 2u);
    EXPECT_EQ(parsers[0]->ContinuesOnNextPage(), c.runsOn);
    EXPECT_FALSE(parsers[1]->ContinuesOnNextPage());
    EXPECT_EQ(parsers[1]->GetBlock(0)->GetParagraph(0)->IsContinuation(), c.runsOn);
    for (auto* p : parsers) delete p;
}

// "RunsOn" meets every condition, and each other case changes one thing from it, so a failure
// points to a single rule.
INSTANTIATE_TEST_SUITE_P(
    Table, LayoutRunOn,
    ::testing::Values(RunOnCase{"RunsOn", Full(), 250, 20, L"rest", true},
                      RunOnCase{"EndsWithAFullStop", Full() + L".", 250, 20, L"rest", false},
                      RunOnCase{"EndsWithACjkFullStop", Full() + L"。", 250, 20, L"rest", false},
                      RunOnCase{"EndsAboveTheLowestQuarter", Full(), 150, 20, L"rest", false},
                      RunOnCase{"NextIsIndented", Full(), 250, 30, L"rest", false},
                      RunOnCase{"NextIsAHeading", Full(), 250, 20, L"1.1 Scope", false},
                      RunOnCase{"ShortLastLine", L"short", 250, 20, L"rest", false}),
    [](const ::testing::TestParamInfo<RunOnCase>& info) { return std::string(info.param.name); });

TEST(LayoutDocument, ParsersFollowThePagesOfTheRangeAndHoldCopies) {
    GapText::ShadowDocumentData doc;
    // Text and width both carry the page number (page 2 is 102 wide), so a parser can be matched
    // to its page by either.
    for (int i = 0; i < 4; ++i) doc.push_back(LayoutPage({{L"page" + std::to_wstring(i), 20, 40}}, 100 + i, 200));
    std::vector<GapText::PageParser*> parsers;
    // Starting at 1 with a count of 2 takes pages 1 and 2; the 2 is a count, not a last index.
    GapText::FixDocLayout().docmentOFDParser(doc, AllOn(), parsers, 1, 2, true, false);
    ASSERT_EQ(parsers.size(), 2u);
    // Clearing the document before any parser is read shows that the parsers depend on none of its
    // records.
    doc.clear();
    EXPECT_EQ(zrtest::Describe(*parsers[0]), std::vector<std::string>{"9999:page1"});
    EXPECT_EQ(zrtest::Describe(*parsers[1]), std::vector<std::string>{"9999:page2"});
    EXPECT_EQ(parsers[1]->Page().width, 102);
    // Clear drops the page's records as well as the blocks; the parser object remains and answers
    // with empty results.
    parsers[0]->Clear();
    EXPECT_EQ(parsers[0]->BlockCount(), 0);
    EXPECT_TRUE(parsers[0]->Page().texts.empty());
    for (auto* p : parsers) delete p;

    // A range that reaches past the document's end gives no parsers at all. The document was
    // cleared above, so five pages are asked of none.
    std::vector<GapText::PageParser*> none;
    GapText::FixDocLayout().docmentOFDParser(doc, AllOn(), none, 0, 5, true, false);
    EXPECT_TRUE(none.empty());
}

// A const document is copied from and an rvalue is taken from. Both ways must give the same
// paragraphs.
TEST(LayoutDocument, ParsersTakingThePagesMatchTheCopyingOnes) {
    GapText::ShadowDocumentData doc;
    doc.push_back(LayoutPage({{L"1.1 Scope", 20, 40}, {Full(L'y'), 20, 60}, {Full(L'z'), 20, 66}}));
    doc.push_back(LayoutPage({{Full(), 20, 250}}));
    doc.push_back(LayoutPage({{L"rest", 20, 20}}));
    // A separate deep copy, made before the pages are taken, serves as the reference for text and
    // record counts.
    const GapText::ShadowDocumentData original(doc.begin(), doc.end());
    std::vector<GapText::PageParser*> copied, taken;
    GapText::FixDocLayout().docmentOFDParser(original, AllOn(), copied, 0, 3, true, false);
    GapText::FixDocLayout().docmentOFDParser(std::move(doc), AllOn(), taken, 1, 2, true, false);
    ASSERT_EQ(taken.size(), 2u);
    // Reading doc after the move is intended: the pages of the range are emptied in place, but the
    // list keeps its length and page 0 its three records.
    EXPECT_EQ(doc.size(), 3u);
    EXPECT_EQ(doc[0].texts.size(), 3u);  // outside the range: left alone
    EXPECT_TRUE(doc[1].texts.empty());
    EXPECT_TRUE(doc[2].texts.empty());
    for (size_t i = 0; i < taken.size(); ++i) {
        // The taken range starts at page 1 while the copied one starts at 0, hence the shift by
        // one.
        EXPECT_EQ(zrtest::Describe(*taken[i]), zrtest::Describe(*copied[i + 1]));
        EXPECT_EQ(taken[i]->Page().texts.size(), original[i + 1].texts.size());
    }
    // The full line at 250 runs on to "rest", so pages taken from the document are linked as well.
    EXPECT_TRUE(taken[0]->ContinuesOnNextPage());
    for (auto* p : copied) delete p;
    for (auto* p : taken) delete p;
}

TEST(LayoutDocument, ConjointAnalysisLinksInListOrderAndClearsTheLast) {
    GapText::PageParser a(LayoutPage({{Full(), 20, 250}}), AllOn());
    // A middle page needs two lines: the one at 40 carries on from a, the one at 250 runs on into
    // c. A single line could not show both links.
    GapText::PageParser b(LayoutPage({{Full(), 20, 40}, {Full(), 20, 250}}), AllOn());
    GapText::PageParser c(LayoutPage({{L"end.", 20, 40}}), AllOn());
    GapText::FixDocLayout layout;
    // The order of the list alone decides which page follows which; the parsers were built
    // separately and belong to no document.
    layout.ConjointAnalysis({&a, &b, &c});
    EXPECT_TRUE(a.ContinuesOnNextPage());
    EXPECT_TRUE(b.ContinuesOnNextPage());
    EXPECT_FALSE(c.ContinuesOnNextPage());
    EXPECT_TRUE(c.GetBlock(0)->GetParagraph(0)->IsContinuation());
    // In the other order c runs on to nothing and the last one is cleared.
    layout.ConjointAnalysis({&c, &b});
    // A second call must undo the marks of the first. b was marked as running on and its first
    // paragraph as a continuation; now it is last, and c before it ends with a full stop high on
    // the page.
    EXPECT_FALSE(c.ContinuesOnNextPage());
    EXPECT_FALSE(b.ContinuesOnNextPage());
    EXPECT_FALSE(b.GetBlock(0)->GetParagraph(0)->IsContinuation());
    // An empty list has no last parser to clear and must simply return.
    layout.ConjointAnalysis({});
}

TEST(LayoutUnits, PointsAndMillimetresFromTheBottomEdge) {
    GapText::PageParser parser(LayoutPage({{L"ab", 20, 100, 5, 4}}, 210, 297), AllOn());
    EXPECT_NEAR(parser.Height(), 297 * 2.8346457, 1e-6);
    EXPECT_NEAR(parser.Width(), 210 * 2.8346457, 1e-6);
    const GapText::TextLayout::Paragraph* p = parser.GetBlock(0)->GetParagraph(0);
    EXPECT_NEAR(p->GetLeft(), 20, 1e-4);
    // Two characters of 4 mm from x 20 end at 28.
    EXPECT_NEAR(p->GetRight(), 28, 1e-4);
    // The line's top is 100 mm down a page of 297, so 197 from the bottom; its height of 5 puts
    // the bottom edge at 192. Top is therefore the larger number.
    EXPECT_NEAR(p->GetTop(), 197, 1e-4);
    EXPECT_NEAR(p->GetBottom(), 192, 1e-4);
    // The second character starts one advance further on, at 20 + 4 = 24 mm, or about 68.03
    // points.
    const GapText::LayoutRect box = p->GetLine(0)->CharBox(1);
    EXPECT_NEAR(box.left, 24 * 2.8346457, 1e-3);
    EXPECT_NEAR(box.top, 197 * 2.8346457, 1e-3);
    EXPECT_NEAR(box.bottom, 192 * 2.8346457, 1e-3);
    EXPECT_EQ(p->GetLine(0)->CharCode(1), uint32_t('b'));
    // Past the end, a character code is 0 and a line is null, so callers can test the answer.
    EXPECT_EQ(p->GetLine(0)->CharCode(2), 0u);
    EXPECT_EQ(p->GetLine(1), nullptr);
}

TEST(LayoutRecords, BadRecordsAreLeftOutNotTrusted) {
    GapText::ShadowPageData page;
    page.height = 297;
    auto text = std::make_unique<GapText::ShadowTextObjectData>();
    text->codes = {'a', 'b', 'c'};
    // Only "a" has a usable box: the one for "b" has a NaN edge and "c" has none. The record is
    // not dropped as a whole; its good character remains.
    text->boxes = {CCA_GRect(20, 20, 25, 25), CCA_GRect(NAN, 20, 30, 25)};  // fewer boxes than codes
    page.texts.push_back(std::move(text));
    // Null entries in the lists are passed over.
    page.texts.push_back(nullptr);
    page.paths.push_back(nullptr);
    EXPECT_EQ(zrtest::Describe(GapText::PageParser(page, AllOn())), std::vector<std::string>{"9999:a"});
    // A page with no records and no size set gives no blocks.
    EXPECT_EQ(GapText::PageParser(GapText::ShadowPageData(), AllOn()).BlockCount(), 0);
}

TEST(LayoutRecords, CopiesOfPagesAreDeep) {
    GapText::ShadowPageData page = LayoutPage({{L"x", 20, 20}});
    page.svgs.push_back(std::make_unique<GapText::ShadowSvgObjectData>());
    GapText::ShadowPageData copy(page);
    // Records are held through unique_ptr, so a copy has to clone each one. Changing the copy's
    // code must leave the page's "x" as it was.
    copy.texts[0]->codes[0] = 'y';
    EXPECT_EQ(page.texts[0]->codes[0], uint32_t('x'));
    EXPECT_EQ(copy.svgs.size(), 1u);
    EXPECT_NE(copy.svgs[0].get(), page.svgs[0].get());
}

}  // namespace

namespace {

TEST(LayoutRecords, CopiedParagraphsKeepTheirCharacters) {
    // Declared outside the inner scope so that it outlives the parser it is copied from.
    GapText::TextLayout::Paragraph copy;
    {
        // A full line and one 1 mm below it form a paragraph of two lines, so the copies are
        // tested beyond their first line.
        GapText::PageParser parser(LayoutPage({{std::wstring(30, L'a'), 20, 40}, {L"bc", 20, 46}}), AllOn());
        copy = *parser.GetBlock(0)->GetParagraph(0);
        GapText::TextLayout::Block block(*parser.GetBlock(0));
        // Block and paragraph are both read only after the parser has dropped its own data, so a
        // copy that still pointed into it would show here.
        parser.Clear();
        ASSERT_EQ(block.GetParagraph(0)->GetLinesCount(), 2);
        EXPECT_EQ(block.GetParagraph(0)->GetLine(1)->CharCode(1), uint32_t('c'));
    }
    ASSERT_EQ(copy.GetLinesCount(), 2);
    EXPECT_EQ(copy.GetLine(1)->GetText().str(), L"bc");
    EXPECT_NEAR(copy.GetLine(1)->CharBox(0).left, 20 * 2.8346457, 1e-3);
    GapText::TextLayout::Paragraph moved(std::move(copy));
    // Index 29 is the last of the first line's 30 characters; a move has to bring the characters
    // along too.
    EXPECT_EQ(moved.GetLine(0)->CharCode(29), uint32_t('a'));
}

// Every line's characters, codes with their boxes in points.
std::vector<std::string> Characters(const GapText::PageParser& parser) {
    std::vector<std::string> out;
    for (int b = 0; b < parser.BlockCount(); ++b)
        for (int i = 0; i < parser.GetBlock(b)->ParagraphCount(); ++i) {
            const GapText::TextLayout::Paragraph& p = *parser.GetBlock(b)->GetParagraph(i);
            for (int l = 0; l < p.GetLinesCount(); ++l) {
                std::string line;
                for (int c = 0; c < p.GetLine(l)->CharCount(); ++c) {
                    const GapText::LayoutRect r = p.GetLine(l)->CharBox(c);
                    // std::to_string writes six decimals, so two pages match only if their boxes
                    // agree that far. Lines are listed without their paragraphs, which Describe
                    // compares instead.
                    line += std::to_string(p.GetLine(l)->CharCode(c)) + "@" + std::to_string(r.left) + "," +
                            std::to_string(r.top) + "," + std::to_string(r.right) + "," + std::to_string(r.bottom) + " ";
                }
                out.push_back(line);
            }
        }
    return out;
}

// The same page with its text records rearranged.
struct Arrangement {
    const char* name;
    // A plain function pointer, which the named functions and a lambda without captures both fit.
    // It must return a new page, as the test still needs the one it passes in.
    GapText::ShadowPageData (*arrange)(const GapText::ShadowPageData&);
};

// Cuts each record into runs of up to seven characters: 30 become 7, 7, 7, 7 and 2. Only the size
// and the texts are carried over, which is enough for a page without paths. Each text needs as
// many boxes as codes.
GapText::ShadowPageData InPieces(const GapText::ShadowPageData& page) {
    GapText::ShadowPageData out;
    out.width = page.width;
    out.height = page.height;
    for (const auto& t : page.texts)
        for (size_t i = 0; i < t->codes.size(); i += 7) {
            auto piece = std::make_unique<GapText::ShadowTextObjectData>();
            // Keeps the last, shorter run within the record.
            const size_t end = std::min(t->codes.size(), i + 7);
            piece->codes.assign(t->codes.begin() + static_cast<long>(i), t->codes.begin() + static_cast<long>(end));
            piece->boxes.assign(t->boxes.begin() + static_cast<long>(i), t->boxes.begin() + static_cast<long>(end));
            // The matrix is what marks text as drawn at an angle, so each piece needs it;
            // otherwise the pieces of the angled record would count as upright.
            piece->ctm = t->ctm;
            out.texts.push_back(std::move(piece));
        }
    return out;
}

// Only the order of the records changes. The deep copy keeps the caller's page as it was.
GapText::ShadowPageData Reversed(const GapText::ShadowPageData& page) {
    GapText::ShadowPageData out(page);
    std::reverse(out.texts.begin(), out.texts.end());
    return out;
}

// Each record's glyphs from right to left: every glyph is where it was, but no line
// comes in order of x.
GapText::ShadowPageData Backwards(const GapText::ShadowPageData& page) {
    GapText::ShadowPageData out(page);
    for (auto& t : out.texts) {
        // Codes and boxes are parallel lists, so both are reversed; turning one alone would put
        // characters in each other's places.
        std::reverse(t->codes.begin(), t->codes.end());
        std::reverse(t->boxes.begin(), t->boxes.end());
    }
    return out;
}

// A box (20, 40, 25, 45) becomes (25, 45, 20, 40), the same area with left above right and top
// above bottom.
GapText::ShadowPageData EdgesSwapped(const GapText::ShadowPageData& page) {
    GapText::ShadowPageData out(page);
    for (auto& t : out.texts)
        for (CCA_GRect& b : t->boxes) b = CCA_GRect(b.right, b.bottom, b.left, b.top);
    return out;
}

class LayoutArrangements : public ::testing::TestWithParam<Arrangement> {};

// However a page's glyphs are given (a record a line, a line in several records,
// records out of reading order, lines from right to left, boxes with their edges
// swapped), its lines come out the same, characters and boxes alike, text at an angle
// among them included, and stay readable after the records are gone.
TEST_P(LayoutArrangements, GiveTheSameLines) {
    GapText::ShadowPageData page = LayoutPage(
        {{L"1.1 Scope", 20, 40}, {Full(L'y'), 20, 60}, {Full(L'z'), 20, 66}, {L"end", 20, 72}, {L"[1] note", 20, 250, 3}});
    auto angled = zrtest::TextRecord(zrtest::LayoutLine{L"drawn at an angle", 40, 150, 4});
    // A rotation without scaling, as 0.8 and 0.6 squared add up to 1.
    angled->ctm = CCA_Matrix(0.8f, 0.6f, -0.6f, 0.8f, 0, 0);
    // Goes between the two full lines, which belong to one paragraph, so the upright text must be
    // gathered across a foreign record.
    page.texts.insert(page.texts.begin() + 2, std::move(angled));
    GapText::PageParser reference(page, AllOn());
    GapText::PageParser parser(GetParam().arrange(page), AllOn());
    EXPECT_EQ(zrtest::Describe(parser), zrtest::Describe(reference));
    EXPECT_EQ(Characters(parser), Characters(reference));
    // Taken before Clear, so the last check reads characters that must live in the copy. Paragraph
    // 0 is the title "1.1 Scope", so paragraph 1 begins with "y".
    const GapText::TextLayout::Block copy(*parser.GetBlock(0));
    parser.Clear();
    EXPECT_EQ(copy.GetParagraph(1)->GetLine(0)->CharCode(0), uint32_t('y'));
}

INSTANTIATE_TEST_SUITE_P(Records, LayoutArrangements,
                         ::testing::Values(Arrangement{"OneRecordALine", [](const GapText::ShadowPageData& p) {
                                               return GapText::ShadowPageData(p);
                                           }},
                                           Arrangement{"InPieces", InPieces}, Arrangement{"Reversed", Reversed},
                                           Arrangement{"Backwards", Backwards},
                                           Arrangement{"EdgesSwapped", EdgesSwapped}),
                         [](const ::testing::TestParamInfo<Arrangement>& info) { return std::string(info.param.name); });

}  // namespace

// A band of columns between two rules, without rules between its rows, takes its
// rows from its text lines; rules drawn in touching pieces count as one.
TEST(LayoutTables, OneRuledBandIsRowedByItsTextLines) {
    // The texts at 61 and 68 both lie between the rules at 60 and 80, and become rows 0 and 1.
    GapText::ShadowPageData page = LayoutPage({{L"head1", 22, 61}, {L"head2", 82, 61}, {L"v1", 22, 68}, {L"v2", 82, 68},
                                               {L"after", 20, 120}});
    // The pieces meet at x 70, which is no column edge. Taken singly, neither would span the table
    // from 20 to 140.
    zrtest::AddRule(page, 20, 60, 70, 60);  // the top rule in two pieces
    zrtest::AddRule(page, 70, 60, 140, 60);
    zrtest::AddRule(page, 20, 80, 140, 80);
    for (double x : {20.0, 80.0, 140.0}) zrtest::AddRule(page, x, 60, x, 80);
    GapText::PageParser parser(page, AllOn());
    const GapText::CTable* t = OnlyTable(parser, 2, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetCellText(0, 1).str(), L"head2");
    EXPECT_EQ(t->GetCellText(1, 0).str(), L"v1");
    EXPECT_EQ(zrtest::Describe(parser), std::vector<std::string>{"9999:after"});

    // One line of text in the band makes no table.
    GapText::ShadowPageData single = LayoutPage({{L"only", 22, 61}, {L"row", 82, 61}});
    // The same columns with one band, but both texts stand at y 61 and so make a single row, fewer
    // than the two a table needs.
    zrtest::AddGrid(single, {20, 80, 140}, {60, 80});
    EXPECT_EQ(GapText::PageParser(single, AllOn()).TableCount(), 0);
}

// Text drawn at an angle forms its own lines along its baseline, in a block after
// the upright text, and never takes part in headings or continuation.
TEST(LayoutRecords, RotatedTextComesAfterTheUprightText) {
    GapText::ShadowPageData page = LayoutPage({{L"upright one", 20, 100}, {L"upright two", 20, 130}});
    auto turned = std::make_unique<GapText::ShadowTextObjectData>();
    // Sine and cosine of 45 degrees. A glyph 8 mm square turned that far has an upright bounding
    // box of about 11.3 mm, hence the 11 below.
    const float k = 0.7071f;
    for (int i = 0; i < 6; ++i) {  // glyphs up and to the right across both lines, each 8 mm
        // y falls as x grows, so the glyphs climb to the right, about 8.5 mm apart along the
        // baseline.
        const float x = 40 + 6 * i, y = 120 - 6 * i;
        turned->codes.push_back(static_cast<uint32_t>(L"SECRET"[i]));
        turned->boxes.emplace_back(x, y - 11, x + 11, y);
    }
    // The matrix turns the x axis to (k, -k), right and up with y pointing down, the same
    // direction as the steps between the boxes.
    turned->ctm = CCA_Matrix(k, -k, k, k, 0, 0);
    // Put first among the records, so coming out last is due to the angle and not to the order
    // given.
    page.texts.insert(page.texts.begin(), std::move(turned));
    GapText::PageParser parser(page, AllOn());
    ASSERT_EQ(parser.BlockCount(), 2);
    EXPECT_EQ(zrtest::Describe(parser), (std::vector<std::string>{"9999:upright one", "9999:upright two", "9999:SECRET"}));
    EXPECT_FALSE(parser.GetBlock(0)->GetParagraph(0)->IsRotated());
    EXPECT_TRUE(parser.GetBlock(1)->GetParagraph(0)->IsRotated());
}

namespace {

// The text without blanks takes every line's characters but the blanks, whatever the
// characters are; the paragraph's boxes are its lines' boxes in order.
struct NoBlankCase {
    std::wstring first, second;
    std::string expected;
};
class LayoutNoBlank : public ::testing::TestWithParam<NoBlankCase> {};

TEST_P(LayoutNoBlank, TextAndBoxes) {
    const NoBlankCase& c = GetParam();
    // The first text fills its line, so the second, 1 mm below, joins it in one paragraph.
    GapText::PageParser parser(LayoutPage({{c.first, 20, 40}, {c.second, 20, 46}}), AllOn());
    ASSERT_EQ(parser.BlockCount(), 1);
    const GapText::TextLayout::Paragraph* p = parser.GetBlock(0)->GetParagraph(0);
    ASSERT_EQ(p->GetLinesCount(), 2);
    EXPECT_EQ(p->GetTextANoBlank().str(), c.expected);
    // The caller provides the room: CharBoxes fills one box for each character of all the lines,
    // blanks included, though the text above leaves them out.
    std::vector<GapText::LayoutRect> boxes(p->CharCount());
    p->CharBoxes(boxes.data());
    size_t k = 0;
    for (int l = 0; l < p->GetLinesCount(); ++l)
        for (int i = 0; i < p->GetLine(l)->CharCount(); ++i, ++k) {
            const GapText::LayoutRect a = p->GetLine(l)->CharBox(i);
            EXPECT_EQ(std::vector<double>({a.left, a.top, a.right, a.bottom}),
                      std::vector<double>({boxes[k].left, boxes[k].top, boxes[k].right, boxes[k].bottom}));
        }
    // The paragraph's count is exactly the sum of its lines; the blank put between joined lines
    // has no box and is not counted.
    EXPECT_EQ(k, boxes.size());
}

// Dropped are the blank, tab, U+00A0, U+3000 and the zero character. An unpaired surrogate is kept
// as U+FFFD, bytes EF BF BD. U+3001 is E3 80 81 against E3 80 80 for U+3000, so a comparison of
// leading bytes alone would lose it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutNoBlank,
    ::testing::Values(NoBlankCase{std::wstring(30, L'a'), L"b c\td", std::string(30, 'a') + "bcd"},
                      NoBlankCase{std::wstring(30, L'\x4E2D'), L"\x6587\x3000\x5B57", [] {
                                      std::string s;
                                      for (int i = 0; i < 30; ++i) s += "\xE4\xB8\xAD";
                                      return s + "\xE6\x96\x87\xE5\xAD\x97";
                                  }()},
                      NoBlankCase{std::wstring(30, L'x'), std::wstring(L"a\xA0") + wchar_t(0xD800) + L"b",
                                  std::string(30, 'x') + "a\xEF\xBF\xBD" "b"},
                      // Characters encoded like the blanks but for their last bytes stay.
                      NoBlankCase{std::wstring(30, L'y'), std::wstring(L"\xA1\x3001\x80\x3040 \x3000") + L'\0' + L"z\x3000",
                                  std::string(30, 'y') + "\xC2\xA1\xE3\x80\x81\xC2\x80\xE3\x81\x80z"}));

}  // namespace
