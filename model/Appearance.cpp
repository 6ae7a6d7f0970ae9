// Appearances (the ordered object containers of layers and annotations), layers
// and page-object handles: index rules, the container lock, the page-text mark and
// the JSON form of a whole container. The plugin's hooks keep the objects; one that
// throws gives the method's empty result.
#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "model/IdLookup.h"
#include "zrofdapi/G_Object.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_Layer.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_PageObject.h"

namespace {

const char kOutOfRange[] = "%s \xE8\xB6\x85\xE5\x87\xBA\xE8\xBE\xB9\xE7\x95\x8C\xE8\x8C\x83\xE5\x9B\xB4";

}  // namespace

// ---- IG_Appearance

IG_Appearance::~IG_Appearance() { ZRLOG_TRACE("IG_Appearance::~IG_Appearance"); }

int IG_Appearance::PageObjectCount() {
    return zr::Guard("IG_Appearance::PageObjectCount", 0, [this] { return _PageObjectCount(); });
}

IG_PageObject* IG_Appearance::PageObject(int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Appearance::PageObject", index);
    CCA_MutexLock lock(&m_lock);
    return zr::Guard("IG_Appearance::PageObject", static_cast<IG_PageObject*>(nullptr), [&]() -> IG_PageObject* {
        return index < -1 || index >= _PageObjectCount() ? nullptr : _PageObject(index);
    });
}

IG_PageObject* IG_Appearance::PageObjectByID(unsigned id) {
    ZRLOG_TRACE("%s, id(%d)", "IG_Appearance::PageObjectByID", static_cast<int>(id));
    CCA_MutexLock lock(&m_lock);
    return zr::Guard("IG_Appearance::PageObjectByID", static_cast<IG_PageObject*>(nullptr), [&] {
        return zr::FindByID(_PageObjectCount(), id, [this](int i) { return _PageObject(i); }).second;
    });
}

IG_PageObject* IG_Appearance::InsertPageObject(IG_PageObject* object, int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Appearance::InsertPageObject", index);
    if (!object) return nullptr;
    CCA_MutexLock lock(&m_lock);
    return zr::Guard("IG_Appearance::InsertPageObject", static_cast<IG_PageObject*>(nullptr), [&] {
        return _InsertPageObject(object, index < -1 || index >= _PageObjectCount() ? -1 : index);
    });
}

IG_PageObject* IG_Appearance::InsertPageObject(G_PageObjType type, int index, bool runtime) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Appearance::InsertPageObject", index);
    CCA_MutexLock lock(&m_lock);
    return zr::Guard("IG_Appearance::InsertPageObject", static_cast<IG_PageObject*>(nullptr), [&] {
        return _InsertPageObject(type, index < -1 || index >= _PageObjectCount() ? -1 : index, runtime);
    });
}

IG_PageObject* IG_Appearance::RemovePageObject(int index, bool keep) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Appearance::RemovePageObject", index);
    CCA_MutexLock lock(&m_lock);
    return zr::Guard("IG_Appearance::RemovePageObject", static_cast<IG_PageObject*>(nullptr), [&]() -> IG_PageObject* {
        if (index < 0 || index >= _PageObjectCount()) return nullptr;
        _PageObject(index);
        return _RemovePageObject(index, keep);
    });
}

IG_PageObject* IG_Appearance::RemovePageObjectByID(unsigned id, bool keep) {
    ZRLOG_TRACE("%s, id(%d)", "IG_Appearance::RemovePageObjectByID", static_cast<int>(id));
    CCA_MutexLock lock(&m_lock);
    return zr::Guard("IG_Appearance::RemovePageObjectByID", static_cast<IG_PageObject*>(nullptr), [&] {
        const int index = zr::FindByID(_PageObjectCount(), id, [this](int i) { return _PageObject(i); }).first;
        return index < 0 ? nullptr : _RemovePageObject(index, keep);
    });
}

bool IG_Appearance::MovePageObjectToIndex(int curIndex, int srcIndex) {
    const char* const name = "IG_Appearance::MovePageObjectToIndex";
    ZRLOG_TRACE("%s, curIndex(%d), srcIndex(%d)", name, curIndex, srcIndex);
    CCA_MutexLock lock(&m_lock);
    return zr::Guard(name, false, [&] {
        const int count = _PageObjectCount();
        if (curIndex < 0 || srcIndex < 0 || curIndex >= count || srcIndex > count) {
            ZRLOG_TRACE(kOutOfRange, name);
            return false;
        }
        IG_PageObject* object = _RemovePageObject(curIndex, true);
        if (!object) return false;
        const int target = curIndex < srcIndex ? srcIndex - 1 : srcIndex;
        if (_InsertPageObject(object, target)) return true;
        // Not taken: put it back where it stood. It was handed over to us, so when the
        // container refuses it twice no one else holds it.
        if (!_InsertPageObject(object, curIndex)) delete object;
        return false;
    });
}

