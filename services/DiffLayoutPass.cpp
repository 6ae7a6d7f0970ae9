/*
 * Gathers the layout parsers of the given pages, in page order, and hands them to one joint
 * analysis; a null page counts as one without a parser.
 */
#include "FixDocLayout/FixDocLayout.h"
#include "services/DocDiff.h"
#include "zrofdapi/IG_TextPage.h"

void AnalyseTextPagesForDiff(const std::vector<IG_TextPage*>& pages) {
    GapText::FixDocLayout layout;
    std::vector<GapText::PageParser*> parsers;
    parsers.reserve(pages.size());
    for (IG_TextPage* page : pages) {
        GapText::PageParser* parser = page ? page->LayoutParser() : nullptr;
        if (!parser) return;  // not built on the layout library: no page is analysed
        parsers.push_back(parser);
    }
    layout.ConjointAnalysis(parsers);
}
