// The text extractor of OFD pages: the text codes and straight strokes of OFD pages,
// one text record per line of the text page for other pages.
#pragma once

#include "zrofdapi/Textractor.h"

namespace ofdcore {

class OfdTextractor : public Textractor {
public:
    void ParsePage(IG_Page* page, GapText::ShadowTextList& texts, GapText::ShadowImageList& images,
                   GapText::ShadowPathList& paths, GapText::ShadowSvgList& svgs, int flags, int reserved) override;
    void Reserved() override {}
};

}  // namespace ofdcore
