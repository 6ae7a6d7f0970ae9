// Document comparison on fake documents of text: the preparation (loads, layout
// passes, closes, cancel, failures), paragraphs from line flags, and the
// comparison step's difference records.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DiffPairs.h"
#include "RecordingMonitor.h"
#include "TextDocument.h"
#include "services/DocDiff.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/ZRDocDiffResult.h"
#include "zrutility/ZRJson.h"

using zrtest::KitLine;
using zrtest::KitPage;
using zrtest::TextDocument;

namespace {

// These tests compare in-memory documents whose pages, lines and paragraph flags are built from
// strings, and turn the difference records into short texts for comparison. Most go through
// DiffDocument, which prepares this document, then the other one, and then compares them. Others
// call PrepareDiffSide alone to look at its page handling and arrays, or pass two prepared sides
// to CompareDiffSides. A journal shared with the fake documents shows which pages were loaded,
// laid out and closed. Results are replaced when a comparison finishes and left alone when it is
// refused or cancelled.
std::string Describe(const ZRDocDiffResult& r) {
    return "T" + std::to_string(r.Type) + " G" + std::to_string(r.Group) + " D" + std::to_string(r.Document) + " p" +
           std::to_string(r.PageIndex) + " l" + std::to_string(r.Line) + " c" + std::to_string(r.Column) + " P" +
           std::to_string(r.Paragraph) + " s" + std::to_string(r.Start) + " n" + std::to_string(r.Count);
}

std::vector<std::string> Describe(const CCA_ArrayTemplate<ZRDocDiffResult>& results) {
    std::vector<std::string> out;
    for (const ZRDocDiffResult& r : results) out.push_back(Describe(r));
    return out;
}

// Pages of one paragraph per line; "\n" inside a text splits lines of one paragraph.
std::vector<KitPage> Pages(const std::vector<std::vector<std::wstring>>& pages) {
    std::vector<KitPage> out;
    for (const auto& page : pages) {
        KitPage p;
        for (const std::wstring& paragraph : page) {
            size_t from = 0;
            while (true) {
                const size_t nl = paragraph.find(L'\n', from);
                // "abc\n" gives one line that goes on, without an empty line after it. The first
                // line of the next page then continues the paragraph. An empty string still gives
                // one empty line, because the position is 0 there.
                if (nl == std::wstring::npos && from > 0 && from == paragraph.size()) break;  // a trailing "\n"
                // The flag says that the paragraph goes on after this line, and it is set where
                // the text was cut at a line break.
                p.push_back(KitLine{paragraph.substr(from, nl == std::wstring::npos ? std::wstring::npos : nl - from),
                                    nl != std::wstring::npos});
                if (nl == std::wstring::npos) break;
                from = nl + 1;
            }
        }
        out.push_back(std::move(p));
    }
    return out;
}

ZRSharedPtr<const ZRJson> Options(const char* json) {
    // A null text stands for a call without options, which gives an empty pointer and so the
    // default behaviour.
    return json ? ZRSharedPtr<const ZRJson>(ZRJsonFactory::Parse(json)) : ZRSharedPtr<const ZRJson>();
}

int LoadedPages(const zrtest::FakeJournal& journal) {
    int loaded = 0;
    for (const std::string& line : journal.Lines()) {
        // Matching with rfind at position 0 tests for a prefix. A load counts up and the
        // destruction of a page counts down, so 0 means that as many pages were closed as loaded.
        if (line.rfind("_LoadPage(", 0) == 0) ++loaded;
        if (line.rfind("~FakePage(", 0) == 0) --loaded;
    }
    return loaded;
}

ZRDocDiffResult Garbage() {
    ZRDocDiffResult r;
    // This type marks a record that was in the array before the call. It shows whether the call
    // replaced the results or left them alone.
    r.Type = 99;
    return r;
}

struct CompareCase {
    const char* name;
    // The comparison is called on self, which is document 0 in the records, and other is document
    // 1.
    std::vector<std::vector<std::wstring>> self, other;
    const char* options;
    // An empty list means that the two texts count as equal.
    std::vector<std::string> expected;
};

class DiffComparison : public ::testing::TestWithParam<CompareCase> {};

TEST_P(DiffComparison, Records) {
    const CompareCase& c = GetParam();
    TextDocument a(Pages(c.self)), b(Pages(c.other));
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    // The leftover record must be gone after a finished comparison, even when no difference is
    // found.
    results.Add(Garbage());
    ASSERT_EQ(a.doc.DiffDocument(&b.doc, results, Options(c.options), nullptr), ZRDocDiffResult_Done);
    EXPECT_EQ(Describe(results), c.expected);
}

// Case counts unless this option turns it off, and punctuation is ignored unless the next one
// makes it count. White space is ignored in both settings.
const char kCaseInsensitive[] = R"({"CaseSensitive":false})";
const char kPunctuationCounts[] = R"({"IgnorePunctuation":false})";

INSTANTIATE_TEST_SUITE_P(
    Table, DiffComparison,
    ::testing::Values(
        CompareCase{"Equal", {{L"Hello world", L"second"}}, {{L"Hello world", L"second"}}, nullptr, {}},
        CompareCase{"TwoEmptyDocuments", {}, {}, nullptr, {}},
        CompareCase{"EmptyAgainstText", {}, {{L"ab"}}, nullptr, {"T2 G0 D1 p0 l0 c0 P0 s0 n2"}},
        CompareCase{"CaseCounts", {{L"Hello"}}, {{L"hello"}}, nullptr,
                    {"T3 G0 D0 p0 l0 c0 P0 s0 n1", "T3 G0 D1 p0 l0 c0 P0 s0 n1"}},
        CompareCase{"CaseIgnored", {{L"Hello ÄBC"}}, {{L"hello äbc"}}, kCaseInsensitive, {}},
        CompareCase{"PunctuationIgnored", {{L"Hello, world！"}}, {{L"Hello world"}}, nullptr, {}},
        CompareCase{"PunctuationCounts", {{L"Hello, world"}}, {{L"Hello world"}}, kPunctuationCounts,
                    {"T1 G0 D0 p0 l0 c5 P0 s5 n1"}},
        CompareCase{"CjkPunctuationCounts", {{L"你好，世界"}}, {{L"你好世界"}}, kPunctuationCounts,
                    {"T1 G0 D0 p0 l0 c2 P0 s2 n1"}},
        CompareCase{"WhiteSpaceIgnored", {{L"Hello  world\u3000!"}}, {{L"Helloworld\u00a0!"}}, kPunctuationCounts, {}},
        CompareCase{"InsertAtStart", {{L"abc"}}, {{L"Xabc"}}, nullptr, {"T2 G0 D1 p0 l0 c0 P0 s0 n1"}},
        CompareCase{"InsertInTheMiddle", {{L"abc"}}, {{L"abXc"}}, nullptr, {"T2 G0 D1 p0 l0 c2 P0 s2 n1"}},
        CompareCase{"InsertAtEnd", {{L"abc"}}, {{L"abcX"}}, nullptr, {"T2 G0 D1 p0 l0 c3 P0 s3 n1"}},
        CompareCase{"DeleteAtStart", {{L"Xabc"}}, {{L"abc"}}, nullptr, {"T1 G0 D0 p0 l0 c0 P0 s0 n1"}},
        CompareCase{"DeleteAtEnd", {{L"abcX"}}, {{L"abc"}}, nullptr, {"T1 G0 D0 p0 l0 c3 P0 s3 n1"}},
        CompareCase{"ChangeInTheMiddle", {{L"ab cd ef"}}, {{L"ab cX ef"}}, nullptr,
                    {"T3 G0 D0 p0 l0 c4 P0 s4 n1", "T3 G0 D1 p0 l0 c4 P0 s4 n1"}},
        CompareCase{"ChangeAtStartAndEnd", {{L"xbcdy"}}, {{L"XbcdY"}}, nullptr,
                    {"T3 G0 D0 p0 l0 c0 P0 s0 n1", "T3 G0 D1 p0 l0 c0 P0 s0 n1", "T3 G1 D0 p0 l0 c4 P0 s4 n1",
                     "T3 G1 D1 p0 l0 c4 P0 s4 n1"}},
        CompareCase{"OverTwoLines", {{L"abcdef\nghijkl"}}, {{L"abcdXX\nYYijkl"}}, nullptr,
                    {"T3 G0 D0 p0 l0 c4 P0 s4 n2", "T3 G0 D0 p0 l1 c0 P0 s6 n2", "T3 G0 D1 p0 l0 c4 P0 s4 n2",
                     "T3 G0 D1 p0 l1 c0 P0 s6 n2"}},
        CompareCase{"OverAPageBreak", {{L"one", L"abc\n"}, {L"def"}}, {{L"one", L"abX\n"}, {L"Yef"}}, nullptr,
                    {"T3 G0 D0 p0 l1 c2 P1 s5 n1", "T3 G0 D0 p1 l0 c0 P1 s6 n1", "T3 G0 D1 p0 l1 c2 P1 s5 n1",
                     "T3 G0 D1 p1 l0 c0 P1 s6 n1"}},
        // Codes kept in 8-bit units on one side, in 16 or 32 on the other.
        CompareCase{"SameTextInUnitsOfDifferentWidths", {{L"abc"}}, {{L"abc", L"\U00020000"}}, nullptr,
                    {"T2 G0 D1 p0 l1 c0 P1 s3 n1"}},
        CompareCase{"ChangeInUnitsOfDifferentWidths", {{L"x\u4e2dy", L"same"}}, {{L"xy", L"same"}}, nullptr,
                    {"T1 G0 D0 p0 l0 c1 P0 s1 n1"}},
        CompareCase{"ParagraphOnOneSideOnly", {{L"first", L"second", L"third"}}, {{L"first", L"third"}}, nullptr,
                    {"T1 G0 D0 p0 l1 c0 P1 s5 n6"}},
        CompareCase{"ParagraphAddedOnTheOtherSide", {{L"first", L"third"}}, {{L"first", L"second", L"third"}},
                    nullptr, {"T2 G0 D1 p0 l1 c0 P1 s5 n6"}},
        CompareCase{"IgnoredCharactersAtTheEndsLeftOut", {{L"x (ab) y"}}, {{L"x (cd) y"}}, nullptr,
                    {"T3 G0 D0 p0 l0 c3 P0 s3 n2", "T3 G0 D1 p0 l0 c3 P0 s3 n2"}},
        CompareCase{"IdenticalLastParagraphStaysMatched", {{L"x", L"l"}}, {{L"x", L"l ", L"e", L"l"}}, nullptr,
                    {"T2 G0 D1 p0 l1 c0 P1 s1 n1", "T2 G0 D1 p0 l2 c0 P2 s3 n1"}},
        CompareCase{"CompareTypeChangesNothing", {{L"abc"}}, {{L"abc"}}, R"({"CompareType":3})", {}},
        CompareCase{"OptionsThatAreNoObject", {{L"a,b"}}, {{L"ab"}}, "[1]", {}}),
    [](const ::testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST(DiffCodeArray, KeepsEveryCodeWhileItWidens) {
    // The first two codes fit in 8 bits, 0x4E2D needs 16 and 0x1F600 needs 32, so the array widens
    // twice. The small codes, the zero and 0xFFFF that follow must still come back unchanged from
    // wider units.
    const std::vector<uint32_t> codes = {'a', 0xE9, 0x4E2D, 'b', 0x1F600, 0, 0xFFFF};
    ZRDiffCodeArray array;
    for (size_t n = 0; n < codes.size(); ++n) {
        array.push_back(codes[n]);
        ASSERT_EQ(array.size(), n + 1);
        // The earlier codes are read again after each addition, because widening has to carry them
        // over.
        for (size_t i = 0; i <= n; ++i) EXPECT_EQ(array[i], codes[i]) << n << " " << i;
    }
    array.clear();
    EXPECT_EQ(array.size(), 0u);
    array.push_back(0x100);  // straight to 16-bit units
    EXPECT_EQ(array[0], 0x100u);
}

// Blocks of every size are whole and writable to their end; those of 1 MB and more
// start on a huge-page boundary; a vector keeps its elements as it grows past that.
TEST(DiffAllocate, BlocksOnBothSidesOfTheHugePageSize) {
    constexpr size_t kMB = size_t{1} << 20;
    // The sizes cover an empty block, both sides of the 1 MB limit, and a large one that is no
    // round number. Even 0 bytes must give a block that can be freed.
    for (const size_t bytes : {size_t{0}, size_t{1}, kMB - 1, kMB, 5 * kMB + 3}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(ZRDiffAllocate(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes >= kMB) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (2 * kMB), 0u);
        }
        for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<unsigned char>(i);
        // For 0 bytes, bytes - 1 would wrap round to the largest size and read far outside the
        // block.
        if (bytes > 0) {
            EXPECT_EQ(block[bytes - 1], static_cast<unsigned char>(bytes - 1));
        }
        ZRDiffFree(block);
    }
    // Rounding this size up to any boundary would wrap to a small number. The answer must be null,
    // not a block that is too short.
    EXPECT_EQ(ZRDiffAllocate(SIZE_MAX - 1), nullptr);
    ZRDiffVector<uint32_t> grown;
    // These are 786432 elements, or 3 MB, so the growing vector moves from small blocks to the
    // aligned ones on the way.
    for (uint32_t i = 0; i < (3 << 20) / sizeof(uint32_t); ++i) grown.push_back(i * 7);
    // A step of 4093 samples the whole range with 193 checks instead of reading all elements.
    for (uint32_t i = 0; i < grown.size(); i += 4093) ASSERT_EQ(grown[i], i * 7);
}

TEST(DiffComparisonRects, RecordRectIsTheUnionOfItsCharacters) {
    TextDocument a(Pages({{L"abcdef"}})), b(Pages({{L"abXYef"}}));
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_Done);
    ASSERT_EQ(results.GetSize(), 2);
    // The first record covers "cd" in this document, two characters, so the rectangle has to span
    // both.
    EXPECT_EQ(results[0].Rect, CCA_GRect(30, 40, 40, 45));
    EXPECT_EQ(results[1].Reserved, 0);
}

TEST(DiffComparisonRuns, UnrelatedTextsAreOneChangeWithoutBlowingUp) {
    // The pages have 40 lines of 50 letters and form one paragraph each, and the last argument
    // differs, so the texts differ. Without a bound, a letter-by-letter search through texts this
    // unlike would become very slow.
    TextDocument a(zrtest::KitPages(3, 40, 50, 40, 1)), b(zrtest::KitPages(3, 40, 50, 40, 2));
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_Done);
    ASSERT_EQ(results.GetSize(), 2 * 3 * 40);  // one record per line on each side
    for (const ZRDocDiffResult& r : results) {
        // The whole text is one difference, so the records of all 240 lines share group 0.
        EXPECT_EQ(r.Group, 0);
        EXPECT_EQ(r.Type, ZRDocDiffType_Changed);
    }
}

