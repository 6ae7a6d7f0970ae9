// Fake documents of text for comparisons: each page's text page holds one block
// of the given lines (6 mm apart, characters 5 mm wide from x = 20). A line marked
// `continues` goes on in the paragraph's next line.
//
// With `layout`, each text page is built on the layout library: LayoutParser()
// answers a parser of its lines and writes "LayoutParser(<page>)" to the journal.
//
// A document builds each page's lines at the page's first load and gives them to
// every text page of that page, so that loading a page again costs next to nothing.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "FixDocLayout/FixDocLayout.h"

namespace zrtest {

struct KitLine {
    std::wstring text;
    bool continues = false;
};
typedef std::vector<KitLine> KitPage;

// The lines of a kit page as one block of a text page.
typedef std::vector<FakeTextLine> KitBlock;
std::shared_ptr<const KitBlock> KitBlockOf(const KitPage& lines);

// A text page of one block of kit lines (held apart from FakeTextPage::blocks).
class KitTextPage : public FakeTextPage {
public:
    KitTextPage(const KitPage& lines, int page, FakeJournal* journal, bool layout);
    KitTextPage(std::shared_ptr<const KitBlock> block, const KitPage& lines, int page, FakeJournal* journal,
                bool layout);
    int BlockCount() const override { return m_block->empty() ? 0 : 1; }
    int LineCount(int block) const override;
    const IG_TextLine* Line(int block, int line) const override;
    GapText::PageParser* LayoutParser() override;

    std::unique_ptr<GapText::PageParser> parser;

private:
    std::shared_ptr<const KitBlock> m_block;
    int m_page;
    FakeJournal* m_journal;
};

class TextDocument {
public:
    explicit TextDocument(std::vector<KitPage> pages, FakeJournal* journal = nullptr, bool layout = false);

    std::vector<KitPage> pages;
    std::set<int> withoutTextPage;  // pages whose text page is null
    bool prepared = true;           // text pages start prepared
    bool prepareResult = true;      // what Prepare answers
    FakeDocument doc;

private:
    std::vector<std::shared_ptr<const KitBlock>> m_blocks;  // per page, from its first load
};

// Pages of `lines` lines of `chars` characters each, paragraphs of `paragraphLines`
// lines; the characters follow a pattern set by `seed`.
std::vector<KitPage> KitPages(int pages, int lines, int chars, int paragraphLines, unsigned seed);

}  // namespace zrtest
