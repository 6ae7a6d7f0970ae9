#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DocumentContext.h"
#include "FakeModel.h"
#include "model/Document_Private.h"
#include "zrofdapi/ZRApiCtxConditionGetData.h"

using namespace zrtest;

namespace {

typedef JUDGE_DATA J;

// A text page of scripted lines that counts its deletions.
class CountedTextPage : public FakeTextPage {
public:
    explicit CountedTextPage(int* deleted) : m_deleted(deleted) {}
    ~CountedTextPage() override { ++*m_deleted; }

private:
    int* m_deleted;
};

// A document whose pages hold blocks of scripted lines; counts the text pages
// built and deleted per page.
class ScriptedDocument {
public:
    typedef std::vector<std::vector<FakeTextLine>> Blocks;

    explicit ScriptedDocument(std::vector<Blocks> pageBlocks) : pages(std::move(pageBlocks)) {
        doc.pageCount = static_cast<int>(pages.size());
        doc.pageFactory = [this](FakeDocument& d, int index) -> IG_Page* {
            auto* page = new FakePage(&d, index, &journal);
            page->textPageFactory = [this, index](const TextpageParseParam&) -> IG_TextPage* {
                ++built[index];
                auto* tp = new CountedTextPage(&deleted);
                tp->blocks = pages[static_cast<size_t>(index)];
                tp->prepared = false;
                return tp;
            };
            return page;
        };
        doc.searchFactory = [this]() -> IG_TextSearch* {
            if (!withSearch) return nullptr;
            auto* s = new FakeTextSearch;
            s->hits = hits;
            return s;
        };
        doc.ParseDocument();
    }

    // Every page closed again after a borrow.
    bool NoPageLoaded() {
        Document_Private* p = doc.PrivateData();
        for (int i = 0; i < p->m_pageTable.GetSize(); ++i)
            if (p->m_pageTable[i]) return false;
        return true;
    }

