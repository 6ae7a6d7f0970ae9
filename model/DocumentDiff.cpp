// Document comparison: each document's text pages become line records grouped
// into paragraphs, which the comparison step turns into difference records.
#include <algorithm>
#include <memory>

#include "services/DocDiff.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TaskMonitor.h"
#include "zrofdapi/IG_TextPage.h"
#include "zrutility/ZRJson.h"

ZRDiffSide::~ZRDiffSide() {
    for (ZRDiffTextParagraph* p : paragraphs) delete p;
}

namespace {

// A loaded page whose text page takes part.
struct WaitingPage {
    int index = -1;
    IG_TextPage* textPage = nullptr;
};

int LineCount(const IG_TextPage* tp) {
    int lines = 0;
    for (int b = 0; b < tp->BlockCount(); ++b) lines += tp->LineCount(b);
    return lines;
}

class Preparation {
public:
    Preparation(IG_Document* doc, IG_TaskMonitor* monitor, ZRDiffSide& side)
        : m_doc(doc), m_monitor(monitor), m_side(side) {}

    int32_t Run() {
        const int n = m_doc->PageCount();
        WaitingPage waiting;
        for (int i = 0; i < n; ++i) {
            IG_TextPage* tp = Qualifying(i);
            if (!tp) continue;
            if (waiting.textPage) {
                AnalyseTextPagesForDiff({waiting.textPage, tp});
                const bool recorded = Record(waiting);
                m_doc->ClosePage(waiting.index, true);
                if (!recorded) {
                    m_doc->ClosePage(i, true);
                    return Cancelled();
                }
            }
            waiting = WaitingPage{i, tp};
        }
        if (waiting.textPage) {
            AnalyseTextPagesForDiff({waiting.textPage});
            const bool recorded = Record(waiting);
            m_doc->ClosePage(waiting.index, true);
            if (!recorded) return Cancelled();
        }
        Group();
        return ZRDocDiffResult_Done;
    }

private:
    // The page's prepared text page when it has lines; else the page is closed again.
    IG_TextPage* Qualifying(int index) {
        IG_Page* page = m_doc->LoadPage(index);
        if (!page) return nullptr;
        IG_TextPage* tp = page->TextPage(ZRJsonFactory::CreateObject());
        if (tp && !tp->IsPrepared() && !tp->Prepare()) tp = nullptr;
        if (tp && LineCount(tp) > 0) return tp;
        m_doc->ClosePage(index, true);
        return nullptr;
    }

    // The page's line records; false when the monitor cancels.
    bool Record(const WaitingPage& page) {
        int lineOnPage = 0;
        for (int b = 0; b < page.textPage->BlockCount(); ++b) {
            for (int l = 0; l < page.textPage->LineCount(b); ++l, ++lineOnPage) {
                const IG_TextLine* line = page.textPage->Line(b, l);
                if (!line) continue;
                auto record = std::make_unique<ZRDiffTextLine>();
                record->rect = line->Box();
                record->pageIndex = page.index;
                record->continues = line->ContinuesParagraph();
                record->lineOnPage = lineOnPage;
                record->firstChar = static_cast<int32_t>(m_side.codes.size());
                record->chars.reserve(static_cast<size_t>(std::max(0, line->CharCount())));
                for (int c = 0; c < line->CharCount(); ++c) {
                    if (m_monitor && m_monitor->IsCancelled()) return false;  // the record goes with it
                    const IG_TextChar* ch = line->Char(c);
                    const uint32_t code = ch ? ch->Unicode : 0;
                    record->chars.push_back(ZRDiffChar{code, ch ? ch->Box : CCA_GRect()});
                    m_side.codes.push_back(code);
                    m_hash.Add(code);
                    m_codes = std::max(m_codes, Codes(code));
                }
                const int count = static_cast<int>(record->chars.size());
                m_side.linePlaces.push_back(
                    ZRDiffLinePlace{page.index, lineOnPage,
                                    count > 0 ? ZRDiffCharsBox(record->chars.data(), 0, count - 1) : CCA_GRect(),
                                    record->chars.data()});
                m_side.lineChar.push_back(record->firstChar);
                if (!record->continues) CloseParagraph();
                m_side.lines.push_back(std::move(record));
            }
        }
        return true;
    }

