#include "OfdTextractor.h"

#include <memory>

#include "OfdModel.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrutility/ZRJson.h"

namespace ofdcore {

void OfdTextractor::ParsePage(IG_Page* page, GapText::ShadowTextList& texts, GapText::ShadowImageList& /*images*/,
                              GapText::ShadowPathList& paths, GapText::ShadowSvgList& /*svgs*/, int /*flags*/,
                              int /*reserved*/) {
    if (auto* ofdPage = dynamic_cast<OfdPage*>(page)) {
        // The file's own records, counted against the package's bound: text codes
        // with their directions, and the straight strokes that rule tables.
        if (!ofdPage->ChargeText()) return;
        GapText::ShadowPageData shadow;
        AddLayoutRecords(ofdPage->Data(), shadow, true);
        for (auto& t : shadow.texts) texts.push_back(std::move(t));
        for (auto& p : shadow.paths) paths.push_back(std::move(p));
        return;
    }
    IG_TextPage* textPage = page ? page->TextPage(ZRJsonFactory::CreateObject()) : nullptr;
    if (!textPage) return;
    for (int b = 0; b < textPage->BlockCount(); ++b) {
        for (int l = 0; l < textPage->LineCount(b); ++l) {
            const IG_TextLine* line = textPage->Line(b, l);
            if (!line) continue;
            auto record = std::make_unique<GapText::ShadowTextObjectData>();
            for (int c = 0; c < line->CharCount(); ++c) {
                const IG_TextChar* ch = line->Char(c);
                record->codes.push_back(ch->Unicode);
                record->boxes.push_back(ch->Box);
            }
            texts.push_back(std::move(record));
        }
    }
}

}  // namespace ofdcore