    std::vector<Blocks> pages;
    std::vector<IG_TextSearchHit> hits;
    bool withSearch = true;
    std::map<int, int> built;
    int deleted = 0;
    FakeJournal journal;
    FakeDocument doc{nullptr, 0, 0, 1, &journal};
};

std::vector<ScriptedDocument::Blocks> OneLinePerPage(int pages) {
    std::vector<ScriptedDocument::Blocks> out;
    for (int i = 0; i < pages; ++i)
        out.push_back({{FakeTextLine(L"P" + std::to_wstring(i), CCA_GRect(10, 10, 30, 20))}});
    return out;
}

std::vector<int> PagesOf(const OFD_OfficalData& data) {
    std::vector<int> out;
    for (const auto& line : data.lines) out.push_back(line.pageIndex);
    return out;
}

std::vector<std::wstring> TextsOf(const OFD_OfficalData& data) {
    std::vector<std::wstring> out;
    for (const auto& line : data.lines) out.push_back(line.text.str());
    return out;
}

// ---- one condition on one line

// The line " Total:12,5" in (10, 20, 65, 30); its first non-blank character 'T'
// has Ints[1] 7 and Bytes {3, 1, 0, 2}.
class JudgeFixture {
public:
    JudgeFixture() : document({{{Line()}}}) {}
    static FakeTextLine Line() {
        FakeTextLine line(L" Total:12,5", CCA_GRect(10, 20, 65, 30));
        IG_TextChar& t = line.chars[1];
        t.Ints[1] = 7;
        t.Bytes[0] = 3;
        t.Bytes[1] = 1;
        t.Bytes[2] = 0;
        t.Bytes[3] = 2;
        return line;
    }
    bool Matches(const JUDGE_DATA& judge) {
        DocumentContext ctx(&document.doc);
        ZRApiCtxConditionGetData search(&ctx);
        std::vector<FEATURE_JUDGE_DATA> features(1);
        features[0].judges = {judge};
        OFD_OfficalData result;
        return search.GetTextDataFromVJudgeData(features, &result, true);
    }
    ScriptedDocument document;
};

struct JudgeCase {
    std::string name;
    JUDGE_DATA judge;
    bool expected;
};

// Each numeric code with each comparison, the condition's value set so that the
// observed value lies just below, at and just above it.
std::vector<JudgeCase> NumericCases() {
    struct Observed {
        int code;
        double value;
        int valueType;
    } const observed[] = {
        {J::kLeft, 10, J::kDouble},   {J::kTop, 20, J::kDouble},      {J::kRight, 65, J::kDouble},
        {J::kBottom, 30, J::kDouble}, {J::kHeight, 10, J::kDouble},   {J::kCharInt, 7, J::kUnsigned},
        {J::kCharByte, 3, J::kInt},   {J::kCharFlag1, 1, J::kUnsigned}, {J::kCharFlag2, 0, J::kUnsigned},
        {J::kCharFlag3, 2, J::kUnsigned}, {J::kTextBytes, 10, J::kInt},
    };
    // below, at, above
    const struct {
        int op;
        bool expected[3];
    } ops[] = {
        {J::kGreater, {false, false, true}},       {J::kLess, {true, false, false}},
        {J::kEqual, {false, true, false}},         {J::kGreaterOrEqual, {false, true, true}},
        {J::kLessOrEqual, {true, true, false}},
    };
    const char* where[] = {"Below", "At", "Above"};
    std::vector<JudgeCase> out;
    for (const auto& o : observed) {
        const bool isDouble = o.valueType == J::kDouble;
        const double step = isDouble ? 1e-3 : 1;
        for (const auto& op : ops)
            for (int w = 0; w < 3; ++w) {
                if (!isDouble && o.value == 0 && w == 2) continue;  // no unsigned below 0
                const double value = o.value - step * (w - 1);       // observed - value = step * (w - 1)
                JUDGE_DATA j = isDouble ? J::Double(o.code, op.op, value)
                               : o.valueType == J::kInt ? J::Int(o.code, op.op, static_cast<int>(value))
                                                        : J::Unsigned(o.code, op.op, static_cast<unsigned>(value));
                out.push_back({"Code" + std::to_string(o.code) + "Op" + std::to_string(op.op) + where[w], j,
                               op.expected[w]});
            }
        if (!isDouble) {
            JUDGE_DATA ne = o.valueType == J::kInt ? J::Int(o.code, J::kNotEqual, static_cast<int>(o.value))
                                                   : J::Unsigned(o.code, J::kNotEqual, static_cast<unsigned>(o.value));
            out.push_back({"Code" + std::to_string(o.code) + "NotEqualAt", ne, false});
            JUDGE_DATA ne2 = ne;
            ne2.intValue += 1;
            ne2.secondIntValue += 1;
            out.push_back({"Code" + std::to_string(o.code) + "NotEqualOther", ne2, true});
        }
    }
    return out;
}

std::vector<JudgeCase> TextCases() {
    return {
        {"WideEqualReplaced", J::Wide(J::kText, J::kEqual, L" Total\uFF1A12\uFF0C5"), true},
        {"WideEqualPlainGetsTheReplacements", J::Wide(J::kText, J::kEqual, L" Total:12,5"), true},
        {"WideEqualOther", J::Wide(J::kText, J::kEqual, L" Total:12"), false},
        {"WideContains", J::Wide(J::kText, J::kContains, L"Total"), true},
        {"WideContainsMissing", J::Wide(J::kText, J::kContains, L"Sum"), false},
        {"WideNotContains", J::Wide(J::kText, J::kNotContains, L"Sum"), true},
        {"WideNotContainsPresent", J::Wide(J::kText, J::kNotContains, L"Total"), false},
        {"WideAllCharsIn", J::Wide(J::kText, J::kAllCharsIn, L"5\uFF0C21\uFF1Alato T"), true},
        {"WideAllCharsInMissingOne", J::Wide(J::kText, J::kAllCharsIn, L" Tot\uFF1A12\uFF0C5"), false},
        {"NarrowEqual", J::Narrow(J::kText, J::kEqual, " Total:12,5"), true},
        {"NarrowContains", J::Narrow(J::kText, J::kContains, "al:1"), true},
        {"NarrowNotContains", J::Narrow(J::kText, J::kNotContains, "al:1"), false},
        // Not UTF-8: the value converts to nothing and matches no line.
        {"NarrowNotUtf8Contains", J::Narrow(J::kText, J::kContains, "\xff\xfe"), false},
        {"NarrowCutUtf8Contains", J::Narrow(J::kText, J::kContains, "Total\xc3"), false},
        {"NarrowEmptyContains", J::Narrow(J::kText, J::kContains, ""), true},
        {"WideGreaterIsNoTextOperator", J::Wide(J::kText, J::kGreater, L"A"), false},
        {"NumberAgainstText", J::Double(J::kText, J::kEqual, 0), false},
        {"TextAgainstNumber", J::Wide(J::kLeft, J::kEqual, L"10"), false},
        {"DoubleNotEqualIsNoOperator", J::Double(J::kLeft, J::kNotEqual, 3), false},
        {"UnknownCode", J::Int(57, J::kEqual, 0), false},
        {"UnknownValueType", [] { JUDGE_DATA j = J::Int(J::kLeft, J::kEqual, 10); j.valueType = 6; return j; }(),
         false},
    };
}

void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

class JudgeTableTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTableTest, LineMatchesAsTheConditionSays) {
    JudgeFixture f;
    EXPECT_EQ(f.Matches(GetParam().judge), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Numbers, JudgeTableTest, ::testing::ValuesIn(NumericCases()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Texts, JudgeTableTest, ::testing::ValuesIn(TextCases()),
                         [](const auto& info) { return info.param.name; });

TEST(ConditionSearchTest, ResultRecordCarriesTextBoxPageAndFirstCharacter) {
    JudgeFixture f;
    DocumentContext ctx(&f.document.doc);
    ZRApiCtxConditionGetData search(&ctx);
    std::vector<FEATURE_JUDGE_DATA> features(1);
    features[0].judges = {J::Wide(J::kText, J::kContains, L"Total")};
    OFD_OfficalData result;
    ASSERT_TRUE(search.GetTextDataFromVJudgeData(features, &result, true));
    ASSERT_EQ(result.lines.size(), 1u);
    const ConditionLineResult& r = result.lines[0];
    EXPECT_EQ(r.text.str(), L" Total\uFF1A12\uFF0C5");
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 65);
    EXPECT_EQ(r.bottom, 30);
    EXPECT_EQ(r.pageIndex, 0);
    EXPECT_EQ(r.firstChar.Unicode, 32u);  // the line's first character, blank or not
    EXPECT_TRUE(result.found);
    EXPECT_FALSE(search.GetTextDataFromVJudgeData(features, nullptr, true));
}

// ---- page selection

struct PageCase {
    std::string name;
    std::vector<JUDGE_DATA> pageJudges;
    bool ascending;
    std::vector<int> pages;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageSelectionTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageSelectionTest, PagesInTheOrderAsked) {
    ScriptedDocument document(OneLinePerPage(5));
    DocumentContext ctx(&document.doc);
    ZRApiCtxConditionGetData search(&ctx);
    std::vector<FEATURE_JUDGE_DATA> features(1);
    features[0].judges = GetParam().pageJudges;
    features[0].judges.push_back(J::Wide(J::kText, J::kContains, L"P"));
    OFD_OfficalData result;
    search.GetTextDataFromVJudgeData(features, &result, GetParam().ascending);
    EXPECT_EQ(PagesOf(result), GetParam().pages);
    EXPECT_EQ(result.found, !GetParam().pages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageSelectionTest,
    ::testing::Values(
        PageCase{"AllAscending", {}, true, {0, 1, 2, 3, 4}},
        PageCase{"RangeAscending", {J::Int(J::kPage, 14, 3), J::Int(J::kPage, 15, 1)}, true, {1, 2, 3}},
        PageCase{"RangeDescending", {J::Int(J::kPage, 14, 3), J::Int(J::kPage, 15, 1)}, false, {3, 2, 1}},
        PageCase{"GreaterLess", {J::Int(J::kPage, 11, 0), J::Int(J::kPage, 12, 3)}, true, {1, 2}},
        PageCase{"Excluding", {J::Int(J::kPage, 19, 2), J::Int(J::kPage, 19, 4)}, true, {0, 1, 3}},
        PageCase{"EqualBeyondEnd", {J::Int(J::kPage, 13, 7)}, true, {}},
        PageCase{"EqualNegative", {J::Int(J::kPage, 13, -1)}, true, {}},
        PageCase{"FromBeyondEndClamps", {J::Int(J::kPage, 14, 9)}, true, {4}},
        PageCase{"BelowFirstClamps", {J::Int(J::kPage, 12, 0)}, true, {0}},
        PageCase{"GreaterBeyondEndClamps", {J::Int(J::kPage, 11, 1000)}, true, {4}},
        PageCase{"GreaterThanIntMax", {J::Int(J::kPage, 11, INT_MAX)}, true, {4}},
        PageCase{"LessThanIntMin", {J::Int(J::kPage, 12, INT_MIN)}, true, {0}},
        PageCase{"IntMinToIntMax", {J::Int(J::kPage, 14, INT_MIN), J::Int(J::kPage, 15, INT_MAX)}, true,
                 {0, 1, 2, 3, 4}}),
    [](const auto& info) { return info.param.name; });

TEST(ConditionSearchTest, StopAtFirstEndsAfterTheFirstLineOfItsOwnFeature) {
    const CCA_GRect box(10, 10, 30, 20);
    ScriptedDocument document({{{FakeTextLine(L"A0", box), FakeTextLine(L"B0", box)}},
                               {{FakeTextLine(L"B1", box), FakeTextLine(L"B1x", box)}},
                               {{FakeTextLine(L"B2", box)}}});
    DocumentContext ctx(&document.doc);
    ZRApiCtxConditionGetData search(&ctx);
    std::vector<FEATURE_JUDGE_DATA> features(2);
    features[0].judges = {J::Wide(J::kText, J::kContains, L"A")};
    features[1].judges = {J::Int(J::kPage, J::kGreaterOrEqual, 1), J::Int(J::kStopAtFirst, 0, 0),
                          J::Wide(J::kText, J::kContains, L"B")};
    OFD_OfficalData result;
    ASSERT_TRUE(search.GetTextDataFromVJudgeData(features, &result, true));
    EXPECT_EQ(TextsOf(result), (std::vector<std::wstring>{L"A0", L"B1"}));

    // The found flag goes with the list: a second run starts clear.
    features.erase(features.begin());
    features[0].judges[2] = J::Wide(J::kText, J::kContains, L"none");
    EXPECT_FALSE(search.GetTextDataFromVJudgeData(features, &result, true));
    EXPECT_FALSE(result.found);
    EXPECT_TRUE(result.lines.empty());
}

TEST(ConditionSearchTest, BlankOnlyAndEmptyLinesNeverMatchALineTest) {
    const CCA_GRect box(10, 10, 30, 20);
    FakeTextLine empty;
    empty.box = box;
    ScriptedDocument document({{{FakeTextLine(L"   ", box), empty, FakeTextLine(L" x", box)}}});
    DocumentContext ctx(&document.doc);
    ZRApiCtxConditionGetData search(&ctx);
    std::vector<FEATURE_JUDGE_DATA> features(1);
    features[0].judges = {J::Wide(J::kText, J::kNotContains, L"y")};
    OFD_OfficalData result;
    ASSERT_TRUE(search.GetTextDataFromVJudgeData(features, &result, true));
    EXPECT_EQ(TextsOf(result), std::vector<std::wstring>{L" x"});
    // Without a line test the empty line still has no first character to report.
    features[0].judges = {J::Int(J::kPage, J::kEqual, 0)};
    ASSERT_TRUE(search.GetTextDataFromVJudgeData(features, &result, true));
    EXPECT_EQ(TextsOf(result), (std::vector<std::wstring>{L"   ", L" x"}));
}

// ---- lookups

// Page 0: "Name:Bob" at top 40 in the first block, "Name:Alice" at top 20 and
// "Amount:" in the second; page 1: "Name:Carl".
class LookupTest : public ::testing::Test {
protected:
    LookupTest()
        : document({{{FakeTextLine(L"Name:Bob", CCA_GRect(100, 40, 140, 50))},
                     {FakeTextLine(L"Name:Alice", CCA_GRect(20, 20, 70, 30)),
                      FakeTextLine(L"Amount:", CCA_GRect(20, 60, 55, 70))}},
                    {{FakeTextLine(L"Name:Carl", CCA_GRect(20, 20, 65, 30))}}}),
          ctx(&document.doc) {}

    bool Lookup(const std::wstring& key, const char* options, std::string& out) {
        ZRApiCtxConditionGetData search(&ctx);
        CCA_String text("unset");
        const bool found =
            search.GetVInfoByWstring(CCA_WString(key), text,
                                   options ? ZRSharedPtr<const ZRJson>(ZRJsonFactory::Parse(options)) : ZRSharedPtr<const ZRJson>());
        out = text.c_str();
        return found;
    }

    ScriptedDocument document;
    DocumentContext ctx;
};

TEST_F(LookupTest, SmallerTopWinsAndTheKeyIsCut) {
    std::string out;
    EXPECT_TRUE(Lookup(L"Name:", nullptr, out));
    EXPECT_EQ(out, "Alice");
    EXPECT_TRUE(Lookup(L"Name:", R"({"DelKey": false})", out));
    EXPECT_EQ(out, "Name\xEF\xBC\x9A" "Alice");
    EXPECT_TRUE(Lookup(L"Name:", R"({"PageIndex": 1})", out));
    EXPECT_EQ(out, "Carl");
}

TEST_F(LookupTest, MinLeftAloneKeepsLinesFarRight) {
    std::string out;
    EXPECT_TRUE(Lookup(L"Name", R"({"MinLeft": 50})", out));
    EXPECT_EQ(out, "\xEF\xBC\x9A" "Bob");
    // A line exactly at the bound takes part.
    EXPECT_TRUE(Lookup(L"Name", R"({"MinTop": 40, "MaxRight": 140, "MaxBottom": 50})", out));
    EXPECT_EQ(out, "\xEF\xBC\x9A" "Bob");
}

TEST_F(LookupTest, KeyAtTheEndGivesEmptyTextAndNoMatchGivesFalse) {
    std::string out;
    EXPECT_TRUE(Lookup(L"Amount:", nullptr, out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Lookup(L"Total", nullptr, out));
    EXPECT_FALSE(Lookup(L"Name", R"({"MinLeft": 150})", out));
}

TEST_F(LookupTest, TextByRectInBothForms) {
    ZRApiCtxConditionGetData search(&ctx);
    // A line's own box holds it.
    OFD_OfficalData result;
    EXPECT_TRUE(search.GetTextByRect(CCA_GRect(20, 20, 70, 30), 0, &result));
    EXPECT_EQ(TextsOf(result), std::vector<std::wstring>{L"Name\uFF1AAlice"});
    EXPECT_TRUE(search.GetTextByRect(CCA_GRect(0, 0, 200, 100), 0, &result));
    EXPECT_EQ(result.lines.size(), 3u);
    EXPECT_FALSE(search.GetTextByRect(CCA_GRect(21, 20, 70, 30), 0, &result));
    EXPECT_FALSE(search.GetTextByRect(CCA_GRect(0, 0, 200, 100), 2, &result));

    EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 200, 35), 0).c_str()), "Name:Alice");
    EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 200, 35), 1).c_str()), "Name:Carl");
    EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 200, 35), 5).c_str()), "");
    EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 200, 35), -1).c_str()), "");
}

