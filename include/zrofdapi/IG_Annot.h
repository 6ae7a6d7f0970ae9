// Annotations and the annotation policies (proxies) registered on a document.
#pragma once

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/IG_Base.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Appearance;
class IG_Page;
class G_Action;

// An annotation of a page. The plugin supplies the properties; the library answers
// the permission questions through the document's proxies and gives the JSON form.
class ZR_API IG_Annot : public IG_Base {
public:
    ~IG_Annot() override;
    virtual IG_Page* Page() const = 0;
    virtual void Reserved1() {}
    virtual unsigned ID() const = 0;
    // The annotation's position on its page, -1 when it is not found there.
    virtual int AnnotIndex() const;
    virtual bool IsSignature() const = 0;
    virtual int SignRef() const = 0;
    virtual G_AnnotType Type() const = 0;
    virtual void SetSubType(const CCA_String& subType) = 0;
    virtual CCA_String SubType() const = 0;
    virtual bool IsRuntime() const = 0;
    virtual void SetCreator(const CCA_String& creator) = 0;
    virtual CCA_String Creator() const = 0;
    virtual void SetModDate(const CCA_String& date) = 0;
    virtual CCA_String ModDate() const = 0;
    virtual void SetVisible(const bool& visible, int kind) = 0;
    virtual bool IsVisible(int kind) const = 0;
    virtual void SetPrint(const bool& print) = 0;
    virtual bool IsPrint() const = 0;
    virtual void SetNoZoom(const bool& noZoom) = 0;
    virtual bool IsNoZoom() const = 0;
    virtual void SetNoRotate(const bool& noRotate) = 0;
    virtual bool IsNoRotate() const = 0;
    virtual void SetReadOnly(const bool& readOnly) = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void SetRemark(const CCA_String& remark) = 0;
    virtual CCA_String Remark() const = 0;
    virtual void SetBoundary(const CCA_GRect& boundary) = 0;
    virtual CCA_GRect Boundary() const = 0;
    // Makes the annotation's appearance.
    virtual IG_Appearance* CreateAppearance() = 0;
    // Null when there is none.
    virtual IG_Appearance* Appearance() = 0;
    virtual void Reserved4() {}
    // The caller deletes the elements.
    virtual CCA_ArrayTemplate<G_Action*> Actions() const = 0;
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void SetAlpha(const unsigned char& alpha) = 0;
    virtual unsigned char Alpha() const = 0;
    // Colour values; -1 means none.
    virtual void SetFillColor(const int& color) = 0;
    virtual int FillColor() const = 0;
    virtual void Reserved7() {}
    virtual void SetStrokeColor(const int& color) = 0;
    virtual int StrokeColor() const = 0;
    virtual void Reserved8() {}
    virtual void SetLineWidth(const float& width) = 0;
    virtual float LineWidth() const = 0;
    virtual void SetDashPattern(const CCA_ArrayTemplate<float>& pattern) = 0;
    virtual CCA_ArrayTemplate<float> DashPattern() const = 0;
    virtual void SetLineCap(const int& cap) = 0;
    virtual int LineCap() const = 0;
    virtual void SetLineJoin(const int& join) = 0;
    virtual int LineJoin() const = 0;
    virtual void SetDashOffset(const float& offset) = 0;
    virtual float DashOffset() const = 0;
    virtual void SetMiterLimit(const float& limit) = 0;
    virtual float MiterLimit() const = 0;
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}
    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void SetParameter(const CCA_String& key, const CCA_String& value) = 0;
    virtual void RemoveParameter(CCA_String key) = 0;
    // The annotation's string parameters, null when it keeps none.
    virtual CCA_ObjMapObj<CCA_String, CCA_String>* Parameters() = 0;
    virtual bool GetControlPoints(CCA_ObjArrayTemplate<CCA_GPoint>& points);
    virtual void Reserved16() {}
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void applyAnnotProperties();
    virtual bool IsPointOn(CCA_GPoint point, float tolerance1, float tolerance2) const = 0;
    virtual ZRSharedPtr<ZRJson> ToJson(bool withAppearance);
    virtual void FromJson(ZRSharedPtr<const ZRJson> json);

private:
    // Rebuilds the appearance from the "Appearance" member of `json`.
    virtual void UpdateAppearance(ZRSharedPtr<const ZRJson> json);

public:
    // Permission questions: true when every proxy of the document agrees (and none
    // filters the annotation out).
    bool CanAnswer() const;
    bool CanDelete() const;
    bool CanEdit() const;
    bool CanMove() const;
    bool CanRender() const;
    bool CanResize() const;
    bool CanUpdateAp() const;

protected:
    IG_Annot() = default;
};

// A named annotation policy. A document keeps at most one proxy of each name and
// owns the proxies registered on it.
//
// Threads: a policy is asked on whichever threads ask permission questions, also
// several at once, and takes no lock; it is added or removed only while no other
// thread uses its document (IG_Document).
class ZR_API IG_AnnotProxy {
public:
    explicit IG_AnnotProxy(const char* name) : m_name(name) {}
    IG_AnnotProxy(const IG_AnnotProxy&) = default;
    IG_AnnotProxy& operator=(const IG_AnnotProxy&) = default;
    virtual ~IG_AnnotProxy() = default;
    virtual const char* Name() const { return m_name.c_str(); }
    // True takes the annotation out of every permission at once.
    virtual bool Filter(const IG_Annot* annot) = 0;
    virtual bool CanEdit(const IG_Annot* annot) = 0;
    virtual bool CanAnswer(const IG_Annot* annot) = 0;
    virtual bool CanMove(const IG_Annot* annot) = 0;
    virtual bool CanResize(const IG_Annot* annot) = 0;
    virtual bool HitTest(const IG_Annot* annot, float x, float y) = 0;
    virtual bool CanUpdateAp(const IG_Annot* annot) = 0;
    virtual bool CanRender(const IG_Annot* annot) = 0;
    virtual bool CanDelete(const IG_Annot* annot) = 0;

private:
    CCA_String m_name;
};

// The default policy, named "Common" unless another name is given.
class ZR_API G_AnnotProxy : public IG_AnnotProxy {
public:
    explicit G_AnnotProxy(const char* name = "Common") : IG_AnnotProxy(name) {}
    G_AnnotProxy(const G_AnnotProxy&) = default;
    G_AnnotProxy& operator=(const G_AnnotProxy&) = default;

protected:
    bool Filter(const IG_Annot* annot) override;
    bool CanEdit(const IG_Annot* annot) override;
    bool CanAnswer(const IG_Annot* annot) override;
    bool CanMove(const IG_Annot* annot) override;
    bool CanResize(const IG_Annot* annot) override;
    bool HitTest(const IG_Annot* annot, float x, float y) override;
    bool CanUpdateAp(const IG_Annot* annot) override;
    bool CanRender(const IG_Annot* annot) override;
    bool CanDelete(const IG_Annot* annot) override;
};
