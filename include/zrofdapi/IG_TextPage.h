// Text analysis of a page, supplied by document-type plugins.
//
// A plugin's page builds an IG_TextPage (IG_Page::TextPage); a plugin's document
// builds an IG_TextSearch (IG_Document::CreateSearch). The library reads them for
// hit tests on characters, for the condition search of text lines and for the
// comparison of documents. Coordinates are those of the page.
//
// Structure: a text page holds blocks, a block holds lines, a line holds characters.
// Lines and character records belong to the text page and stay valid until the
// text page is prepared again or deleted. Whoever receives a text page or a search
// object as its owner deletes it through the virtual destructor.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"

namespace GapText {
class PageParser;
}

// One character of a text line: its code, its box and the attributes that the
// plugin's analysis gives it. The library copies the record as a whole; the meaning
// of the attributes is the plugin's, except where noted.
struct IG_TextChar {
    uint32_t Unicode = 0;  // the character (32 is a blank)
    CCA_GRect Box;         // the character's box
    // Integer attributes; the condition search compares Ints[1] (as unsigned).
    int32_t Ints[3] = {0, 0, 0};
    CCA_WString WTexts[4];
    CCA_String Text;
    float Value = 0.0f;
    // One-byte attributes; the condition search compares Bytes[0] (as an integer)
    // and Bytes[1] to Bytes[3] (as flags).
    uint8_t Bytes[4] = {0, 0, 0, 0};
    float Floats[10] = {};
};

// One line of text on a page.
class ZR_API IG_TextLine {
public:
    virtual ~IG_TextLine() = default;
    // The line's box.
    virtual CCA_GRect Box() const = 0;
    // The characters in reading order.
    virtual int CharCount() const = 0;
    // The character at `index`, null outside 0 to CharCount() - 1.
    virtual const IG_TextChar* Char(int index) const = 0;
    // The text of the line (the characters in order).
    virtual CCA_WString Text() const = 0;
    // True when the line's paragraph goes on in the next line.
    virtual bool ContinuesParagraph() const = 0;
};

// The analysed text of one page.
class ZR_API IG_TextPage {
public:
    virtual ~IG_TextPage() = default;
    // True once the analysis has run; blocks, lines and hit tests need it.
    virtual bool IsPrepared() const = 0;
    // Runs the analysis (again); false when it failed.
    virtual bool Prepare() = 0;
    // Blocks of text in reading order.
    virtual int BlockCount() const = 0;
    // Lines of a block; 0 outside 0 to BlockCount() - 1.
    virtual int LineCount(int block) const = 0;
    // A line of a block; null outside the ranges.
    virtual const IG_TextLine* Line(int block, int line) const = 0;
    // The box of the character at `point`, empty when there is none. A negative
    // tolerance selects the plugin's own default.
    virtual CCA_GRect CharBoxAtPoint(const CCA_GPoint& point, float tolerance) = 0;
    // The text of the characters inside `rect`, in reading order.
    virtual CCA_WString TextInRect(const CCA_GRect& rect) = 0;
    // The layout library's parser of this page when the text page is built on it
    // (the joint layout pass of a comparison uses it), null otherwise.
    virtual GapText::PageParser* LayoutParser() { return nullptr; }
};

// Switches of a text search. Their meaning is the plugin's; the condition search
// sets Flags[3] only, Value 0 and Text " ".
struct IG_TextSearchOptions {
    bool Flags[4] = {false, false, false, false};
    int32_t Value = 0;
    CCA_WString Text;
};

// One occurrence found by a text search: its page and the boxes of its characters
// in order.
struct IG_TextSearchHit {
    int32_t PageIndex = -1;
    CCA_ArrayTemplate<CCA_GRect> CharBoxes;
};

// Full-text search over a document's pages.
class ZR_API IG_TextSearch {
public:
    virtual ~IG_TextSearch() = default;
    // Searches `text` on the pages `firstPage` to `lastPage` (inclusive) and appends
    // every occurrence to `hits` in page and reading order; answers the number
    // appended.
    virtual int Search(const CCA_WString& text, int firstPage, int lastPage,
                       CCA_ObjArrayTemplate<IG_TextSearchHit>& hits) = 0;
};