// Long runs of letters beyond ASCII (bytes and wider units): a copy with one letter of
// every line changed shares its text and gives records of a few letters; unrelated
// lines are whole changes.
TEST(DiffComparisonRuns, LongRunsBeyondAsciiAreJudgedByTheirText) {
    struct Alphabet {
        wchar_t first;
        unsigned letters;
    };
    // The three alphabets go from ASCII, through letters above 0x7F that still fit in a byte (0xE0
    // to 0xF6), to codes that need 16 bits.
    for (const Alphabet alphabet : {Alphabet{L'a', 26}, Alphabet{0xE0, 23}, Alphabet{0x4E00, 400}}) {
        SCOPED_TRACE(static_cast<unsigned>(alphabet.first));
        unsigned long long state = 12345;
        const auto next = [&] {
            // A fixed start value makes each run the same. The generator wraps at 64 bits, and the
            // high bits are used because the low bits of such a generator repeat after a short
            // period.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<unsigned>(state >> 33);
        };
        const auto letter = [&] { return static_cast<wchar_t>(alphabet.first + next() % alphabet.letters); };
        std::vector<KitPage> self(5), edited(5), unrelated(5);
        for (int page = 0; page < 5; ++page)
            for (int line = 0; line < 40; ++line) {
                std::wstring text(50, L' '), other(50, L' ');
                for (wchar_t& c : text) c = letter();
                for (wchar_t& c : other) c = letter();
                std::wstring changed = text;
                wchar_t& c = changed[next() % 50];
                // The step to the next letter wraps at the end of the alphabet, so the new letter
                // is sure to differ: in a to z, z becomes a.
                c = static_cast<wchar_t>(alphabet.first + (c - alphabet.first + 1) % alphabet.letters);
                self[page].push_back(KitLine{text, false});
                edited[page].push_back(KitLine{changed, false});
                unrelated[page].push_back(KitLine{other, false});
            }
        TextDocument a(self), b(edited), c(unrelated);
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        ASSERT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_Done);
        // There are 5 * 40 = 200 lines with one changed letter each, which gives at least one
        // record per line on both sides.
        EXPECT_GE(results.GetSize(), 2 * 200);
        EXPECT_LE(results.GetSize(), 2 * 210);  // edits close across a line break join
        for (const ZRDocDiffResult& r : results) EXPECT_LE(r.Count, 3) << Describe(r);
        ASSERT_EQ(a.doc.DiffDocument(&c.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_Done);
        // The array still held the records of the first comparison. The exact count shows that
        // they were replaced and not added to.
        EXPECT_EQ(results.GetSize(), 2 * 200);
        for (const ZRDocDiffResult& r : results) EXPECT_EQ(r.Count, 50) << Describe(r);
    }
}

