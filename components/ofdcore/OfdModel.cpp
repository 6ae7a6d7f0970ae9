#include "OfdModel.h"

#include <algorithm>
#include <mutex>

#include "zrofdapi/IZRApiContext.h"

namespace ofdcore {

namespace {

// A page without an area of its own or of its document is taken as A4 portrait.
const OfdBox kDefaultPageBox{0, 0, 210, 297};

CCA_GRect ToRect(const OfdBox& b) {
    return CCA_GRect(static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.x + b.w),
                     static_cast<float>(b.y + b.h));
}

CCA_GRect ToRect(const OfdChar& c) { return CCA_GRect(c.x, c.y, c.x + c.w, c.y + c.h); }

}  // namespace

// A line of a paragraph of the layout, boxes back in millimetres (y down). It keeps
// its characters compact (20 bytes each); the character records that callers ask
// for are made 64 at a time and kept with the line.
class OfdTextLine : public IG_TextLine {
public:
    OfdTextLine(const GapText::TextLayout::Line& line, double pageHeight, const GapText::PageParser* parser,
                bool lastOfParagraph, bool lastBody)
        : m_box(ToPage(line.Box(), pageHeight)),
          m_parser(parser),
          m_lastOfParagraph(lastOfParagraph),
          m_lastBody(lastBody) {
        m_chars.reserve(static_cast<size_t>(line.CharCount()));
        for (int k = 0; k < line.CharCount(); ++k) {
            const CCA_GRect box = ToPage(line.CharBox(k), pageHeight);
            m_chars.push_back(OfdChar{line.CharCode(k), box.left, box.top, box.Width(), box.Height()});
        }
    }
    CCA_GRect Box() const override { return m_box; }
    int CharCount() const override { return static_cast<int>(m_chars.size()); }
    const IG_TextChar* Char(int index) const override {
        if (index < 0 || index >= CharCount()) return nullptr;
        const size_t chunk = static_cast<size_t>(index) / kChunk;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_records.empty()) m_records.resize((m_chars.size() + kChunk - 1) / kChunk);
        std::unique_ptr<IG_TextChar[]>& records = m_records[chunk];
        if (!records) {
            records.reset(new IG_TextChar[kChunk]);
            for (size_t k = 0; k < kChunk && chunk * kChunk + k < m_chars.size(); ++k) {
                const OfdChar& c = m_chars[chunk * kChunk + k];
                records[k].Unicode = c.code;
                records[k].Box = ToRect(c);
            }
        }
        return &records[static_cast<size_t>(index) % kChunk];
    }
    CCA_WString Text() const override {
        CCA_WString text;
        for (const OfdChar& c : m_chars) text += static_cast<wchar_t>(c.code);
        return text;
    }
    bool ContinuesParagraph() const override {
        return !m_lastOfParagraph || (m_lastBody && m_parser->ContinuesOnNextPage());
    }
    const std::vector<OfdChar>& Chars() const { return m_chars; }

private:
    static CCA_GRect ToPage(const GapText::LayoutRect& r, double pageHeight) {
        const double k = GapText::kPointsPerMm;
        return CCA_GRect(static_cast<float>(r.left / k), static_cast<float>(pageHeight - r.top / k),
                         static_cast<float>(r.right / k), static_cast<float>(pageHeight - r.bottom / k));
    }

    static const size_t kChunk = 64;
    CCA_GRect m_box;
    const GapText::PageParser* m_parser;
    bool m_lastOfParagraph;
    bool m_lastBody;
    std::vector<OfdChar> m_chars;
    mutable std::mutex m_mutex;
    mutable std::vector<std::unique_ptr<IG_TextChar[]>> m_records;
};

void RecordError(IZRApiContext* ctx, const OfdError& err) { RecordError(ctx, err.code, err.message); }

bool RecordError(IZRApiContext* ctx, ZRErrorCode code, const std::string& message) {
    if (ctx && code != ZR_OK) ctx->SetErrorFmt(code, "%s", message.c_str());
    return false;
}

// ---- package

OfdPackage::OfdPackage(std::unique_ptr<OfdPackageReader> reader, IZRApiContext* ctx, const CCA_String& filePath)
    : m_reader(std::move(reader)), m_ctx(ctx), m_filePath(filePath) {
    SetDocumentCount(m_reader->DocumentCount());
}

OfdPackage::~OfdPackage() { CloseAllDocument(); }

