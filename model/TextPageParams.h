// The text-page options that documents and pages hand out.
#pragma once

#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

namespace zr {

// A new object with "IsMerge", "IsRightToLeft" and "IsDeleteRepetitiveChar" read
// from `stored` (false when absent or when `stored` is null).
inline ZRSharedPtr<ZRJson> TextPageParamsOf(const ZRJson* stored) {
    ZRSharedPtr<ZRJson> result = ZRJsonFactory::CreateObject();
    for (const char* key : {"IsMerge", "IsRightToLeft", "IsDeleteRepetitiveChar"})
        result->SetBool(key, stored ? stored->GetBool(key, false) : false);
    return result;
}

}  // namespace zr