// A unit that is no character (a lone surrogate from a plugin's text) becomes
// U+FFFD; the rest of the line's text stays.
TEST(ConditionSearchTest, LoneSurrogateBecomesAReplacementCharacter) {
    const std::wstring line = std::wstring(L"Name:Dan") + wchar_t(0xD800) + L"x";
    ScriptedDocument document({{{FakeTextLine(line, CCA_GRect(20, 20, 70, 30))}}});
    DocumentContext ctx(&document.doc);
    ZRApiCtxConditionGetData search(&ctx);
    EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 200, 35), 0).c_str()), "Name:Dan\xEF\xBF\xBDx");
    CCA_String out;
    ASSERT_TRUE(search.GetVInfoByWstring(CCA_WString(L"Name:"), out, ZRSharedPtr<const ZRJson>()));
    EXPECT_EQ(std::string(out.c_str()), "Dan\xEF\xBF\xBDx");
    // UTF-8 bytes of the line without blanks: "Name:Dan" 8, U+FFFD 3, "x" 1.
    OFD_OfficalData result;
    std::vector<FEATURE_JUDGE_DATA> features(1);
    features[0].judges = {J::Int(J::kTextBytes, J::kEqual, 12)};
    ASSERT_TRUE(search.GetTextDataFromVJudgeData(features, &result, true));
    EXPECT_EQ(result.lines.size(), 1u);
}

