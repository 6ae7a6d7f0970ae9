// The page background a document reports, with a JSON form for hosts.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Dib.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/ZRExport.h"

// Owns its bitmap: copies get their own duplicate.
class ZR_API G_BackgroundOption : public G_Object {
public:
    G_BackgroundOption() = default;
    G_BackgroundOption(const G_BackgroundOption& other);
    G_BackgroundOption& operator=(const G_BackgroundOption& other);
    ~G_BackgroundOption() override;

    // Reads nothing.
    void FromJson(ZRSharedPtr<const ZRJson> json) override;
    // "ImageData" (the bitmap as Base64 PNG) when there is a bitmap, else "ColorValue";
    // then "Type" ... "NumberRange". A bitmap that cannot be encoded is logged at
    // error level and leaves out both.
    ZRSharedPtr<ZRJson> ToJson() const override;

    int32_t Type = 0;
    uint32_t ColorValue = 0;
    float Scale = -1.0f;
    int32_t Rotate = 0;
    float Opacity = 1.0f;
    int32_t VerticalAlign = 1;
    int32_t HorizontalAlign = 1;
    float VerticalOffset = 0.0f;
    float HorizontalOffset = 0.0f;
    int32_t Unit = 3;
    int32_t PageOddEven = 0;
    CCA_String NumberRange;
    CCA_Dib* BackgroundImage = nullptr;

private:
    // Every member but the bitmap.
    void CopyValues(const G_BackgroundOption& other);
};
