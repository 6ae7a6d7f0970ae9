// Form objects (fields of a page's forms), supplied by document-type plugins.
#pragma once

#include "zrbase/CCA_Geometry.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

// What the library asks of a form object: its kind, its box and a hit test. The
// objects belong to the plugin's document.
class ZR_API IG_FormObject {
public:
    virtual ~IG_FormObject() = default;
    virtual G_FormObjType FormObjectType() const = 0;
    virtual CCA_GRect Boundary() const = 0;
    virtual bool IsPointOn(const CCA_GPoint& point, ZRSharedPtr<const ZRJson> options) const = 0;

    IG_FormObject(const IG_FormObject&) = delete;
    IG_FormObject& operator=(const IG_FormObject&) = delete;

protected:
    IG_FormObject() = default;
};
