// Fake documents of text for comparisons: each page's text page holds one block
// of the given lines (6 mm apart, characters 5 mm wide from x = 20). A line marked
// `continues` goes on in the paragraph's next line.
//
// With `layout`, each text page is built on the layout library: LayoutParser()
// answers a parser of its lines and writes "LayoutParser(<page>)" to the journal.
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

class KitTextPage : public FakeTextPage {
public:
    KitTextPage(const KitPage& lines, int page, FakeJournal* journal, bool layout);
    GapText::PageParser* LayoutParser() override;

    std::unique_ptr<GapText::PageParser> parser;

private:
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
};

// Pages of `lines` lines of `chars` characters each, paragraphs of `paragraphLines`
// lines; the characters follow a pattern set by `seed`.
std::vector<KitPage> KitPages(int pages, int lines, int chars, int paragraphLines, unsigned seed);

}  // namespace zrtest