IG_Document* OfdPackage::_LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> /*options*/) {
    if (versionIndex != -1 && versionIndex != 0) {
        RecordError(m_ctx, ZR_E_INVALID_PARAM,
                    "Version index(" + std::to_string(versionIndex) + ") of document " + std::to_string(docIndex) +
                        " is out of range: OFD documents have one version");
        return nullptr;
    }
    auto* doc = new OfdDocument(this, docIndex);
    if (ZRFailed(doc->ParseDocument())) {
        delete doc;
        return nullptr;
    }
    return doc;
}

IG_Document* OfdPackage::_AddDocument(int /*docIndex*/) {
    RecordError(m_ctx, ZR_E_NOT_SUPPORTED, "OFD packages are opened for reading only: documents cannot be added");
    return nullptr;
}

// ---- document

OfdDocument::OfdDocument(OfdPackage* package, int docIndex) : IG_Document(docIndex, 0), m_package(package) {}

OfdDocument::~OfdDocument() { CloseAllPage(); }

unsigned OfdDocument::PageID(int pageIndex) {
    if (!m_data || pageIndex < 0 || pageIndex >= static_cast<int>(m_data->pages.size())) return 0;
    return m_data->pages[static_cast<size_t>(pageIndex)].id;
}

int OfdDocument::PageIndexByID(unsigned pageID) {
    if (!m_data) return -1;
    for (size_t i = 0; i < m_data->pages.size(); ++i)
        if (m_data->pages[i].id == pageID) return static_cast<int>(i);
    return -1;
}

namespace {

// Occurrences of a text inside one line of the pages' text pages. Each page is
// borrowed for the length of its search; its text page stays the page's.
class OfdTextSearch : public IG_TextSearch {
public:
    OfdTextSearch(IG_Document* document, ZRSharedPtr<const ZRJson> textPageOptions)
        : m_document(document), m_textPageOptions(textPageOptions) {}

    int Search(const CCA_WString& text, int firstPage, int lastPage,
               CCA_ObjArrayTemplate<IG_TextSearchHit>& hits) override {
        const std::wstring& wanted = text.str();
        if (wanted.empty()) return 0;
        int added = 0;
        const int last = std::min(lastPage, m_document->PageCount() - 1);
        for (int index = std::max(firstPage, 0); index <= last; ++index) {
            IG_PageManager borrow(m_document, index, false);
            IG_Page* page = borrow.GetPage();
            IG_TextPage* textPage = page ? page->TextPage(m_textPageOptions) : nullptr;
            if (!textPage) continue;
            for (int b = 0; b < textPage->BlockCount(); ++b)
                for (int l = 0; l < textPage->LineCount(b); ++l)
                    added += SearchLine(*textPage->Line(b, l), wanted, index, hits);
        }
        return added;
    }

private:
    static int SearchLine(const IG_TextLine& line, const std::wstring& wanted, int pageIndex,
                          CCA_ObjArrayTemplate<IG_TextSearchHit>& hits) {
        const std::wstring text = line.Text().str();
        int added = 0;
        for (size_t at = text.find(wanted); at != std::wstring::npos; at = text.find(wanted, at + wanted.size())) {
            IG_TextSearchHit hit;
            hit.PageIndex = pageIndex;
            for (size_t k = at; k < at + wanted.size(); ++k)
                if (const IG_TextChar* c = line.Char(static_cast<int>(k))) hit.CharBoxes.Add(c->Box);
            if (hits.Add(hit) >= 0) ++added;
        }
        return added;
    }

    IG_Document* m_document;
    ZRSharedPtr<const ZRJson> m_textPageOptions;
};

}  // namespace

IG_TextSearch* OfdDocument::CreateSearch(const IG_TextSearchOptions& /*options*/,
                                         ZRSharedPtr<const ZRJson> textPageOptions) {
    return new OfdTextSearch(this, textPageOptions);
}

void OfdDocument::FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>& /*objects*/, unsigned /*pageID*/) {}

bool OfdDocument::_ParseDocument() {
    OfdError err;
    m_data = m_package->Reader().ReadDocument(DocumentIndex(), err);
    if (m_data) return true;
    RecordError(m_package->Context(), err);
    return false;
}

IG_Page* OfdDocument::_LoadPage(int index) {
    if (!m_data || index < 0 || index >= static_cast<int>(m_data->pages.size())) return nullptr;
    const OfdPageRef& ref = m_data->pages[static_cast<size_t>(index)];
    OfdError err;
    std::shared_ptr<const OfdPageData> data = m_package->Reader().ReadPage(ref, err);
    if (!data) {
        RecordError(m_package->Context(), err);
        return nullptr;
    }
    const OfdBox box = data->area ? *data->area : m_data->pageArea.value_or(kDefaultPageBox);
    return new OfdPage(this, index, ref.id, box, std::move(data));
}