TEST(DiffComparisonRuns, ScatteredEditsInALargeDocument) {
    std::vector<KitPage> pages = zrtest::KitPages(20, 40, 50, 5, 7);
    std::vector<KitPage> edited = pages;
    // The three edits are a replaced letter, an inserted one and a deleted one, each far from the
    // others, so they become three groups. With the option below, punctuation counts, and '#' in
    // place of a letter is a change on both sides.
    edited[3][7].text[10] = L'#';
    edited[11][0].text.insert(0, L"Z");
    edited[19][39].text.erase(49);
    TextDocument a(pages), b(edited);
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(a.doc.DiffDocument(&b.doc, results, Options(R"({"IgnorePunctuation":false})"), nullptr),
              ZRDocDiffResult_Done);
    EXPECT_EQ(Describe(results), (std::vector<std::string>{
                                     "T3 G0 D0 p3 l7 c10 P25 s" + std::to_string((3 * 40 + 7) * 50 + 10) + " n1",
                                     "T3 G0 D1 p3 l7 c10 P25 s" + std::to_string((3 * 40 + 7) * 50 + 10) + " n1",
                                     "T2 G1 D1 p11 l0 c0 P88 s" + std::to_string(11 * 40 * 50) + " n1",
                                     "T1 G2 D0 p19 l39 c49 P159 s" + std::to_string(20 * 40 * 50 - 1) + " n1"}));
}

