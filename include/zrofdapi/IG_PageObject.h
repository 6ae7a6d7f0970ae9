// Page objects: handles over the implementation objects that plugins supply.
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Appearance;
class IG_Color;
class IG_Clips;
class G_Action;

// The plugin's implementation of one page object; IG_PageObject forwards to it.
class ZR_API IG_PageObjectBase {
public:
    virtual ~IG_PageObjectBase() = default;
    virtual void Reserved1() {}
    // The container that holds the object.
    virtual IG_Appearance* Appearance() const = 0;
    virtual unsigned PageObjectID() const = 0;
    virtual G_PageObjType PageObjectType() const = 0;
    virtual bool IsRuntime() const = 0;
    virtual CCA_String Name() const = 0;
    virtual bool IsVisible() const = 0;
    virtual float LineWidth() const = 0;
    virtual CA_LineCap LineCap() const = 0;
    virtual CA_LineJoin LineJoin() const = 0;
    virtual float MiterLimit() const = 0;
    virtual float DashOffset() const = 0;
    virtual CCA_ArrayTemplate<float> DashPattern() const = 0;
    virtual unsigned char Alpha() const = 0;
    virtual IG_Color* FillColor() const = 0;
    virtual IG_Color* StrokeColor() const = 0;
    virtual CCA_GRect Boundary() const = 0;
    virtual CCA_GRect ViewBox() const = 0;
    virtual CCA_Matrix CTM() const = 0;
    virtual IG_Clips* Clips() = 0;
    virtual CCA_ArrayTemplate<G_Action*> Actions() const = 0;
    virtual CA_BlendMode BlendMode() const = 0;
    virtual bool HasBlendMode() const = 0;
    virtual unsigned DrawParam() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetLineWidth(float width) = 0;
    virtual void SetLineCap(CA_LineCap cap) = 0;
    virtual void SetLineJoin(CA_LineJoin join) = 0;
    virtual void SetMiterLimit(float limit) = 0;
    virtual void SetDashOffset(float offset) = 0;
    virtual void SetDashPattern(const CCA_ArrayTemplate<float>& pattern) = 0;
    virtual void SetAlpha(unsigned char alpha) = 0;
    virtual void SetBoundary(const CCA_GRect& boundary) = 0;
    virtual void SetCTM(const CCA_Matrix& ctm) = 0;
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) = 0;
    virtual void SetBlendMode(CA_BlendMode mode) = 0;
    virtual void SetDrawParam(unsigned param) = 0;
    virtual void Translate(float dx, float dy) = 0;
    virtual void Scale(float sx, float sy, G_OperateLocationType location) = 0;
    virtual void Overturn(bool horizontal) = 0;
    virtual void Rotate(float angle) = 0;
    virtual bool IsPointOn(const CCA_GPoint& point, float tolerance1, float tolerance2,
                           ZRSharedPtr<const ZRJson> options) = 0;
    virtual ZRSharedPtr<ZRJson> ToJson() const = 0;
    virtual void FromJson(ZRSharedPtr<const ZRJson> json) = 0;
};

// A page object. The handle owns its implementation object and deletes it.
// Every operation but PageObjectIndex forwards to the implementation.
class ZR_API IG_PageObject {
public:
    virtual ~IG_PageObject();
    virtual const IG_Appearance* Appearance() const;
    virtual IG_Appearance* Appearance();
    virtual unsigned PageObjectID() const;
    // The object's position in its appearance, -1 when it is not found there.
    virtual int PageObjectIndex();
    virtual G_PageObjType PageObjectType() const;
    virtual bool IsRuntime() const;
    virtual CCA_String Name() const;
    virtual bool IsVisible() const;
    virtual float LineWidth() const;
    virtual CA_LineCap LineCap() const;
    virtual CA_LineJoin LineJoin() const;
    virtual float MiterLimit() const;
    virtual float DashOffset() const;
    virtual CCA_ArrayTemplate<float> DashPattern() const;
    virtual unsigned char Alpha() const;
    virtual IG_Color* FillColor() const;
    virtual IG_Color* StrokeColor() const;
    virtual CCA_GRect Boundary() const;
    virtual CCA_GRect ViewBox() const;
    virtual CCA_Matrix CTM() const;
    virtual IG_Clips* Clips();
    virtual CCA_ArrayTemplate<G_Action*> Actions() const;
    virtual bool HasBlendMode() const;
    virtual CA_BlendMode BlendMode() const;
    virtual unsigned DrawParam() const;
    virtual void SetName(const char* name);
    virtual void SetVisible(bool visible);
    virtual void SetLineWidth(float width);
    virtual void SetLineCap(CA_LineCap cap);
    virtual void SetLineJoin(CA_LineJoin join);
    virtual void SetMiterLimit(float limit);
    virtual void SetDashOffset(float offset);
    virtual void SetDashPattern(const CCA_ArrayTemplate<float>& pattern);
    virtual void SetAlpha(unsigned char alpha);
    virtual void SetBoundary(const CCA_GRect& boundary);
    virtual void SetCTM(const CCA_Matrix& ctm);
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions);
    virtual void SetBlendMode(CA_BlendMode mode);
    virtual void SetDrawParam(unsigned param);
    virtual void Translate(float dx, float dy);
    virtual void Scale(float sx, float sy, G_OperateLocationType location);
    virtual void Overturn(bool horizontal);
    virtual void Rotate(float angle);
    virtual bool IsPointOn(const CCA_GPoint& point, float tolerance1, float tolerance2,
                           ZRSharedPtr<const ZRJson> options);
    virtual ZRSharedPtr<ZRJson> ToJson() const;
    virtual void FromJson(ZRSharedPtr<const ZRJson> json);

    // A copy would delete the implementation twice.
    IG_PageObject(const IG_PageObject&) = delete;
    IG_PageObject& operator=(const IG_PageObject&) = delete;

protected:
    explicit IG_PageObject(IG_PageObjectBase* impl);

    IG_PageObjectBase* m_pImpl;
};

// The seven kinds. Their own operations are supplied by the plugin.
class ZR_API IG_TextObject : public IG_PageObject {
public:
    explicit IG_TextObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
};

class ZR_API IG_PathObject : public IG_PageObject {
public:
    explicit IG_PathObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
};

class ZR_API IG_ImageObject : public IG_PageObject {
public:
    explicit IG_ImageObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
};

class ZR_API IG_VideoObject : public IG_PageObject {
public:
    explicit IG_VideoObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
};

class ZR_API IG_SvgObject : public IG_PageObject {
public:
    explicit IG_SvgObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
};

class ZR_API IG_BlockObject : public IG_PageObject {
public:
    explicit IG_BlockObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}
};

class ZR_API IG_CompositeObject : public IG_PageObject {
public:
    explicit IG_CompositeObject(IG_PageObjectBase* impl) : IG_PageObject(impl) {}
    virtual void Reserved1() {}
    virtual void Reserved2() {}
};
