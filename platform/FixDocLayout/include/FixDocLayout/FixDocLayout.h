// The layout library: turns the text, image, path and SVG records of pages into
// blocks of paragraphs (with outline levels, headers, footers and end notes) and
// ruled tables, and links paragraphs that run on across pages.
//
// Units: the records are given in page units (millimetres, y growing downward).
// A parser answers its height and the character boxes of its lines in points, and
// its paragraph boxes in millimetres; both are measured from the page's bottom
// edge (so a box's top is above, and larger than, its bottom).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"

#define FIXDOCLAYOUT_API __attribute__((visibility("default")))

namespace GapText {

// Points per millimetre.
constexpr double kPointsPerMm = 2.8346457;

// A rectangle measured from the page's bottom edge (top >= bottom).
struct LayoutRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Share of a glyph box's height below the character's baseline.
constexpr double kGlyphDescent = 0.2;

// A run of characters: one code and one box (page units) for each character; a
// box reaches kGlyphDescent of its height below the character's baseline.
// `ctm` gives the run's direction: its x axis runs along the baseline, so a
// matrix that rotates marks text drawn at an angle (identity: upright).
struct FIXDOCLAYOUT_API ShadowTextObjectData {
    std::vector<uint32_t> codes;
    std::vector<CCA_GRect> boxes;
    CCA_Matrix ctm;
};

struct FIXDOCLAYOUT_API ShadowImageObjectData {
    CCA_GRect boundary;
    CCA_Matrix ctm;
};

// A path; a thin one counts as a rule of a table.
struct FIXDOCLAYOUT_API ShadowPathObjectData {
    CCA_GRect boundary;
    CCA_Matrix ctm;
};

struct FIXDOCLAYOUT_API ShadowSvgObjectData {
    CCA_GRect boundary;
    CCA_Matrix ctm;
    int32_t fillColor = -1;  // -1: none
    int32_t strokeColor = -1;
};

typedef std::vector<std::unique_ptr<ShadowTextObjectData>> ShadowTextList;
typedef std::vector<std::unique_ptr<ShadowImageObjectData>> ShadowImageList;
typedef std::vector<std::unique_ptr<ShadowPathObjectData>> ShadowPathList;
typedef std::vector<std::unique_ptr<ShadowSvgObjectData>> ShadowSvgList;

// One page's records; owns them. Copies are deep.
class FIXDOCLAYOUT_API ShadowPageData {
public:
    ShadowPageData();
    ShadowPageData(const ShadowPageData& other);
    ShadowPageData(ShadowPageData&& other) noexcept;
    ShadowPageData& operator=(const ShadowPageData& other);
    ShadowPageData& operator=(ShadowPageData&& other) noexcept;
    ~ShadowPageData();

    double width = 0;  // page units
    double height = 0;
    ShadowTextList texts;
    ShadowImageList images;
    ShadowPathList paths;
    ShadowSvgList svgs;
};

// The pages handed to one run of the parser, in order.
typedef std::vector<ShadowPageData> ShadowDocumentData;

// What the analysis looks for. Switches that are off leave every paragraph a
// plain body paragraph in that respect.
struct FIXDOCLAYOUT_API extractParamas {
    bool headerFooter = false;  // lines wholly in the top or bottom margin band
    bool endNotes = false;      // marked notes below the body
    bool tables = false;        // ruled grids of path records
    bool titles = false;        // outline levels and numbered titles
    bool continuation = false;  // paragraphs running on to the next page
    bool skipHidden = false;    // paragraphs with nothing visible are marked skipped
    // Characters whose box centre lies in one of these areas (page units) are left out.
    std::vector<CCA_GRect> ignoreAreas;