// Lines of one paragraph each, `perPage` a page.
std::vector<KitPage> LinePages(const std::vector<std::wstring>& lines, int perPage = 40) {
    std::vector<std::string> narrow;
    // Each wide character is cut down to a char, so only ASCII lines may be passed in.
    for (const std::wstring& l : lines) narrow.emplace_back(l.begin(), l.end());
    return zrtest::LinePages(narrow, perPage);
}

std::vector<std::wstring> RandomLines(int count, unsigned seed) {
    // Only one half of the pair is used. A test that needs two unlike sets of lines calls this
    // with two seeds.
    const zrtest::LinePair pair = zrtest::UnrelatedLines(count, seed);
    std::vector<std::wstring> out;
    for (const std::string& l : pair.self) out.emplace_back(l.begin(), l.end());
    return out;
}

CCA_ArrayTemplate<ZRDocDiffResult> Compare(const std::vector<std::wstring>& self, const std::vector<std::wstring>& other) {
    TextDocument a(LinePages(self)), b(LinePages(other));
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    // A fatal assertion cannot be used in a function that returns a value, so a failure is noted
    // here and the caller still gets the array.
    EXPECT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_Done);
    return results;
}

// The (document, paragraph) of every record, with one line a paragraph.
std::set<std::pair<int, int>> Lines(const CCA_ArrayTemplate<ZRDocDiffResult>& results) {
    // Several records for one line become a single entry, so the tests that use this check the
    // number of records separately.
    std::set<std::pair<int, int>> out;
    for (const ZRDocDiffResult& r : results) out.emplace(r.Document, r.Paragraph);
    return out;
}

