// One difference record of a document comparison (IG_Document::DiffDocument).
#pragma once

#include <cstdint>

#include "zrbase/CCA_Geometry.h"

// What a difference holds.
enum ZRDocDiffType : int32_t {
    ZRDocDiffType_OnlyThis = 1,   // characters only in this document
    ZRDocDiffType_OnlyOther = 2,  // characters only in the other document
    ZRDocDiffType_Changed = 3,    // characters on both sides differ
};

// One side's characters of one difference on one line. A difference (`Group`) has
// one record per side and line it touches.
struct ZRDocDiffResult {
    int32_t Type = 0;       // a ZRDocDiffType
    int32_t Group = 0;      // the difference, numbered from 0 in document order
    int32_t Document = 0;   // 0 this document, 1 the other
    int32_t PageIndex = 0;
    int32_t Line = 0;       // the line on its page, counted over the text page's blocks
    int32_t Column = 0;     // the first differing character in the line
    int32_t Paragraph = 0;  // the paragraph on its side
    int32_t Start = 0;      // first differing character, over the side's recorded characters
    int32_t Count = 0;      // characters from Start to the last differing one on the line
    CCA_GRect Rect;         // union of those characters' boxes
    int32_t Reserved = 0;
};

static_assert(sizeof(ZRDocDiffResult) == 56, "ZRDocDiffResult is a 56-byte record");
