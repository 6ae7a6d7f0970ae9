// Default bodies of model operations whose full behaviour comes with later work:
// page edits, document comparison, layers, appearances, page objects and
// annotations.
//
// The plain forwards and lookups behave as they will; every other operation here
// does nothing and reports failure (null, false, 0, -1 or "no document"), so that
// none of them pretends to work. Replace a body here when its real one is written.
#include "model/IdLookup.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Layer.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_PageObject.h"

// ---- IG_Document: page edits

IG_Page* IG_Document::InsertPage(int, float, float) { return nullptr; }
bool IG_Document::RemovePage(int) { return false; }
bool IG_Document::RemovePages(int, int) { return false; }
bool IG_Document::SwapPage(int, int) { return false; }
bool IG_Document::MovePage(int, int) { return false; }

// ---- IG_Document: comparison

ZRDocDiffResultType IG_Document::DiffDocument(IG_Document*, CCA_ArrayTemplate<ZRDocDiffResult>&,
                                              ZRSharedPtr<const ZRJson>, IG_TaskMonitor*) {
    return ZRDocDiffResult_NoDocument;
}

// ---- IG_Layer

IG_Layer::IG_Layer(IG_Appearance* appearance) : m_pAppearance(appearance) {}
IG_Layer::~IG_Layer() {
    delete m_pAppearance;
    m_pAppearance = nullptr;
}
const IG_Appearance* IG_Layer::Appearance() const { return m_pAppearance; }
IG_Appearance* IG_Layer::Appearance() { return m_pAppearance; }
bool IG_Layer::AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&, CC_TextParagraphData&,
                       CCA_ArrayTemplate<IG_PageObject*>&, ZRSharedPtr<const ZRJson>) {
    return false;
}
bool IG_Layer::EditParagraphText(const CCA_GRect&, CC_TextParagraphData&, CCA_ArrayTemplate<IG_PageObject*>&,
                                 ZRSharedPtr<const ZRJson>) {
    if (IG_Page* page = Page()) page->SetIsChangeText(true);
    return false;
}
int IG_Layer::PageObjectCount() const { return m_pAppearance ? m_pAppearance->PageObjectCount() : 0; }
IG_PageObject* IG_Layer::PageObject(int index) const {
    return m_pAppearance ? m_pAppearance->PageObject(index) : nullptr;
}

// ---- IG_Appearance

IG_Appearance::~IG_Appearance() {}
int IG_Appearance::PageObjectCount() { return _PageObjectCount(); }
IG_PageObject* IG_Appearance::PageObject(int index) {
    CCA_MutexLock lock(&m_lock);
    if (index < -1 || index >= _PageObjectCount()) return nullptr;
    return _PageObject(index);
}
IG_PageObject* IG_Appearance::PageObjectByID(unsigned id) {
    CCA_MutexLock lock(&m_lock);
    return zr::FindByID(_PageObjectCount(), id, [this](int i) { return _PageObject(i); }).second;
}
IG_PageObject* IG_Appearance::RemovePageObjectByID(unsigned id, bool keep) {
    CCA_MutexLock lock(&m_lock);
    const int index = zr::FindByID(_PageObjectCount(), id, [this](int i) { return _PageObject(i); }).first;
    return index < 0 ? nullptr : _RemovePageObject(index, keep);
}
void IG_Appearance::_ReloadPageObject() {}
void IG_Appearance::ProcessTextForUnderlineAndRC(const apicorecommon::TextEdit_TextParagraphData&) {}
int IG_Appearance::_PageObjectCount() { return 0; }
IG_PageObject* IG_Appearance::_PageObject(int) { return nullptr; }
IG_PageObject* IG_Appearance::_InsertPageObject(IG_PageObject*, int) { return nullptr; }
IG_PageObject* IG_Appearance::_InsertPageObject(G_PageObjType, int, bool) { return nullptr; }
IG_PageObject* IG_Appearance::_RemovePageObject(int, bool) { return nullptr; }

// ---- IG_PageObject: forwards to the implementation object

IG_PageObject::IG_PageObject(IG_PageObjectBase* impl) : m_pImpl(impl) {}
IG_PageObject::~IG_PageObject() { delete m_pImpl; }

#define ZR_FORWARD(Result, Name, Const, Fallback) \
    Result IG_PageObject::Name() Const { return m_pImpl ? m_pImpl->Name() : Fallback; }
#define ZR_FORWARD_SET(Name, Type)         \
    void IG_PageObject::Name(Type value) { \
        if (m_pImpl) m_pImpl->Name(value); \
    }

