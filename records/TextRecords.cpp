/*
 * Turns text and background records into JSON through zr::JsonOut, reads the text code back
 * through zr::JsonIn, and manages the image that a background option owns. Both ways of copying a
 * background clone the image themselves and leave the plain fields to one shared helper. On output
 * the image travels as PNG data in Base64 text.
 */
#include <memory>

#include "api/ZRLog.h"
#include "records/RecordJson.h"
#include "zrbase/CA_Base64.h"
#include "zrbase/CA_Image.h"
#include "zrofdapi/G_BackgroundOption.h"
#include "zrofdapi/G_TextRecords.h"

// ---- G_Transform

G_Transform::~G_Transform() = default;
void G_Transform::FromJson(ZRSharedPtr<const ZRJson>) {}
ZRSharedPtr<ZRJson> G_Transform::ToJson() const { return zr::JsonOut().Result(); }

// ---- G_TextCode

G_TextCode::~G_TextCode() = default;

void G_TextCode::FromJson(ZRSharedPtr<const ZRJson> json) {
    const zr::JsonIn in(json);
    // When the reader tests false, the record keeps the values it had.
    if (!in) return;
    TextCode = in.WString("TextCode");
    in.EachElement("XPos", [this](const ZRSharedPtr<const ZRJson>& e) { XPos.Add(e->AsFloat(0.0f)); });
    in.EachElement("YPos", [this](const ZRSharedPtr<const ZRJson>& e) { YPos.Add(e->AsFloat(0.0f)); });
}

ZRSharedPtr<ZRJson> G_TextCode::ToJson() const {
    zr::JsonOut out;
    out.WString("TextCode", TextCode);
    ZRJson* xs = out.Array("XPos");
    for (float x : XPos) xs->AppendFloat(x);
    ZRJson* ys = out.Array("YPos");
    for (float y : YPos) ys->AppendFloat(y);
    return out.Result();
}

// ---- G_BackgroundOption

G_BackgroundOption::G_BackgroundOption(const G_BackgroundOption& other)
    : G_Object(other), BackgroundImage(other.BackgroundImage ? other.BackgroundImage->Clone() : nullptr) {
    CopyValues(other);
}

G_BackgroundOption& G_BackgroundOption::operator=(const G_BackgroundOption& other) {
    if (this == &other) return *this;
    // Cloned before the old image is deleted, so a Clone that throws leaves this object as it was;
    // a null source image clears the one held here.
    CCA_Dib* image = other.BackgroundImage ? other.BackgroundImage->Clone() : nullptr;
    delete BackgroundImage;
    BackgroundImage = image;
    CopyValues(other);
    return *this;
}

// Leaves out BackgroundImage, which each object owns and deletes: copying the pointer here would
// have two destructors free one image. A new plain field has to be added here, or neither kind of
// copy carries it over.
void G_BackgroundOption::CopyValues(const G_BackgroundOption& other) {
    Type = other.Type;
    ColorValue = other.ColorValue;
    Scale = other.Scale;
    Rotate = other.Rotate;
    Opacity = other.Opacity;
    VerticalAlign = other.VerticalAlign;
    HorizontalAlign = other.HorizontalAlign;
    VerticalOffset = other.VerticalOffset;
    HorizontalOffset = other.HorizontalOffset;
    Unit = other.Unit;
    PageOddEven = other.PageOddEven;
    NumberRange = other.NumberRange;
}

G_BackgroundOption::~G_BackgroundOption() { delete BackgroundImage; }

void G_BackgroundOption::FromJson(ZRSharedPtr<const ZRJson>) {}

ZRSharedPtr<ZRJson> G_BackgroundOption::ToJson() const {
    zr::JsonOut out;
    // ColorValue is written only when there is no image. An image that fails to encode leaves both
    // keys out, while the fields below are still written.
    if (BackgroundImage) {
        std::unique_ptr<ICA_StreamReader> png(CA_CreateReaderFromDIB(BackgroundImage, CA_ImageFormat_PNG));
        if (!png) {
            ZRLOG_ERROR("CreateReaderFromDIB is ERROR");
        } else {
            const CCA_String text = CA_Base64Encode(png->GetBuffer(), static_cast<size_t>(png->GetSize()));
            if (!text.IsEmpty()) out.String("ImageData", text);
        }
    } else {
        out.UInt("ColorValue", ColorValue);
    }
    out.Int("Type", Type)
        .Float("Scale", Scale)
        .Int("Rotate", Rotate)
        .Float("Opacity", Opacity)
        .Int("VerticalAlign", VerticalAlign)
        .Int("HorizontalAlign", HorizontalAlign)
        .Float("VerticalOffset", VerticalOffset)
        .Float("HorizontalOffset", HorizontalOffset)
        .Int("Unit", Unit)
        .Int("PageOddEven", PageOddEven)
        .String("NumberRange", NumberRange);
    return out.Result();
}