TEST_F(LookupTest, TextPagesBuiltOncePerPageAndDeletedOnce) {
    {
        ZRApiCtxConditionGetData search(&ctx);
        OFD_OfficalData result;
        for (int i = 0; i < 3; ++i) {
            search.GetTextByRect(CCA_GRect(0, 0, 200, 100), 0, &result);
            search.GetTextByRect(CCA_GRect(0, 0, 200, 100), 1);
        }
        EXPECT_EQ(document.built, (std::map<int, int>{{0, 1}, {1, 1}}));
        EXPECT_EQ(document.deleted, 0);
        EXPECT_TRUE(document.NoPageLoaded());
    }
    EXPECT_EQ(document.deleted, 2);
    // The pages no longer hold them: closing the document deletes nothing more.
    document.doc.CloseAllPage();
    EXPECT_EQ(document.deleted, 2);
}

TEST_F(LookupTest, CopyWorksOnTheSameContextAfterTheOriginalIsGone) {
    auto original = std::make_unique<ZRApiCtxConditionGetData>(&ctx);
    CCA_String before = original->GetTextByRect(CCA_GRect(0, 0, 200, 35), 0);
    ZRApiCtxConditionGetData copy(*original);
    ZRApiCtxConditionGetData assigned(nullptr);
    assigned = *original;
    original.reset();
    EXPECT_EQ(copy.Context(), &ctx);
    EXPECT_EQ(assigned.Context(), &ctx);
    EXPECT_EQ(std::string(copy.GetTextByRect(CCA_GRect(0, 0, 200, 35), 0).c_str()), before.c_str());
    EXPECT_EQ(std::string(assigned.GetTextByRect(CCA_GRect(0, 0, 200, 35), 0).c_str()), before.c_str());
    ZRApiCtxConditionGetData& self = assigned;
    assigned = self;
    EXPECT_EQ(std::string(assigned.GetTextByRect(CCA_GRect(0, 0, 200, 35), 0).c_str()), before.c_str());
}

