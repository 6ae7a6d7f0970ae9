#include "zrofdapi/Textractor.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "zrofdapi/IG_Color.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_PageObject.h"
#include "zrofdapi/IG_TaskMonitor.h"

namespace {

const char kTitle[] = "GenerateOutlines";

struct TextOptions {
    bool render = false;
    bool outlineAddTitle = true;
    bool catalog = false;
    bool textNode = false;
    bool tableNode = false;
    bool headerFooter = false;
    bool endNode = false;

    explicit TextOptions(const ZRJson* json) {
        if (!json || !json->IsObject()) return;
        render = json->GetBool("IsRender", false);
        outlineAddTitle = json->GetBool("OutlineAddTitle", true);
        catalog = json->GetBool("catalog", false);
        textNode = json->GetBool("textNode", false);
        tableNode = json->GetBool("tableNode", false);
        headerFooter = json->GetBool("headerFooter", false);
        endNode = json->GetBool("endNode", false);
        (void)json->GetBool("image", false);  // read, without effect
    }
};

// "rect" of a paragraph: millimetres from the top left; `h` is the page height in mm.
void SetRect(ZRJson* entry, const GapText::TextLayout::Paragraph& p, double h) {
    ZRJson* rect = entry->ObjectMember("rect");
    rect->SetDouble("left", p.GetLeft());
    rect->SetDouble("top", h - p.GetTop());
    rect->SetDouble("right", p.GetRight());
    rect->SetDouble("bottom", h - p.GetBottom());
}

// A unit that is no character becomes U+FFFD, so a bad unit never empties a text.
CCA_String Utf8(const CCA_WString& w) { return CCA_StringConverter::unicode_to_valid_utf8(w.c_str(), w.GetLength()); }

void AddNote(ZRJson* array, int& counter, int pageIndex, const CCA_String& text) {
    ZRJson* entry = array->AppendObject();
    entry->SetInt("index", counter++);
    entry->SetInt("pageIndex", pageIndex);
    entry->SetString("text", text.c_str());
}

void AddTable(ZRJson* array, int& counter, int pageIndex, const GapText::CTable& table) {
    ZRJson* entry = array->AppendObject();
    entry->SetInt("index", counter++);
    entry->SetInt("pageIndex", pageIndex);
    const int rows = std::max(0, table.RowCount()), cols = std::max(0, table.ColCount());
    std::string name;
    for (int r = 0, k = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c, ++k) {
            name = "node" + std::to_string(k);
            entry->SetString(name.c_str(), Utf8(table.GetCellText(r, c)).c_str());
        }
    ZRJson* cells = entry->ArrayMember("cells");
    for (int r = 0; r < rows; ++r) {
        ZRJson* row = cells->AppendObject();
        row->SetInt("row", r);
        ZRJson* list = row->ArrayMember("cell");
        for (int c = 0; c < cols; ++c) list->AppendString(Utf8(table.GetCellText(r, c)).c_str());
    }
}

// Character boxes in points from the bottom to millimetres from the top (left, top,
// right, bottom each). The divisions are most of the render form's own work: built for
// wider vector units too, which give the same numbers. Not under ThreadSanitizer: the
// run-time choice is made while the library is relocated, before its run time is up.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define ZR_WIDER_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ZR_WIDER_VECTORS
#endif
ZR_WIDER_VECTORS void ToMillimetres(const GapText::LayoutRect* boxes, size_t count, double h, double* out) {
    const double k = GapText::kPointsPerMm;
    for (size_t i = 0; i < count; ++i, out += 4) {
        out[0] = boxes[i].left / k;
        out[1] = h - boxes[i].top / k;
        out[2] = boxes[i].right / k;
        out[3] = h - boxes[i].bottom / k;
    }
}

// A paragraph's character boxes and their numbers, reused from paragraph to paragraph.
struct BoxBuffers {
    std::vector<GapText::LayoutRect> boxes;
    std::vector<double> numbers;
};

// The four numbers of each character box of the paragraph, added to "textArray" at once:
// the boxes are gathered first, then converted in one pass.
void AppendBoxes(ZRJson* array, const GapText::TextLayout::Paragraph& p, double h, BoxBuffers& buffers) {
    const size_t count = p.CharCount();
    if (buffers.boxes.size() < count) {
        buffers.boxes.resize(count);
        buffers.numbers.resize(4 * count);
    }
    p.CharBoxes(buffers.boxes.data());
    ToMillimetres(buffers.boxes.data(), count, h, buffers.numbers.data());
    array->AppendDoubles(buffers.numbers.data(), 4 * count);
}

// The entries of one batch in either form.
void FormatBatch(std::vector<GapText::PageParser*>& parsers, const ZRJson* options, Textractor::JsonData& data,
                 int firstPageIndex, bool render) {
    const TextOptions opt(options);
    BoxBuffers boxes;
    for (size_t position = 0; position < parsers.size(); ++position) {
        const GapText::PageParser* parser = parsers[position];
        if (!parser) continue;
        const int page = firstPageIndex + static_cast<int>(position);
        const double h = parser->Height() / GapText::kPointsPerMm;
        for (int b = 0; b < parser->BlockCount(); ++b) {
            const GapText::TextLayout::Block* block = parser->GetBlock(b);
            for (int i = 0; i < block->ParagraphCount(); ++i) {
                const GapText::TextLayout::Paragraph& p = *block->GetParagraph(i);
                const auto text = [&] { return render ? p.GetTextANoBlank() : p.GetTextA(); };
                if (p.IsHeader() || p.IsFooter()) {
                    if (opt.headerFooter) {
                        if (p.IsHeader())
                            AddNote(data.header, data.headerIndex, page, text());
                        else
                            AddNote(data.footer, data.footerIndex, page, text());
                    }
                    continue;
                }
                if (p.IsEndNote() && opt.endNode) {
                    AddNote(data.endnode, data.endnodeIndex, page, text());
                    continue;
                }
                if (p.IsSkipped()) continue;
                const CCA_String t = text();
                if (t.IsEmpty()) continue;
                const bool heading = p.GetLevel() != GapText::kBodyLevel && !p.IsContinuation();
                const CCA_String level = std::to_string(p.GetLevel());
                if (opt.catalog && heading && (render || opt.outlineAddTitle || p.IsOutlineTitle())) {
                    ZRJson* entry = data.catalog->AppendObject();
                    entry->SetInt("pageIndex", page);
                    entry->SetString("lvl", level.c_str());
                    entry->SetString("text", p.HasNumberedTitle() ? Utf8(p.GetNumberedTitle()).c_str() : t.c_str());
                    SetRect(entry, p, h);
                }
                if (!opt.textNode) continue;
                const bool repeats = p.IsContinuation() && data.lastTextIndex >= 0;
                const int index = repeats ? data.lastTextIndex : data.textIndex++;
                data.lastTextIndex = index;
                ZRJson* entry = data.text->AppendObject();
                entry->SetInt("index", index);
                entry->SetInt("pageIndex", page);
                entry->SetString("text", t.c_str());
                entry->SetString("lvl", level.c_str());
                entry->SetString("cmptitle", p.IsTitleCompleted() ? "1" : "0");
                if (p.HasNumberedTitle() && !p.IsContinuation())
                    entry->SetString("numSubTitle", Utf8(p.GetNumberedTitle()).c_str());
                SetRect(entry, p, h);
                if (!render) continue;
                AppendBoxes(entry->ArrayMember("textArray"), p, h, boxes);
            }
        }
        if (!opt.tableNode) continue;
        for (int t = 0; t < parser->TableCount(); ++t)
            if (const GapText::CTable* table = parser->GetTable(t)) AddTable(data.table, data.tableIndex, page, *table);
    }
}

const char* const kArrayNames[] = {"text", "table", "image", "header", "footer", "endnode", "catalog"};

}  // namespace