TEST(DiffComparisonRuns, ManyEditsPastTheSearchBoundReportOnlyTheChangedLines) {
    const std::vector<std::wstring> self = RandomLines(3000, 3);
    std::vector<std::wstring> other = self;
    std::set<std::pair<int, int>> expected;
    for (int i = 0; i < 3000; i += 2) {  // 1500 changed lines, 3000 edits of paragraphs
        // The changed column moves along with the line number, so that the columns can be checked
        // against the paragraph numbers below. Changing letters in place keeps the paragraph
        // numbers the same on both sides.
        wchar_t& c = other[static_cast<size_t>(i)][static_cast<size_t>(i % 50)];
        c = static_cast<wchar_t>(L'a' + (c - L'a' + 1) % 26);
        expected.emplace(0, i);
        expected.emplace(1, i);
    }
    const CCA_ArrayTemplate<ZRDocDiffResult> results = Compare(self, other);
    // Each of the 1500 changed lines gives a record on both sides.
    EXPECT_EQ(results.GetSize(), 3000);
    EXPECT_EQ(Lines(results), expected);
    for (const ZRDocDiffResult& r : results) {
        EXPECT_EQ(r.Count, 1);
        EXPECT_EQ(r.Column, r.Paragraph % 50);
    }
}

TEST(DiffComparisonRuns, RepeatedParagraphsPastTheSearchBoundStillAlign) {
    // Every paragraph occurs on both sides, so that the search itself runs past its bound.
    const std::wstring words[] = {L"alpha", L"beta", L"gamma"};
    std::vector<std::wstring> self, other;
    unsigned state = 7;
    const auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    int edits = 0;
    for (int i = 0; i < 6000; ++i) {
        self.push_back(words[next() % 3]);
        // Out of eight cases, 0 replaces the word, which is a deletion and an insertion, 1 adds a
        // word after it, and the other six copy it. A replacement may draw the same word again, so
        // the number of edits is an upper estimate.
        const unsigned r = next() % 8;
        if (r != 0) other.push_back(self.back());
        if (r <= 1) other.push_back(words[next() % 3]), ++edits;
        edits += r == 0;
    }
    // This checks the test data itself: with fewer edits the search would end within its bound and
    // the test would show nothing.
    ASSERT_GT(edits, 2 * kMaxDiffEdits);
    const CCA_ArrayTemplate<ZRDocDiffResult> results = Compare(self, other);
    // The best answer is not required here, only one in proportion to the edits. The upper limit
    // catches a search that gives up and reports the texts as wholly different, the lower one
    // catches missing differences.
    EXPECT_LE(results.GetSize(), edits * 3 / 2);
    EXPECT_GT(results.GetSize(), edits / 2);
}

TEST(DiffComparisonRuns, BlockMovedFarAway) {
    const std::vector<std::wstring> self = RandomLines(2000, 5);
    // The first 100 lines move to the end, so the other 1900 keep their order and should stay
    // matched.
    std::vector<std::wstring> other(self.begin() + 100, self.end());
    other.insert(other.end(), self.begin(), self.begin() + 100);
    const CCA_ArrayTemplate<ZRDocDiffResult> results = Compare(self, other);
    std::set<std::pair<int, int>> expected;
    // The moved lines are paragraphs 0 to 99 in this document and 1900 to 1999 in the other.
    for (int i = 0; i < 100; ++i) expected.emplace(0, i), expected.emplace(1, 1900 + i);
    EXPECT_EQ(results.GetSize(), 200);
    EXPECT_EQ(Lines(results), expected);
    // A move has no type of its own. It appears as text missing in one place and added in another,
    // not as a change.
    for (const ZRDocDiffResult& r : results) EXPECT_EQ(r.Type, r.Document == 0 ? ZRDocDiffType_OnlyThis : ZRDocDiffType_OnlyOther);
}