    ~extractParamas();
};

class LayoutBuilder;

// A character of a paragraph: its code and its box (page units, y down).
struct LayoutChar {
    uint32_t code = 0;
    CCA_GRect box;
};

// Outline level of a paragraph that is not a heading.
constexpr int kBodyLevel = 9999;

namespace TextLayout {

// One line of a paragraph: its characters in reading order, boxes in points. The
// characters are read where they are kept: in one of the page's text records, in the
// parser's lists or in a copied paragraph's own.
class FIXDOCLAYOUT_API Line {
public:
    int CharCount() const { return m_count; }
    // 0 and an empty box outside 0 to CharCount() - 1.
    uint32_t CharCode(int index) const;
    LayoutRect CharBox(int index) const;
    // The boxes of all CharCount() characters, as CharBox gives them, into `out`.
    void CharBoxes(LayoutRect* out) const;
    // The line's box in points.
    LayoutRect Box() const { return m_box; }
    CCA_WString GetText() const;

private:
    friend class GapText::LayoutBuilder;
    friend class Paragraph;
    const uint32_t* m_codes = nullptr;
    const CCA_GRect* m_boxes = nullptr;  // page units, y down
    int m_count = 0;
    double m_pageHeight = 0;  // page units, for the boxes in points
    LayoutRect m_box;
};

class FIXDOCLAYOUT_API Paragraph {
public:
    Paragraph() = default;
    Paragraph(const Paragraph& other);
    Paragraph(Paragraph&& other) = default;
    Paragraph& operator=(const Paragraph& other);
    Paragraph& operator=(Paragraph&& other) = default;

    // The lines joined by a blank (none between two CJK characters).
    const CCA_WString& GetText() const { return m_text; }
    // The same in UTF-8 (a unit that is no character as U+FFFD).
    CCA_String GetTextA() const;
    // UTF-8 of the lines joined without blanks, white space left out (as GetTextA).
    CCA_String GetTextANoBlank() const;
    int GetLinesCount() const { return static_cast<int>(m_lines.size()); }
    // The characters of all lines.
    size_t CharCount() const;
    // The boxes of all CharCount() characters in reading order, as the lines' CharBox
    // gives them, into `out`.
    void CharBoxes(LayoutRect* out) const;
    // Null outside 0 to GetLinesCount() - 1.
    const Line* GetLine(int index) const;
    // The paragraph's box in millimetres from the bottom edge.
    double GetLeft() const { return m_box.left; }
    double GetRight() const { return m_box.right; }
    double GetTop() const { return m_box.top; }
    double GetBottom() const { return m_box.bottom; }

    // 1 to 3 for headings, kBodyLevel otherwise.
    int GetLevel() const { return m_level; }
    // "number blank title" of a numbered heading, empty otherwise.
    CCA_WString GetNumberedTitle() const { return m_numberedTitle; }
    bool HasNumberedTitle() const { return !m_numberedTitle.IsEmpty(); }
    // The title was completed from a line of only its number and the next line.
    bool IsTitleCompleted() const { return m_titleCompleted; }
    bool IsHeader() const { return m_header; }
    bool IsFooter() const { return m_footer; }
    bool IsEndNote() const { return m_endNote; }
    bool IsSkipped() const { return m_skipped; }
    // The paragraph goes on from the previous page.
    bool IsContinuation() const { return m_continuation; }
    // A numbered heading of the document's outline.
    bool IsOutlineTitle() const { return m_outlineTitle; }
    // Text drawn at an angle (a block of its own after the upright text).
    bool IsRotated() const { return m_rotated; }

private:
    friend class GapText::LayoutBuilder;
    std::vector<Line> m_lines;
    // A copy's own characters; a parser's paragraphs use the records' or the parser's.
    std::vector<uint32_t> m_codes;
    std::vector<CCA_GRect> m_boxes;
    CCA_WString m_text;
    LayoutRect m_box;
    int m_level = kBodyLevel;
    CCA_WString m_numberedTitle;
    bool m_titleCompleted = false;
    bool m_header = false;
    bool m_footer = false;
    bool m_endNote = false;
    bool m_skipped = false;
    bool m_continuation = false;
    bool m_outlineTitle = false;
    bool m_rotated = false;
};

// Paragraphs in reading order.
class FIXDOCLAYOUT_API Block {
public:
    int ParagraphCount() const { return static_cast<int>(m_paragraphs.size()); }
    // Null outside 0 to ParagraphCount() - 1.
    Paragraph* GetParagraph(int index);
    const Paragraph* GetParagraph(int index) const;

private:
    friend class GapText::LayoutBuilder;
    std::vector<Paragraph> m_paragraphs;
};

}  // namespace TextLayout

// A ruled table: rows by columns of cells, each with its text.
class FIXDOCLAYOUT_API CTable {
public:
    int RowCount() const { return m_rows; }
    int ColCount() const { return m_cols; }
    // Empty outside the grid.
    CCA_WString GetCellText(int row, int col) const;

private:
    friend class GapText::LayoutBuilder;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<CCA_WString> m_cells;  // row-major
};

// The analysis of one page. Holds a copy of the page's records.
class FIXDOCLAYOUT_API PageParser {
public:
    PageParser(const ShadowPageData& page, const extractParamas& params);
    // The same, taking the page's records instead of copying them.
    PageParser(ShadowPageData&& page, const extractParamas& params);
    ~PageParser();
    PageParser(const PageParser&) = delete;
    PageParser& operator=(const PageParser&) = delete;