void IG_Appearance::FromJson(ZRSharedPtr<const ZRJson> json) {
    if (!json || !json->IsArray()) return;
    CCA_MutexLock lock(&m_lock);
    zr::GuardVoid("IG_Appearance::FromJson", [&] {
        for (int i = _PageObjectCount() - 1; i >= 0; --i) _RemovePageObject(i, false);
        for (int i = 0; i < json->Size(); ++i) {
            const ZRJson* element = json->At(i);
            const G_PageObjType type = PageObjTypeFromString(element->GetString("Type", ""));
            IG_PageObject* object = _InsertPageObject(type, -1, element->GetBool("RunTime", false));
            if (object) object->FromJson(ZRSharedPtr<const ZRJson>(json, element));
        }
    });
}

ZRSharedPtr<ZRJson> IG_Appearance::ToJson() {
    ZRSharedPtr<ZRJson> array = ZRJsonFactory::ParseJsonString("[]");
    CCA_MutexLock lock(&m_lock);
    // A hook that throws ends the list where it stands.
    zr::GuardVoid("IG_Appearance::ToJson", [&] {
        const int count = _PageObjectCount();
        for (int i = 0; i < count; ++i) {
            IG_PageObject* object = _PageObject(i);
            if (!object) continue;
            const ZRSharedPtr<ZRJson> form = object->ToJson();
            if (form) array->Append(*form);
        }
    });
    return array;
}

void IG_Appearance::_ReloadPageObject() {}
void IG_Appearance::ProcessTextForUnderlineAndRC(const apicorecommon::TextEdit_TextParagraphData&) {}
int IG_Appearance::_PageObjectCount() { return 0; }
IG_PageObject* IG_Appearance::_PageObject(int) { return nullptr; }
IG_PageObject* IG_Appearance::_InsertPageObject(IG_PageObject*, int) { return nullptr; }
IG_PageObject* IG_Appearance::_InsertPageObject(G_PageObjType, int, bool) { return nullptr; }
IG_PageObject* IG_Appearance::_RemovePageObject(int, bool) { return nullptr; }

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
    MarkText(G_PageObjType_Text);
    return false;
}

void IG_Layer::MarkText(G_PageObjType type) {
    if (type != G_PageObjType_Text) return;
    if (IG_Page* page = Page()) page->SetIsChangeText(true);
}

IG_PageObject* IG_Layer::InsertPageObject(IG_PageObject* object, int index) {
    if (!object || !m_pAppearance) return nullptr;
    MarkText(object->PageObjectType());
    return m_pAppearance->InsertPageObject(object, index);
}

IG_PageObject* IG_Layer::InsertPageObject(G_PageObjType type, int index, bool runtime) {
    if (!m_pAppearance) return nullptr;
    MarkText(type);
    return m_pAppearance->InsertPageObject(type, index, runtime);
}

// The lookup, the mark and the removal run in one hold of the container's lock, so
// the mark is about the object removed.
IG_PageObject* IG_Layer::RemovePageObject(int index, bool keep) {
    if (!m_pAppearance) return nullptr;
    CCA_MutexLock lock(&m_pAppearance->m_lock);
    IG_PageObject* object = m_pAppearance->PageObject(index);
    if (!object) return nullptr;
    MarkText(object->PageObjectType());
    return m_pAppearance->RemovePageObject(index, keep);
}

IG_PageObject* IG_Layer::RemovePageObjectByID(unsigned id, bool keep) {
    if (!m_pAppearance) return nullptr;
    CCA_MutexLock lock(&m_pAppearance->m_lock);
    IG_PageObject* object = m_pAppearance->PageObjectByID(id);
    if (!object) return nullptr;
    MarkText(object->PageObjectType());
    return m_pAppearance->RemovePageObjectByID(id, keep);
}

bool IG_Layer::MovePageObjectToIndex(int curIndex, int srcIndex) {
    return m_pAppearance ? m_pAppearance->MovePageObjectToIndex(curIndex, srcIndex) : false;
}

IG_PageObject* IG_Layer::PageObject(int index) const {
    return m_pAppearance ? m_pAppearance->PageObject(index) : nullptr;
}

IG_PageObject* IG_Layer::PageObjectByID(unsigned id) const {
    return m_pAppearance ? m_pAppearance->PageObjectByID(id) : nullptr;
}

int IG_Layer::PageObjectCount() const { return m_pAppearance ? m_pAppearance->PageObjectCount() : 0; }

void IG_Layer::ReloadPageObject() {
    if (m_pAppearance) zr::GuardVoid("IG_Layer::ReloadPageObject", [this] { m_pAppearance->_ReloadPageObject(); });
}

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

