#include "LayoutRecords.h"

#include <memory>

#include "zrbase/CCA_String.h"

namespace zrtest {

std::unique_ptr<GapText::ShadowTextObjectData> TextRecord(const LayoutLine& line) {
    auto record = std::make_unique<GapText::ShadowTextObjectData>();
    const double w = line.charWidth > 0 ? line.charWidth : line.h;
    for (size_t i = 0; i < line.text.size(); ++i) {
        const float left = static_cast<float>(line.x + w * static_cast<double>(i));
        record->codes.push_back(static_cast<uint32_t>(line.text[i]));
        record->boxes.emplace_back(left, static_cast<float>(line.y), static_cast<float>(left + w),
                                   static_cast<float>(line.y + line.h));
    }
    return record;
}

GapText::ShadowPageData LayoutPage(const std::vector<LayoutLine>& lines, double width, double height) {
    GapText::ShadowPageData page;
    page.width = width;
    page.height = height;
    for (const LayoutLine& line : lines) page.texts.push_back(TextRecord(line));
    return page;
}

void AddRule(GapText::ShadowPageData& page, double x0, double y0, double x1, double y1) {
    auto rule = std::make_unique<GapText::ShadowPathObjectData>();
    const double half = 0.1;
    rule->boundary = y0 == y1 ? CCA_GRect(static_cast<float>(x0), static_cast<float>(y0 - half),
                                          static_cast<float>(x1), static_cast<float>(y0 + half))
                              : CCA_GRect(static_cast<float>(x0 - half), static_cast<float>(y0),
                                          static_cast<float>(x0 + half), static_cast<float>(y1));
    page.paths.push_back(std::move(rule));
}

void AddGrid(GapText::ShadowPageData& page, const std::vector<double>& xs, const std::vector<double>& ys) {
    for (double y : ys) AddRule(page, xs.front(), y, xs.back(), y);
    for (double x : xs) AddRule(page, x, ys.front(), x, ys.back());
}

std::vector<std::string> Describe(const GapText::PageParser& parser) {
    std::vector<std::string> out;
    for (int b = 0; b < parser.BlockCount(); ++b) {
        const GapText::TextLayout::Block* block = parser.GetBlock(b);
        for (int i = 0; i < block->ParagraphCount(); ++i) {
            const GapText::TextLayout::Paragraph& p = *block->GetParagraph(i);
            std::string kind = p.IsHeader()    ? "header"
                               : p.IsFooter()  ? "footer"
                               : p.IsEndNote() ? "note"
                               : p.IsSkipped() ? "skip"
                                               : std::to_string(p.GetLevel());
            if (p.IsOutlineTitle()) kind += "*";
            if (p.IsTitleCompleted()) kind += "+";
            if (p.IsContinuation()) kind += "~";
            std::string s = kind + ":" + p.GetTextA().str();
            if (p.HasNumberedTitle()) {
                const CCA_WString t = p.GetNumberedTitle();
                s += " | " + CCA_StringConverter::unicode_to_utf8(t.c_str(), t.GetLength()).str();
            }
            out.push_back(s);
        }
    }
    return out;
}

GapText::ShadowPageData FullTextPage(int pageIndex, int lines, int chars) {
    std::vector<LayoutLine> rows;
    const double h = 200.0 / (lines * 1.2);
    const double w = 170.0 / chars;
    for (int l = 0; l < lines; ++l) {
        std::wstring text;
        for (int c = 0; c < chars; ++c) text += static_cast<wchar_t>(L'a' + (pageIndex * 7 + l * 3 + c) % 26);
        rows.push_back(LayoutLine{text, 20, 40 + l * h * 1.2, h, w});
    }
    return LayoutPage(rows);
}

}  // namespace zrtest
