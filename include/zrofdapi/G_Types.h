// Enumerations of the document model shared by hosts, plugins and the library.
#pragma once

#include <cstdint>

// Kinds of page objects, as bit flags: a page object has one kind, queries take a
// mask of several.
enum G_PageObjType : int32_t {
    G_PageObjType_Image = 1,
    G_PageObjType_Path = 2,
    G_PageObjType_Text = 4,
    G_PageObjType_Composite = 8,
    G_PageObjType_Video = 32,
    G_PageObjType_SVG = 64,
};

// Kinds of annotations, as bit flags: an annotation has one kind, queries take a
// mask of several.
enum G_AnnotType : int32_t {
    G_AnnotType_Link = 0x1,
    G_AnnotType_Path = 0x2,
    G_AnnotType_Highlight = 0x4,
    G_AnnotType_Stamp = 0x8,
    G_AnnotType_Watermark = 0x10,
    G_AnnotType_Underline = 0x20,
    G_AnnotType_Strikeout = 0x40,
    G_AnnotType_Squiggly = 0x80,
    G_AnnotType_PreSeal = 0x100,
    G_AnnotType_Seal = 0x200,
    G_AnnotType_SignaturePen = 0x400,
    G_AnnotType_Pencil = 0x800,
    G_AnnotType_Form = 0x1000,
    G_AnnotType_Caret = 0x2000,
    G_AnnotType_Mask = 0x4000,
    G_AnnotType_FreeText = 0x8000,
};

// Values that only plugins interpret; the library passes them through unchanged.
enum PageAlainType : int32_t;          // how a page's content is placed on a new page size
enum G_AlignedPointType : int32_t;     // what a point is aligned to
enum G_OperateLocationType : int32_t;  // the fixed point of a scaling
enum G_FormObjType : int32_t;          // kinds of form objects, as bit flags
enum CA_LineCap : int32_t;
enum CA_LineJoin : int32_t;
enum CA_BlendMode : int32_t;
