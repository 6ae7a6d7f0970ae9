// Text and form records: positioned text codes with their glyph transforms, and the
// plain formatting records that the text-adding and text-editing operations take.
// The library stores, copies and passes the plain records; what their members mean
// is the plugins' business (hence the neutral names).
#pragma once

#include <cstdint>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/ZRExport.h"

// A character-to-glyph transform of a text code. Its JSON form is an empty object;
// FromJson reads nothing.
class ZR_API G_Transform : public G_Object {
public:
    G_Transform() = default;
    G_Transform(const G_Transform&) = default;
    G_Transform& operator=(const G_Transform&) = default;
    ~G_Transform() override;
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    int32_t CodePosition = -1;
    int32_t CodeCount = 0;
    int32_t GlyphCount = 0;
    CCA_ArrayTemplate<int32_t> Glyphs;
};

// Text with the positions of its characters.
class ZR_API G_TextCode : public G_Object {
public:
    G_TextCode() = default;
    G_TextCode(const G_TextCode&) = default;
    G_TextCode& operator=(const G_TextCode&) = default;
    ~G_TextCode() override;
    // "TextCode" (UTF-8), "XPos", "YPos" (floats, appended). Transforms are neither
    // read nor written.
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    ZRSharedPtr<ZRJson> ToJson() const override;

    CCA_WString TextCode;
    CCA_ArrayTemplate<float> XPos;
    CCA_ArrayTemplate<float> YPos;
    CCA_ObjArrayTemplate<G_Transform> Transforms;
};

// The default font name of the formatting records: U+5B8B U+4F53.
#define ZR_DEFAULT_FONT_NAME L"\u5B8B\u4F53"

class G_TextUnit {
public:
    CCA_WString Text1;
    CCA_WString Text2;
    CCA_WString Text3;
    uint32_t Value1 = 0;
    int32_t Weight = 400;
    bool Flag1 = false;
    uint32_t Value2 = 0;
    uint32_t Value3 = 0;
};

class G_TextFormat {
public:
    bool Flag1 = false;
    bool Flag2 = true;
    bool Flag3 = false;
    bool Flag4 = false;
    bool Flag5 = false;
    float Size = 5.0f;
    CCA_WString FontName = ZR_DEFAULT_FONT_NAME;
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
};

// Ends with the first seven members of G_TextFormat, with their defaults.
class G_ParagraphFormat {
public:
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
    uint32_t Value3 = 0;
    float Spacing1 = 1.0f;
    bool Flag1 = false;
    float Spacing2 = 1.0f;
    bool Flag2 = false;
    bool TextFlag1 = false;
    bool TextFlag2 = true;
    bool TextFlag3 = false;
    bool TextFlag4 = false;
    bool TextFlag5 = false;
    float TextSize = 5.0f;
    CCA_WString FontName = ZR_DEFAULT_FONT_NAME;
};

class G_TEAdaptiveRule {
public:
    G_TEAdaptiveRule() = default;
    // Kept beside the two assignments: declaring the move assignment would delete it.
    G_TEAdaptiveRule(const G_TEAdaptiveRule&) = default;
    G_TEAdaptiveRule& operator=(const G_TEAdaptiveRule&) = default;
    G_TEAdaptiveRule& operator=(G_TEAdaptiveRule&&) = default;

    bool Enabled = false;
    float Value1 = 1.764f;
    float Value2 = 0.353f;
    uint32_t Value3 = 0;
    uint32_t Value4 = 0;
};

class G_TextCharacter {
public:
    void SetRect(const CCA_GRect& rect) { Rect = rect; }

    uint32_t Value1 = 0;
    int32_t Index = -1;
    CCA_GRect Rect;
};

class G_FormLine {
public:
    int32_t Value1 = 0;
    int32_t Value2 = 1;
    int32_t Value3 = 0;
    float Width = 0.353f;
};

class G_FormStyle {
public:
    uint32_t Value1 = 0;
    uint32_t Value2 = 0;
    CCA_String Name;
    float Size = 1.0f;
    int32_t Weight = 400;
    bool Flag1 = false;
    CCA_ObjArrayTemplate<G_FormLine> Lines;
};