TEST(DiffComparisonRuns, LongRunOfInsertedParagraphsIsOneDifference) {
    const std::vector<std::wstring> self = RandomLines(1000, 8), inserted = RandomLines(1500, 9);
    std::vector<std::wstring> other = self;
    // The inserted lines take the paragraph numbers 400 to 1899 of the other document, and the
    // lines after them move down by 1500.
    other.insert(other.begin() + 400, inserted.begin(), inserted.end());
    const CCA_ArrayTemplate<ZRDocDiffResult> results = Compare(self, other);
    ASSERT_EQ(results.GetSize(), 1500);
    for (int k = 0; k < 1500; ++k) {
        const ZRDocDiffResult& r = results[k];
        EXPECT_EQ(Describe(r), "T2 G0 D1 p" + std::to_string((400 + k) / 40) + " l" + std::to_string((400 + k) % 40) +
                                   " c0 P" + std::to_string(400 + k) + " s" + std::to_string((400 + k) * 50) + " n50");
    }
}

TEST(DiffComparisonRuns, LargeUnrelatedDocumentsAreChangedOnBothSides) {
    const zrtest::LinePair pair = zrtest::UnrelatedLines(20000, 4);
    TextDocument a(zrtest::LinePages(pair.self)), b(zrtest::LinePages(pair.other));
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ASSERT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_Done);
    // No line is shared, so each of the 20000 lines gives one whole-line record on both sides.
    ASSERT_EQ(results.GetSize(), 2 * 20000);
    for (const ZRDocDiffResult& r : results) {
        EXPECT_EQ(r.Type, ZRDocDiffType_Changed);
        EXPECT_EQ(r.Count, 50);
    }
}

// Against Debian's diff on the same lines: at most 1.05 records for each of its
// "<" and ">" lines.
TEST(DiffComparisonQuality, RecordsAgainstDebianDiff) {
    for (int lines : {1000, 10000, 100000})
        for (int perMille : {1, 10, 100}) {
            SCOPED_TRACE(std::to_string(lines) + " lines, " + std::to_string(perMille) + " per mille");
            // The seed is the sum of the two numbers, which differs for the nine combinations, and
            // a failing one can be run again with the same lines.
            const zrtest::LinePair pair = zrtest::EditedLines(lines, perMille, static_cast<unsigned>(lines + perMille));
            zrtest::TempDir dir;
            const zrtest::DiffFiles files(dir, pair);
            const long reference = zrtest::DiffChangedLines(files.self, files.other);
            // A negative count means that the tool could not be used. The skip leaves the whole
            // test, not just this round.
            if (reference < 0) GTEST_SKIP() << "diff is not installed";
            // The sides are declared outside the block and the documents inside it, so the
            // documents are gone when the comparison runs. A prepared side must therefore hold
            // what the comparison reads, without pointing back into its document.
            ZRDiffSide a, b;
            {
                TextDocument self(zrtest::LinePages(pair.self)), other(zrtest::LinePages(pair.other));
                ASSERT_EQ(PrepareDiffSide(&self.doc, nullptr, a), 0);
                ASSERT_EQ(PrepareDiffSide(&other.doc, nullptr, b), 0);
            }
            CCA_ArrayTemplate<ZRDocDiffResult> results;
            CompareDiffSides(a, b, ZRDiffOptions(), results);
            // With a reference of 0 the limit below would be 0 too, and the comparison would say
            // nothing about quality.
            EXPECT_GT(reference, 0);
            // The division rounds down, so small counts get no slack: 10 reference lines allow 10
            // records, 40 allow 42.
            EXPECT_LE(results.GetSize(), reference * 105 / 100);
        }
}

// ---- preparation

class DiffPreparation : public ::testing::Test {
protected:
    // The fake documents write to this until they are destroyed. As a member of the fixture it
    // outlives the documents made inside a test.
    zrtest::FakeJournal journal;
};

TEST_F(DiffPreparation, NullOtherAfterThisOneWasPrepared) {
    TextDocument a(Pages({{L"abc"}}), &journal);
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    results.Add(Garbage());
    EXPECT_EQ(a.doc.DiffDocument(nullptr, results, Options(nullptr), nullptr), ZRDocDiffResult_NoDocument);
    // This document is prepared before the null is noticed, so its page has been loaded. The next
    // check makes sure that the early return did not leave it open.
    EXPECT_TRUE(journal.Has("_LoadPage(0)"));
    EXPECT_EQ(LoadedPages(journal), 0);
    ASSERT_EQ(results.GetSize(), 1);
    EXPECT_EQ(results[0].Type, 99);
}

