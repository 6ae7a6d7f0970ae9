// Geometry to JSON.
#pragma once

#include "zrbase/CCA_Geometry.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"
#include "zrutility/ZRUtilityExport.h"

class ZRUTILITY_API ZRJsonHelper {
public:
    // {"Points":[{"X":x,"Y":y,"Type":"MoveTo"|"LineTo"|"BezierTo","Close":bool}, ...]}:
    // each point in order with its kind and closing flag; coordinates as JSON
    // numbers (printed in the C locale). A kind outside the three is "Unknown".
    static ZRSharedPtr<ZRJson> FromPath(const CCA_Path& path);
    // {"Left":l,"Top":t,"Right":r,"Bottom":b}: the four edges as floats, so every
    // finite rectangle reads back exactly.
    static ZRSharedPtr<ZRJson> FromRectF(const CCA_GRect& rect);
    // Reads the form of FromRectF: an object whose four edges are finite numbers
    // that fit a float. False (and `rect` unchanged) for anything else.
    static bool ToRectF(const ZRJson* json, CCA_GRect& rect);
};
