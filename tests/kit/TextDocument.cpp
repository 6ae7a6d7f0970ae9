#include "TextDocument.h"

#include "LayoutRecords.h"

namespace zrtest {

namespace {

constexpr float kLineStep = 6, kCharWidth = 5, kLeft = 20, kTop = 40;

GapText::extractParamas AllSwitches() {
    GapText::extractParamas p;
    p.headerFooter = p.endNotes = p.tables = p.titles = p.continuation = p.skipHidden = true;
    return p;
}

}  // namespace

std::shared_ptr<const KitBlock> KitBlockOf(const KitPage& lines) {
    auto block = std::make_shared<KitBlock>();
    block->reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const float top = kTop + kLineStep * static_cast<float>(i);
        const float width = kCharWidth * static_cast<float>(lines[i].text.size());
        block->emplace_back(lines[i].text, CCA_GRect(kLeft, top, kLeft + width, top + kCharWidth), lines[i].continues);
    }
    return block;
}

KitTextPage::KitTextPage(const KitPage& lines, int page, FakeJournal* journal, bool layout)
    : KitTextPage(KitBlockOf(lines), lines, page, journal, layout) {}

KitTextPage::KitTextPage(std::shared_ptr<const KitBlock> block, const KitPage& lines, int page, FakeJournal* journal,
                         bool layout)
    : m_block(std::move(block)), m_page(page), m_journal(journal) {
    if (!layout) return;
    std::vector<LayoutLine> records;
    records.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        records.push_back(
            LayoutLine{lines[i].text, kLeft, kTop + kLineStep * static_cast<float>(i), kCharWidth, kCharWidth});
    parser = std::make_unique<GapText::PageParser>(LayoutPage(records), AllSwitches());
}

int KitTextPage::LineCount(int block) const {
    return block == 0 ? static_cast<int>(m_block->size()) : 0;
}

const IG_TextLine* KitTextPage::Line(int block, int line) const {
    if (line < 0 || line >= LineCount(block)) return nullptr;
    return &(*m_block)[static_cast<size_t>(line)];
}

GapText::PageParser* KitTextPage::LayoutParser() {
    if (m_journal) m_journal->Add("LayoutParser(" + std::to_string(m_page) + ")");
    return parser.get();
}

TextDocument::TextDocument(std::vector<KitPage> kitPages, FakeJournal* journal, bool layout)
    : pages(std::move(kitPages)), doc(nullptr, 0, 0, 1, journal) {
    doc.pageCount = static_cast<int>(pages.size());
    doc.pageFactory = [this, journal, layout](FakeDocument& d, int index) -> IG_Page* {
        auto* page = new FakePage(&d, index, journal);
        if (!withoutTextPage.count(index)) {
            page->textPageFactory = [this, index, journal, layout](const TextpageParseParam&) -> IG_TextPage* {
                const KitPage& lines = pages[static_cast<size_t>(index)];
                if (m_blocks.size() < pages.size()) m_blocks.resize(pages.size());
                std::shared_ptr<const KitBlock>& block = m_blocks[static_cast<size_t>(index)];
                if (!block) block = KitBlockOf(lines);
                auto* tp = new KitTextPage(block, lines, index, journal, layout);
                tp->prepared = prepared;
                tp->prepareResult = prepareResult;
                return tp;
            };
        }
        return page;
    };
}

std::vector<KitPage> KitPages(int pages, int lines, int chars, int paragraphLines, unsigned seed) {
    std::vector<KitPage> out(static_cast<size_t>(pages));
    unsigned state = seed * 2654435761u + 1;
    for (auto& page : out) {
        for (int l = 0; l < lines; ++l) {
            KitLine line;
            for (int c = 0; c < chars; ++c) {
                state = state * 1103515245u + 12345u;
                line.text += static_cast<wchar_t>(L'a' + (state >> 16) % 26);
            }
            line.continues = (l + 1) % paragraphLines != 0;
            page.push_back(std::move(line));
        }
    }
    return out;
}

}  // namespace zrtest