TEST_F(DiffPreparation, ParseFailureLoadsNoPage) {
    // Only the first document writes to the journal, so a load of page 0 found there would be its
    // own.
    TextDocument a(Pages({{L"abc"}}), &journal), b(Pages({{L"abc"}}));
    a.doc.parseResult = false;
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    results.Add(Garbage());
    EXPECT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_NoDocument);
    EXPECT_FALSE(journal.Has("_LoadPage(0)"));
    EXPECT_EQ(results.GetSize(), 1);

    // Now the other document is the one that cannot be parsed. The answer is the same as for a
    // null document, and the old record is again left in place.
    TextDocument c(Pages({{L"abc"}})), d(Pages({{L"abc"}}), &journal);
    d.doc.parseResult = false;
    EXPECT_EQ(c.doc.DiffDocument(&d.doc, results, Options(nullptr), nullptr), ZRDocDiffResult_NoDocument);
    EXPECT_EQ(results.GetSize(), 1);
}

TEST_F(DiffPreparation, CancelAtTheFirstOrAMiddleCharacter) {
    // The question is asked once per character, so 1 cancels before anything is read, and 7 falls
    // on the second letter of the second line, while the first page is still open.
    for (int cancelAt : {1, 7, 18}) {  // 18: in the other document
        SCOPED_TRACE(cancelAt);
        // The journal is shared by the rounds and has to start empty for the count of open pages.
        journal.Clear();
        TextDocument a(Pages({{L"abcde", L"fghij"}, {L"klmno"}, {L"pqrst"}}), &journal),
            b(Pages({{L"abcde"}, {L"x"}}), &journal);
        zrtest::RecordingMonitor monitor;
        monitor.cancelAt = cancelAt;
        CCA_ArrayTemplate<ZRDocDiffResult> results;
        results.Add(Garbage());
        EXPECT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), &monitor), ZRDocDiffResult_Cancelled);
        // The first yes ends the work: no further question is asked, and the open pages are closed
        // on the way out.
        EXPECT_EQ(monitor.cancelQuestions, cancelAt);
        EXPECT_EQ(LoadedPages(journal), 0);
        EXPECT_EQ(results.GetSize(), 1);
    }
}

TEST_F(DiffPreparation, CancelQuestionBeforeEveryCharacter) {
    TextDocument a(Pages({{L"ab c", L"d"}})), b(Pages({{L"xy"}}));
    zrtest::RecordingMonitor monitor;
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    EXPECT_EQ(a.doc.DiffDocument(&b.doc, results, Options(nullptr), &monitor), ZRDocDiffResult_Done);
    // The space in "ab c" is asked about too, although it is ignored in the comparison: 4 + 1
    // characters here and 2 in the other document. The comparison step adds no questions.
    EXPECT_EQ(monitor.cancelQuestions, 5 + 2);
}

struct OrderCase {
    const char* name;
    std::vector<std::vector<std::wstring>> pages;  // an empty page has no lines
    // These pages have lines but give no text page, so they must be passed over like the empty
    // ones.
    std::set<int> withoutTextPage;
    std::vector<std::string> journal;
};

class DiffPreparationOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DiffPreparationOrder, LoadsAnalysesAndCloses) {
    zrtest::FakeJournal journal;
    TextDocument a(Pages(GetParam().pages), &journal, true);
    a.withoutTextPage = GetParam().withoutTextPage;
    // Parsing comes before the journal is cleared, so what it writes stays out of the expected
    // steps.
    a.doc.ParseDocument();
    journal.Clear();
    ZRDiffSide side;
    ASSERT_EQ(PrepareDiffSide(&a.doc, nullptr, side), 0);
    std::vector<std::string> steps;
    // The journal has other lines as well. Only the loads, the layout passes and the closes are
    // kept, in the order in which they happened.
    for (const std::string& line : journal.Lines())
        if (line.rfind("_LoadPage", 0) == 0 || line.rfind("LayoutParser", 0) == 0 || line.rfind("~FakePage", 0) == 0)
            steps.push_back(line);
    EXPECT_EQ(steps, GetParam().journal);
}