    // Drops the results and the records.
    void Clear();

    // The page's size in points.
    double Width() const { return m_page.width * kPointsPerMm; }
    double Height() const { return m_page.height * kPointsPerMm; }
    const ShadowPageData& Page() const { return m_page; }

    int BlockCount() const { return static_cast<int>(m_blocks.size()); }
    // Null outside 0 to BlockCount() - 1.
    TextLayout::Block* GetBlock(int index);
    const TextLayout::Block* GetBlock(int index) const;
    int TableCount() const { return static_cast<int>(m_tables.size()); }
    const CTable* GetTable(int index) const;

    // The last body paragraph goes on at the top of the next page.
    bool ContinuesOnNextPage() const { return m_continuesNext; }
    // The last body paragraph (not a header, footer, end note, skipped or rotated
    // text); null when there is none.
    const TextLayout::Paragraph* LastBody() const;

private:
    friend class GapText::LayoutBuilder;
    friend class FixDocLayout;
    PageParser(ShadowPageData&& page, const extractParamas& params, LayoutBuilder& builder);
    // The first body paragraph (null when there is none).
    TextLayout::Paragraph* FirstBody();

    ShadowPageData m_page;
    // The characters of the lines that do not read them from a record in place.
    std::vector<uint32_t> m_codes;
    std::vector<CCA_GRect> m_boxes;
    std::vector<TextLayout::Block> m_blocks;
    std::vector<CTable> m_tables;
    double m_bodyLeft = 0;   // left and right extent of the body lines, millimetres
    double m_bodyRight = 0;
    double m_bodyHeight = 0;  // median character height, millimetres
    bool m_continuesNext = false;
};

class FIXDOCLAYOUT_API FixDocLayout {
public:
    FixDocLayout();
    ~FixDocLayout();

    // Appends to `parsers` one new parser (the caller's) for each of the `count`
    // pages of `document` from `first` on, in order. With `linkPages`, paragraphs
    // running on from one of these pages to the next are linked. `reserved` is not used.
    void docmentOFDParser(const ShadowDocumentData& document, const extractParamas& params,
                          std::vector<PageParser*>& parsers, int first, int count, bool linkPages,
                          bool reserved);
    // The same, the parsers taking the pages' records instead of copying them; the
    // pages of the range are left empty.
    void docmentOFDParser(ShadowDocumentData&& document, const extractParamas& params,
                          std::vector<PageParser*>& parsers, int first, int count, bool linkPages,
                          bool reserved);

    // Links the pages of `parsers` in list order: each one's continuation is set from
    // the next in the list by the rule of docmentOFDParser; the last one's is cleared.
    void ConjointAnalysis(const std::vector<PageParser*>& parsers);
};

}  // namespace GapText