TEST(ConditionSearchTest, NoContextOrNoDocumentFindsNothing) {
    ProcessLog().Clear();
    DocumentContext empty(nullptr);
    for (IZRApiContext* c : {static_cast<IZRApiContext*>(nullptr), static_cast<IZRApiContext*>(&empty)}) {
        ZRApiCtxConditionGetData search(c);
        std::vector<FEATURE_JUDGE_DATA> features(1);
        OFD_OfficalData result;
        EXPECT_FALSE(search.GetTextDataFromVJudgeData(features, &result, true));
        EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 10, 10), 0).c_str()), "");
        EXPECT_FALSE(search.GetTextByRect(CCA_GRect(0, 0, 10, 10), 0, &result));
        CCA_String out;
        EXPECT_FALSE(search.GetVInfoByWstring(L"x", out, ZRSharedPtr<const ZRJson>()));
        CCA_GRect box;
        EXPECT_FALSE(search.SearchDataStrGRect(L"x", box, CCA_GRect(0, 0, 10, 10), 0));
    }
    EXPECT_EQ(ProcessLog().Count(Level::Error,
                                 "IZRApiCtxConditionGetData::InitParam the docment is null false.400"),
              2);
}

// ---- box of a string

class SearchBoxTest : public ::testing::Test {
protected:
    static IG_TextSearchHit Hit(int page, std::vector<CCA_GRect> boxes) {
        IG_TextSearchHit hit;
        hit.PageIndex = page;
        for (const auto& b : boxes) hit.CharBoxes.Add(b);
        return hit;
    }
    SearchBoxTest() : document(OneLinePerPage(2)), ctx(&document.doc) {
        document.hits = {Hit(0, {CCA_GRect(10, 10, 15, 20), CCA_GRect(15, 8, 20, 18)}),
                         Hit(0, {CCA_GRect(50, 50, 55, 60)}), Hit(1, {CCA_GRect(0, 0, 5, 5)})};
    }
    ScriptedDocument document;
    DocumentContext ctx;
};