// A page with text stays open until the next one with text is loaded, then both get a layout pass
// and the earlier one is closed. Pages without usable text are closed at once and do not count as
// the next one. The last page gets a pass of its own before it closes. In the second case, pages 0
// and 2 are therefore open together, page 1 is closed between them, and page 2 is laid out twice.
INSTANTIATE_TEST_SUITE_P(
    Table, DiffPreparationOrder,
    ::testing::Values(
        OrderCase{"OnePage", {{L"a"}}, {}, {"_LoadPage(0)", "LayoutParser(0)", "~FakePage(0)"}},
        OrderCase{"TwoPagesWithSkippedOnesBetween",
                  {{L"a"}, {}, {L"b"}, {L"c"}},
                  {3},
                  {"_LoadPage(0)", "_LoadPage(1)", "~FakePage(1)", "_LoadPage(2)", "LayoutParser(0)", "LayoutParser(2)",
                   "~FakePage(0)", "_LoadPage(3)", "~FakePage(3)", "LayoutParser(2)", "~FakePage(2)"}},
        OrderCase{"ThreePages",
                  {{}, {L"a"}, {L"b"}, {}, {L"c"}},
                  {},
                  {"_LoadPage(0)", "~FakePage(0)", "_LoadPage(1)", "_LoadPage(2)", "LayoutParser(1)", "LayoutParser(2)",
                   "~FakePage(1)", "_LoadPage(3)", "~FakePage(3)", "_LoadPage(4)", "LayoutParser(2)", "LayoutParser(4)",
                   "~FakePage(2)", "LayoutParser(4)", "~FakePage(4)"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(DiffPreparation, ParagraphsFollowTheLineFlags) {
    // The flag joins a line to the next one, even over a page break: a and b form the first
    // paragraph, c, d and e the second, and f stands alone.
    std::vector<KitPage> pages = {{{L"a", true}, {L"b", false}, {L"c", true}}, {{L"d", true}, {L"e", false}},
                                  {{L"f", false}}};
    TextDocument a(pages);
    ZRDiffSide side;
    ASSERT_EQ(PrepareDiffSide(&a.doc, nullptr, side), 0);
    ASSERT_EQ(side.paragraphs.GetSize(), 3);
    EXPECT_EQ(side.paragraphs[0]->lines.size(), 2u);
    EXPECT_EQ(side.paragraphs[1]->lines.size(), 3u);  // across the page break
    EXPECT_EQ(side.paragraphs[2]->lines.size(), 1u);
    EXPECT_EQ(side.lines[3]->pageIndex, 1);
    EXPECT_EQ(side.lines[3]->lineOnPage, 0);
    EXPECT_EQ(side.lines[3]->firstChar, 3);
    EXPECT_EQ(side.lines[3]->chars.size(), 1u);
    EXPECT_EQ(side.lines[3]->flag, 0);
    // The flat per-line and per-paragraph arrays agree with the records.
    ASSERT_EQ(side.linePlaces.size(), side.lines.size());
    EXPECT_EQ(side.linePlaces[3].pageIndex, 1);
    EXPECT_EQ(side.linePlaces[4].lineOnPage, 1);
    // The flat entry points into the characters of the line record and does not copy them.
    // Changing the size of that record's array later could leave the pointer dangling.
    EXPECT_EQ(side.linePlaces[3].chars, side.lines[3]->chars.data());
    EXPECT_EQ(side.lineChar, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(side.paragraphLine, (std::vector<int32_t>{0, 2, 5, 6}));
    // The numbers match those of the line offsets only because each line here has a single
    // character.
    EXPECT_EQ(side.paragraphChar, (std::vector<int32_t>{0, 2, 5, 6}));
    EXPECT_EQ(side.codes.size(), 6u);
    EXPECT_EQ(side.paragraphHash.size(), 3u);
    EXPECT_EQ(side.paragraphCodes, (std::vector<uint8_t>{ZRDiffCodes_Lower, ZRDiffCodes_Lower, ZRDiffCodes_Lower}));
}

TEST_F(DiffPreparation, LastLineStillGoingOnMakesALastParagraph) {
    // The last line says that its paragraph goes on, but no line follows. The end of the document
    // has to close the paragraph, or both lines would be lost.
    TextDocument a({{{L"a", true}, {L"b", true}}});
    ZRDiffSide side;
    ASSERT_EQ(PrepareDiffSide(&a.doc, nullptr, side), 0);
    ASSERT_EQ(side.paragraphs.GetSize(), 1);
    EXPECT_EQ(side.paragraphs[0]->lines.size(), 2u);
}

TEST_F(DiffPreparation, UnpreparedTextPagesArePreparedAndFailuresSkipped) {
    TextDocument a(Pages({{L"abc"}, {L"def"}}), &journal);
    // The text pages start out unprepared, so the preparation has to do that step itself before it
    // can read their lines.
    a.prepared = false;
    ZRDiffSide side;
    ASSERT_EQ(PrepareDiffSide(&a.doc, nullptr, side), 0);
    EXPECT_EQ(side.lines.size(), 2u);

    TextDocument b(Pages({{L"abc"}, {L"def"}}), &journal);
    b.prepared = false;
    // A text page that cannot be prepared is no error for the whole document. The call still
    // returns 0, and the side just has no lines from that page.
    b.prepareResult = false;
    // Both documents write to the same journal, so the lines of the first one are dropped before
    // the second is prepared.
    journal.Clear();
    ZRDiffSide none;
    ASSERT_EQ(PrepareDiffSide(&b.doc, nullptr, none), 0);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(LoadedPages(journal), 0);
    // The failure on the first page does not end the loop: the second page was loaded as well, and
    // closed again.
    EXPECT_TRUE(journal.Has("~FakePage(1)"));
}

}  // namespace
