// The layout library and the text extractor on page records made from the input:
// characters (upright or at an angle), rules and raw boxes and directions (NaN and
// infinities included) over up to four
// pages, analysed alone and linked, then extracted in both forms.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FakeModel.h"
#include "FixDocLayout/FixDocLayout.h"
#include "FuzzTarget.h"
#include "RecordsTextractor.h"
#include "zrutility/ZRJson.h"

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_p(data), m_end(data + size) {}
    bool More() const { return m_p < m_end; }
    uint8_t Byte() { return m_p < m_end ? *m_p++ : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    float Raw() {
        uint32_t bits = static_cast<uint32_t>(Word()) | (static_cast<uint32_t>(Word()) << 16);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    const uint8_t* m_p;
    const uint8_t* m_end;
};

GapText::ShadowDocumentData Pages(const uint8_t* data, size_t size) {
    Reader in(data, size);
    GapText::ShadowDocumentData doc(1);
    doc.back().width = 210;
    doc.back().height = 100 + in.Byte();
    while (in.More()) {
        GapText::ShadowPageData& page = doc.back();
        const uint8_t kind = in.Byte();
        switch (kind % 6) {
            case 0:
            case 1: {  // characters on a line
                auto text = std::make_unique<GapText::ShadowTextObjectData>();
                const int n = 1 + in.Byte() % 40;
                const float x = in.Word() / 100.0f, y = in.Word() / 100.0f, h = 1 + in.Byte() / 20.0f;
                for (int i = 0; i < n; ++i) {
                    text->codes.push_back(kind % 6 == 0 ? 0x20 + in.Byte() % 96 : 0x4E00 + in.Word() % 0x400);
                    text->boxes.emplace_back(x + h * i, y, x + h * (i + 1), y + h);
                }
                if (kind & 0x40) text->ctm = CCA_Matrix(0.7071f, -0.7071f, 0.7071f, 0.7071f, 0, 0);  // at an angle
                page.texts.push_back(std::move(text));
                break;
            }
            case 2: {  // a rule or a small box
                auto path = std::make_unique<GapText::ShadowPathObjectData>();
                const float x = in.Word() / 100.0f, y = in.Word() / 100.0f;
                path->boundary = in.Byte() & 1 ? CCA_GRect(x, y, x + in.Byte(), y + 0.2f)
                                               : CCA_GRect(x, y, x + 0.2f, y + in.Byte());
                page.paths.push_back(std::move(path));
                break;
            }
            case 3: {  // a character with a raw box
                auto text = std::make_unique<GapText::ShadowTextObjectData>();
                text->codes.push_back(in.Word());
                text->boxes.emplace_back(in.Raw(), in.Raw(), in.Raw(), in.Raw());
                const uint8_t flags = in.Byte();
                if (flags & 1) text->codes.push_back(in.Word());  // more codes than boxes
                if (flags & 2) text->ctm = CCA_Matrix(in.Raw(), in.Raw(), in.Raw(), in.Raw(), 0, 0);  // a raw direction
                page.texts.push_back(std::move(text));
                break;
            }
            case 4:
                if (doc.size() < 4) {
                    doc.emplace_back();
                    doc.back().width = 210;
                    doc.back().height = 100 + in.Byte();
                }
                break;
            default:
                page.texts.push_back(nullptr);
                page.paths.push_back(nullptr);
                break;
        }
    }
    return doc;
}

void CheckParser(const GapText::PageParser& p) {
    for (int b = 0; b < p.BlockCount(); ++b)
        for (int i = 0; i < p.GetBlock(b)->ParagraphCount(); ++i) {
            const GapText::TextLayout::Paragraph* para = p.GetBlock(b)->GetParagraph(i);
            ZR_FUZZ_CHECK(para && para->GetLinesCount() > 0);
            ZR_FUZZ_CHECK(para->GetLevel() == GapText::kBodyLevel || (para->GetLevel() >= 1 && para->GetLevel() <= 3));
            (void)para->GetTextA();
            // The text without blanks is every line's codes but the blanks; the
            // paragraph's boxes are its lines' boxes, bit for bit.
            std::wstring shown;
            std::vector<GapText::LayoutRect> boxes(para->CharCount());
            para->CharBoxes(boxes.data());
            size_t k = 0;
            for (int l = 0; l < para->GetLinesCount(); ++l) {
                const GapText::TextLayout::Line* line = para->GetLine(l);
                for (int c = 0; c < line->CharCount(); ++c, ++k) {
                    const uint32_t code = line->CharCode(c);
                    if (!(code <= 32 || code == 0xA0 || code == 0x3000)) shown += static_cast<wchar_t>(code);
                    const GapText::LayoutRect a = line->CharBox(c);
                    ZR_FUZZ_CHECK(k < boxes.size() && std::memcmp(&a, &boxes[k], sizeof a) == 0);
                }
            }
            ZR_FUZZ_CHECK(k == boxes.size());
            ZR_FUZZ_CHECK(para->GetTextANoBlank().str() ==
                          CCA_StringConverter::unicode_to_valid_utf8(shown.c_str(), static_cast<int>(shown.size())).str());
        }
    for (int t = 0; t < p.TableCount(); ++t) {
        const GapText::CTable* table = p.GetTable(t);
        ZR_FUZZ_CHECK(table && table->RowCount() >= 2 && table->ColCount() >= 2);
    }
}

int Run(const uint8_t* data, size_t size) {
    const GapText::ShadowDocumentData doc = Pages(data, size);
    GapText::extractParamas params;
    params.headerFooter = params.endNotes = params.tables = params.titles = params.continuation =
        params.skipHidden = true;
    std::vector<GapText::PageParser*> parsers;
    GapText::FixDocLayout layout;
    layout.docmentOFDParser(doc, params, parsers, 0, static_cast<int>(doc.size()), true, false);
    ZR_FUZZ_CHECK(parsers.size() == doc.size());
    for (const GapText::PageParser* p : parsers) CheckParser(*p);
    layout.ConjointAnalysis(parsers);
    ZR_FUZZ_CHECK(parsers.empty() || !parsers.back()->ContinuesOnNextPage());
    for (GapText::PageParser* p : parsers) delete p;

    zrtest::FakeDocument fake;
    fake.pageCount = static_cast<int>(doc.size());
    fake.ParseDocument();
    zrtest::RecordsTextractor extractor;
    for (size_t i = 0; i < doc.size(); ++i) extractor.pages[static_cast<int>(i)] = doc[i];
    for (const char* options :
         {R"({"textNode":true,"tableNode":true,"headerFooter":true,"endNode":true,"catalog":true})",
          R"({"IsRender":true,"textNode":true,"tableNode":true,"catalog":true})"}) {
        ZRSharedPtr<ZRJson> result;
        extractor.DocumentParser(&fake, ZRJsonFactory::Parse(options), result, nullptr);
        ZR_FUZZ_CHECK(result && result->GetArray("text") && result->GetArray("catalog"));
        const ZRJson* text = result->GetArray("text");
        for (int i = 0; i < text->Size(); ++i) {
            const int page = text->At(i)->GetInt("pageIndex", -1);
            ZR_FUZZ_CHECK(page >= 0 && page < fake.pageCount);
        }
    }
    return 0;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

std::vector<std::string> Seeds() {
    return {
        Bytes({97}),
        // a line of Latin text, a CJK line, a page break and a line low on the second page
        Bytes({97, 0, 20, 0x40, 0x1f, 0x40, 0x1f, 100, 1, 8, 0, 0x40, 0x1f, 0x80, 0x3e, 100, 4, 97, 0, 30, 0x40, 0x1f,
               0x10, 0x60, 100}),
        // a grid of rules with a character in it
        Bytes({97, 2, 0xd0, 0x07, 0x70, 0x17, 1, 120, 2, 0xd0, 0x07, 0x58, 0x1b, 1, 120, 2, 0xd0, 0x07, 0x40, 0x1f,
               1, 120, 2, 0xd0, 0x07, 0x70, 0x17, 0, 20, 2, 0x10, 0x27, 0x70, 0x17, 0, 20, 2, 0x50, 0x46, 0x70, 0x17,
               0, 20, 0, 1, 0xd8, 0x0e, 0xd0, 0x07, 40}),
        // a raw box of NaNs
        Bytes({97, 3, 65, 0, 0, 0, 0xc0, 0x7f, 0, 0, 0xc0, 0x7f, 0, 0, 0x80, 0x7f, 0, 0, 0x80, 0xff, 1, 66, 0}),
        Bytes({97, 5, 4, 4, 4, 4, 4}),
    };
}

}  // namespace

ZR_FUZZ_TARGET(layout, Run, Seeds);