// ---- page

OfdPage::OfdPage(OfdDocument* document, int pageIndex, unsigned pageID, const OfdBox& box,
                 std::shared_ptr<const OfdPageData> data)
    : IG_Page(document, pageIndex),
      m_document(document),
      m_pageNumber(pageIndex),
      m_pageID(pageID),
      m_box(box),
      m_data(std::move(data)) {
    m_parsedObjCount = static_cast<int32_t>(m_data->texts.size());
}

// The base class deletes the cached text pages.
OfdPage::~OfdPage() = default;

CCA_GRect OfdPage::PageBox() { return ToRect(m_box); }

bool OfdPage::ChargeText() {
    OfdPackage* package = m_document->OfdPackageOf();
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(m_document->DocumentIndex())) << 32) |
                         static_cast<uint32_t>(m_pageNumber);
    OfdError err;
    if (package->Reader().ChargeText(key, m_data->CharCount(), err)) return true;
    RecordError(package->Context(), err);
    return false;
}

bool OfdPage::Text(std::string& out) {
    if (!ChargeText()) return false;
    out = m_data->Text();
    return true;
}

IG_TextPage* OfdPage::_TextPage(TextpageParseParam /*param*/, const bool& /*ignoreTemplatePage*/,
                                const bool& /*ignoreCropBox*/) {
    return ChargeText() ? new OfdTextPage(*m_data, m_box) : nullptr;
}

// ---- text page

OfdTextPage::OfdTextPage(const OfdPageData& data, const OfdBox& pageBox)
    : m_parser(LayOutText(data, pageBox.w, pageBox.h)) {
    // The last body paragraph is the one the layout may link to the next page.
    const GapText::TextLayout::Paragraph* lastBody = m_parser->LastBody();
    for (int b = 0; b < m_parser->BlockCount(); ++b) {
        const GapText::TextLayout::Block* block = m_parser->GetBlock(b);
        std::vector<std::unique_ptr<OfdTextLine>> lines;
        for (int i = 0; i < block->ParagraphCount(); ++i) {
            const GapText::TextLayout::Paragraph* p = block->GetParagraph(i);
            for (int l = 0; l < p->GetLinesCount(); ++l)
                lines.push_back(std::make_unique<OfdTextLine>(*p->GetLine(l), pageBox.h, m_parser.get(),
                                                              l + 1 == p->GetLinesCount(), p == lastBody));
        }
        m_blocks.push_back(std::move(lines));
    }
}

OfdTextPage::~OfdTextPage() = default;

int OfdTextPage::LineCount(int block) const {
    return block >= 0 && block < BlockCount() ? static_cast<int>(m_blocks[static_cast<size_t>(block)].size()) : 0;
}

const IG_TextLine* OfdTextPage::Line(int block, int line) const {
    if (line < 0 || line >= LineCount(block)) return nullptr;
    return m_blocks[static_cast<size_t>(block)][static_cast<size_t>(line)].get();
}

template <typename Visit>
void OfdTextPage::ForEachLine(Visit visit) const {
    for (const auto& block : m_blocks)
        for (const auto& line : block) visit(*line);
}

CCA_GRect OfdTextPage::CharBoxAtPoint(const CCA_GPoint& point, float tolerance) {
    if (tolerance < 0) tolerance = 0.5f;
    CCA_GRect found;
    bool hit = false;
    ForEachLine([&](const OfdTextLine& line) {
        for (const OfdChar& c : line.Chars()) {
            if (hit) return;
            CCA_GRect box = ToRect(c);
            box.Inflate(tolerance, tolerance);
            if (box.Contains(point.x, point.y)) {
                found = ToRect(c);
                hit = true;
            }
        }
    });
    return found;
}

CCA_WString OfdTextPage::TextInRect(const CCA_GRect& rect) {
    CCA_WString text;
    ForEachLine([&](const OfdTextLine& line) {
        CCA_WString part;
        for (const OfdChar& c : line.Chars())
            if (rect.Contains(ToRect(c).Center())) part += static_cast<wchar_t>(c.code);
        if (part.IsEmpty()) return;
        if (!text.IsEmpty()) text += L'\n';
        text += part;
    });
    return text;
}

}  // namespace ofdcore