Textractor::JsonData::JsonData() : arrays(ZRJsonFactory::CreateObject()) {
    ZRJson** slots[] = {&text, &table, &image, &header, &footer, &endnode, &catalog};
    for (size_t i = 0; i < 7; ++i) *slots[i] = arrays->ArrayMember(kArrayNames[i]);
}

Textractor::Textractor() = default;
Textractor::Textractor(const Textractor&) = default;
Textractor& Textractor::operator=(const Textractor&) = default;
Textractor::~Textractor() = default;

void Textractor::DocumentParser(IG_Document* doc, ZRSharedPtr<ZRJson> options, ZRSharedPtr<ZRJson>& result,
                                IG_TaskMonitor* monitor) {
    if (!doc) return;
    if (!options || !options->IsObject()) options = ZRJsonFactory::CreateObject();

    GapText::extractParamas params;
    params.headerFooter = params.endNotes = params.tables = params.titles = params.continuation =
        params.skipHidden = true;
    JsonData data;

    const int n = std::max(0, doc->PageCount());
    std::unique_ptr<IG_TaskMonitor> ownMonitor;
    if (!monitor) {
        ownMonitor.reset(CreateEmptyTaskMonitor());
        monitor = ownMonitor.get();
    }
    monitor->Start(kTitle, kTitle, 1, n);

    GapText::FixDocLayout layout;
    const bool render = options->GetBool("IsRender", false);
    for (int done = 0; done < n;) {
        const int end = std::min(done + kBatchPages, n);
        GapText::ShadowDocumentData batch;
        batch.reserve(static_cast<size_t>(end - done));
        for (int index = done; index < end; ++index) {
            GapText::ShadowPageData shadow;
            if (IG_Page* page = doc->LoadPage(index)) {
                ParsePage(page, shadow.texts, shadow.images, shadow.paths, shadow.svgs, 0, 0);
                shadow.height = page->Height();
                shadow.width = page->Width();
                doc->ClosePage(index, true);
            }
            batch.push_back(std::move(shadow));
        }
        std::vector<GapText::PageParser*> parsers;
        const int count = static_cast<int>(batch.size());
        layout.docmentOFDParser(std::move(batch), params, parsers, 0, count, true, false);
        if (render)
            ParseTextDataForOFDRender(parsers, options, result, data, done);
        else
            ParseTextDataDefault(parsers, options, result, data, done);
        for (GapText::PageParser* parser : parsers) {
            parser->Clear();
            delete parser;
        }
        done = end;
        monitor->Progress(done, kTitle, n);
    }

    if (!result) {
        result = data.arrays;
    } else {
        for (const char* name : kArrayNames) result->Set(name, *data.arrays->Member(name));
    }
    doc->SetDocTextractorParam(result);
    monitor->Finish();
}

