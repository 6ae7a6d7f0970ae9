// A text extractor whose ParsePage hands out prepared layout records by page index
// (copies of `pages`, or with `handOver` the records themselves, which leaves the
// page without any; a page without records gives none).
#pragma once

#include <map>

#include "zrofdapi/IG_Page.h"
#include "zrofdapi/Textractor.h"

namespace zrtest {

class RecordsTextractor : public Textractor {
public:
    std::map<int, GapText::ShadowPageData> pages;
    int parseCalls = 0;
    bool handOver = false;

    void ParsePage(IG_Page* page, GapText::ShadowTextList& texts, GapText::ShadowImageList& images,
                   GapText::ShadowPathList& paths, GapText::ShadowSvgList& svgs, int, int) override {
        ++parseCalls;
        const auto it = pages.find(page->PageIndex());
        if (it == pages.end()) return;
        GapText::ShadowPageData copy = handOver ? std::move(it->second) : GapText::ShadowPageData(it->second);
        texts = std::move(copy.texts);
        images = std::move(copy.images);
        paths = std::move(copy.paths);
        svgs = std::move(copy.svgs);
    }
    void Reserved() override {}

    using Textractor::ImageObjToShadowTextObj;
    using Textractor::SvgObjToShadowTextObj;
};

}  // namespace zrtest