TEST_F(SearchBoxTest, FirstUnionInsideTheArea) {
    ZRApiCtxConditionGetData search(&ctx);
    CCA_GRect box;
    EXPECT_TRUE(search.SearchDataStrGRect(L"ab", box, CCA_GRect(0, 0, 100, 100), 0));
    EXPECT_EQ(box, CCA_GRect(10, 8, 20, 20));
    EXPECT_TRUE(search.SearchDataStrGRect(L"ab", box, CCA_GRect(40, 40, 100, 100), 0));
    EXPECT_EQ(box, CCA_GRect(50, 50, 55, 60));
    box = CCA_GRect(1, 1, 2, 2);
    EXPECT_FALSE(search.SearchDataStrGRect(L"ab", box, CCA_GRect(0, 0, 15, 100), 0));
    EXPECT_EQ(box, CCA_GRect(1, 1, 2, 2));
    EXPECT_TRUE(search.SearchDataStrGRect(L"ab", box, CCA_GRect(0, 0, 5, 5), 1));
}

TEST_F(SearchBoxTest, WithoutASearchObjectLogsAndAnswersFalse) {
    document.withSearch = false;
    ProcessLog().Clear();
    ZRApiCtxConditionGetData search(&ctx);
    EXPECT_TRUE(ProcessLog().HasText("IZRApiCtxConditionGetData::InitParam the create search error.389"));
    CCA_GRect box;
    EXPECT_FALSE(search.SearchDataStrGRect(L"ab", box, CCA_GRect(0, 0, 100, 100), 0));
    EXPECT_TRUE(ProcessLog().HasText("OFDInvoice::SearchInvoiceStrGRect get search error linenum.760"));
    // The lines are still searched.
    EXPECT_EQ(std::string(search.GetTextByRect(CCA_GRect(0, 0, 100, 100), 0).c_str()), "P0");
}

}  // namespace
