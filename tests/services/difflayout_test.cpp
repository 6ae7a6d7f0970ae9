// The layout pass of a comparison over text pages built on the layout library.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextDocument.h"
#include "services/DocDiff.h"

using zrtest::KitLine;
using zrtest::KitPage;
using zrtest::KitTextPage;

namespace {

// 40 full lines down to the bottom of the page; the last one ends with `end`.
KitPage Body(const std::wstring& end) {
    KitPage page(40, KitLine{std::wstring(30, L'x'), true});
    page.back().text += end;
    return page;
}

class DiffLayoutPass : public ::testing::Test {
protected:
    zrtest::FakeJournal journal;
    KitTextPage a{Body(L""), 0, &journal, true};
    KitTextPage b{Body(L""), 1, &journal, true};
    KitTextPage c{Body(L"."), 2, &journal, true};
    KitTextPage plain{Body(L""), 3, &journal, false};
};

TEST_F(DiffLayoutPass, ParsersAreAnalysedTogetherInListOrder) {
    AnalyseTextPagesForDiff({&a, &c});
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"LayoutParser(0)", "LayoutParser(2)"}));
    EXPECT_TRUE(a.parser->ContinuesOnNextPage());
    EXPECT_TRUE(c.parser->GetBlock(0)->GetParagraph(0)->IsContinuation());
    EXPECT_FALSE(c.parser->ContinuesOnNextPage());

    AnalyseTextPagesForDiff({&c, &a});
    EXPECT_FALSE(c.parser->ContinuesOnNextPage());  // it ends with a full stop
    EXPECT_FALSE(a.parser->ContinuesOnNextPage());  // the last of the list
}

TEST_F(DiffLayoutPass, APageNotBuiltOnTheLayoutLeavesAllUnanalysed) {
    AnalyseTextPagesForDiff({&a, &b, &plain, &c});
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"LayoutParser(0)", "LayoutParser(1)", "LayoutParser(3)"}));
    EXPECT_FALSE(a.parser->ContinuesOnNextPage());
    EXPECT_FALSE(b.parser->ContinuesOnNextPage());
    EXPECT_FALSE(b.parser->GetBlock(0)->GetParagraph(0)->IsContinuation());
}

TEST_F(DiffLayoutPass, EmptyListAndNullPages) {
    AnalyseTextPagesForDiff({&a, &b});
    ASSERT_TRUE(a.parser->ContinuesOnNextPage());
    journal.Clear();
    // The empty list asks no page for its parser, and the last analysis stands.
    AnalyseTextPagesForDiff({});
    EXPECT_TRUE(journal.Lines().empty());
    EXPECT_TRUE(a.parser->ContinuesOnNextPage());
    EXPECT_TRUE(b.parser->GetBlock(0)->GetParagraph(0)->IsContinuation());

    // A null page ends the pass before the pages after it are asked; nothing is analysed.
    KitTextPage fresh{Body(L""), 4, &journal, true};
    AnalyseTextPagesForDiff({&fresh, nullptr, &b});
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"LayoutParser(4)"}));
    EXPECT_FALSE(fresh.parser->ContinuesOnNextPage());
}

TEST_F(DiffLayoutPass, OnePageAloneRunsOnToNothing) {
    AnalyseTextPagesForDiff({&a, &b});
    ASSERT_TRUE(a.parser->ContinuesOnNextPage());
    AnalyseTextPagesForDiff({&a});
    EXPECT_FALSE(a.parser->ContinuesOnNextPage());
}

}  // namespace