ZR_FORWARD(const IG_Appearance*, Appearance, const, nullptr)
ZR_FORWARD(IG_Appearance*, Appearance, , nullptr)
ZR_FORWARD(unsigned, PageObjectID, const, 0u)
ZR_FORWARD(G_PageObjType, PageObjectType, const, static_cast<G_PageObjType>(0))
ZR_FORWARD(bool, IsRuntime, const, false)
ZR_FORWARD(CCA_String, Name, const, CCA_String())
ZR_FORWARD(bool, IsVisible, const, false)
ZR_FORWARD(float, LineWidth, const, 0.0f)
ZR_FORWARD(CA_LineCap, LineCap, const, static_cast<CA_LineCap>(0))
ZR_FORWARD(CA_LineJoin, LineJoin, const, static_cast<CA_LineJoin>(0))
ZR_FORWARD(float, MiterLimit, const, 0.0f)
ZR_FORWARD(float, DashOffset, const, 0.0f)
ZR_FORWARD(CCA_ArrayTemplate<float>, DashPattern, const, CCA_ArrayTemplate<float>())
ZR_FORWARD(unsigned char, Alpha, const, 0)
ZR_FORWARD(IG_Color*, FillColor, const, nullptr)
ZR_FORWARD(IG_Color*, StrokeColor, const, nullptr)
ZR_FORWARD(CCA_GRect, Boundary, const, CCA_GRect())
ZR_FORWARD(CCA_GRect, ViewBox, const, CCA_GRect())
ZR_FORWARD(CCA_Matrix, CTM, const, CCA_Matrix())
ZR_FORWARD(IG_Clips*, Clips, , nullptr)
ZR_FORWARD(CCA_ArrayTemplate<G_Action*>, Actions, const, CCA_ArrayTemplate<G_Action*>())
ZR_FORWARD(bool, HasBlendMode, const, false)
ZR_FORWARD(CA_BlendMode, BlendMode, const, static_cast<CA_BlendMode>(0))
ZR_FORWARD(unsigned, DrawParam, const, 0u)
ZR_FORWARD(ZRSharedPtr<ZRJson>, ToJson, const, ZRSharedPtr<ZRJson>())
ZR_FORWARD_SET(SetName, const char*)
ZR_FORWARD_SET(SetVisible, bool)
ZR_FORWARD_SET(SetLineWidth, float)
ZR_FORWARD_SET(SetLineCap, CA_LineCap)
ZR_FORWARD_SET(SetLineJoin, CA_LineJoin)
ZR_FORWARD_SET(SetMiterLimit, float)
ZR_FORWARD_SET(SetDashOffset, float)
ZR_FORWARD_SET(SetDashPattern, const CCA_ArrayTemplate<float>&)
ZR_FORWARD_SET(SetAlpha, unsigned char)
ZR_FORWARD_SET(SetBoundary, const CCA_GRect&)
ZR_FORWARD_SET(SetCTM, const CCA_Matrix&)
ZR_FORWARD_SET(SetActions, const CCA_ArrayTemplate<G_Action*>&)
ZR_FORWARD_SET(SetBlendMode, CA_BlendMode)
ZR_FORWARD_SET(SetDrawParam, unsigned)
ZR_FORWARD_SET(Overturn, bool)
ZR_FORWARD_SET(Rotate, float)
ZR_FORWARD_SET(FromJson, ZRSharedPtr<const ZRJson>)

#undef ZR_FORWARD
#undef ZR_FORWARD_SET

void IG_PageObject::Translate(float dx, float dy) {
    if (m_pImpl) m_pImpl->Translate(dx, dy);
}
void IG_PageObject::Scale(float sx, float sy, G_OperateLocationType location) {
    if (m_pImpl) m_pImpl->Scale(sx, sy, location);
}
bool IG_PageObject::IsPointOn(const CCA_GPoint& point, float tolerance1, float tolerance2,
                              ZRSharedPtr<const ZRJson> options) {
    return m_pImpl ? m_pImpl->IsPointOn(point, tolerance1, tolerance2, options) : false;
}
int IG_PageObject::PageObjectIndex() {
    IG_Appearance* appearance = Appearance();
    if (!appearance) return -1;
    return zr::FindByID(appearance->PageObjectCount(), PageObjectID(),
                        [appearance](int i) { return appearance->PageObject(i); })
        .first;
}

// ---- IG_Annot

IG_Annot::~IG_Annot() {}
int IG_Annot::AnnotIndex() const {
    IG_Page* page = Page();
    if (!page) return -1;
    return zr::FindByID(page->AnnotCount(), ID(), [page](int i) { return page->Annot(i); }).first;
}
bool IG_Annot::GetControlPoints(CCA_ObjArrayTemplate<CCA_GPoint>&) { return false; }
void IG_Annot::applyAnnotProperties() {}
ZRSharedPtr<ZRJson> IG_Annot::ToJson(bool) { return ZRSharedPtr<ZRJson>(); }
void IG_Annot::FromJson(ZRSharedPtr<const ZRJson>) {}
void IG_Annot::UpdateAppearance(ZRSharedPtr<const ZRJson>) {}
