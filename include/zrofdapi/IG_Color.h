// A colour of a page object, supplied by the plugin.
#pragma once

#include "zrofdapi/ZRExport.h"

class ZR_API IG_Color {
public:
    virtual ~IG_Color() = default;
    // The colour value; 0xFFFFFFFF (-1) means none.
    virtual unsigned ColorValue() const = 0;

protected:
    IG_Color() = default;
    IG_Color(const IG_Color&) = default;
    IG_Color& operator=(const IG_Color&) = default;
};
