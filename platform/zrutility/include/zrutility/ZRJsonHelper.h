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
};