void Textractor::ParseTextDataDefault(std::vector<GapText::PageParser*>& parsers, ZRSharedPtr<ZRJson> options,
                                      ZRSharedPtr<ZRJson>& /*result*/, JsonData& data, int firstPageIndex) {
    FormatBatch(parsers, options.get(), data, firstPageIndex, false);
}

void Textractor::ParseTextDataForOFDRender(std::vector<GapText::PageParser*>& parsers, ZRSharedPtr<ZRJson> options,
                                           ZRSharedPtr<ZRJson>& /*result*/, JsonData& data, int firstPageIndex) {
    FormatBatch(parsers, options.get(), data, firstPageIndex, true);
}

namespace {

int32_t ColorOf(const IG_Color* color) { return color ? static_cast<int32_t>(color->ColorValue()) : -1; }

template <typename Record>
Record* NewRecord(const IG_PageObject* object) {
    if (!object) return nullptr;
    auto* record = new Record;
    record->boundary = object->Boundary();
    record->ctm = object->CTM();
    return record;
}

}  // namespace

GapText::ShadowImageObjectData* Textractor::ImageObjToShadowTextObj(const IG_ImageObject* object) {
    return NewRecord<GapText::ShadowImageObjectData>(object);
}

GapText::ShadowSvgObjectData* Textractor::SvgObjToShadowTextObj(const IG_SvgObject* object) {
    GapText::ShadowSvgObjectData* record = NewRecord<GapText::ShadowSvgObjectData>(object);
    if (record) {
        record->fillColor = ColorOf(object->FillColor());
        record->strokeColor = ColorOf(object->StrokeColor());
    }
    return record;
}