    static ZRDiffCodes Codes(uint32_t c) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return ZRDiffCodes_Lower;
        return c >= 'A' && c <= 'Z' ? ZRDiffCodes_Cased : ZRDiffCodes_Other;
    }

    // The hash and codes of the paragraph recorded since the last one closed.
    void CloseParagraph() {
        m_side.paragraphHash.push_back(m_hash.Value());
        m_side.paragraphCodes.push_back(m_codes);
        m_hash = ZRDiffHash();
        m_codes = ZRDiffCodes_Lower;
    }

    int32_t Cancelled() {
        m_side.lines.clear();
        m_side.codes.clear();
        m_side.lineChar.clear();
        m_side.linePlaces.clear();
        m_side.paragraphHash.clear();
        m_side.paragraphCodes.clear();
        return ZRDocDiffResult_Cancelled;
    }

    // A line whose paragraph does not go on closes the paragraph after it.
    void Group() {
        std::unique_ptr<ZRDiffTextParagraph> current;
        for (size_t i = 0; i < m_side.lines.size(); ++i) {
            const auto& line = m_side.lines[i];
            if (!current) {
                current = std::make_unique<ZRDiffTextParagraph>();
                m_side.paragraphLine.push_back(static_cast<int32_t>(i));
                m_side.paragraphChar.push_back(line->firstChar);
            }
            current->lines.push_back(line.get());
            if (!line->continues) m_side.paragraphs.Add(current.release());
        }
        if (current && !current->lines.empty()) {
            m_side.paragraphs.Add(current.release());
            CloseParagraph();  // its last line goes on
        }
        m_side.paragraphLine.push_back(static_cast<int32_t>(m_side.lines.size()));
        m_side.paragraphChar.push_back(static_cast<int32_t>(m_side.codes.size()));
        m_side.lineChar.push_back(static_cast<int32_t>(m_side.codes.size()));
    }

    IG_Document* m_doc;
    IG_TaskMonitor* m_monitor;
    ZRDiffSide& m_side;
    ZRDiffHash m_hash;
    ZRDiffCodes m_codes = ZRDiffCodes_Lower;
};

ZRDiffOptions ReadOptions(const ZRJson* json) {
    ZRDiffOptions o;
    if (!json || !json->IsObject()) return o;
    o.caseSensitive = json->GetBool("CaseSensitive", true);
    o.ignorePunctuation = json->GetBool("IgnorePunctuation", true);
    o.compareType = json->GetInt("CompareType", 0);
    return o;
}

}  // namespace

int32_t PrepareDiffSide(IG_Document* doc, IG_TaskMonitor* monitor, ZRDiffSide& side) {
    if (!doc || ZRFailed(doc->ParseDocument())) return ZRDocDiffResult_NoDocument;
    return Preparation(doc, monitor, side).Run();
}

ZRDocDiffResultType IG_Document::DiffDocument(IG_Document* other, CCA_ArrayTemplate<ZRDocDiffResult>& results,
                                              ZRSharedPtr<const ZRJson> options, IG_TaskMonitor* monitor) {
    const ZRDiffOptions opts = ReadOptions(options.get());
    ZRDiffSide self, theirs;
    if (const int32_t r = PrepareDiffSide(this, monitor, self)) return static_cast<ZRDocDiffResultType>(r);
    if (const int32_t r = PrepareDiffSide(other, monitor, theirs)) return static_cast<ZRDocDiffResultType>(r);
    CompareDiffSides(self, theirs, opts, results);
    return ZRDocDiffResult_Done;
}
