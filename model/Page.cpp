// The library part of a page: index and document, once-only parsing and
// annotation loading, layers, annotations, hit tests and the cached text pages.

#include <utility>
#include <vector>

#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "model/Document_Private.h"
#include "model/IdLookup.h"
#include "model/OnceState.h"
#include "model/TextPageParams.h"
#include "zrbase/CCA_Mutex.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Appearance.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_FormObject.h"
#include "zrofdapi/IG_Layer.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_PageObject.h"
#include "zrofdapi/IG_TextPage.h"

class Page_Private {
public:
    Page_Private(IG_Document* doc, int index) : pageIndex(index), document(doc) {}

    int32_t pageIndex;
    IG_Document* document;
    IG_TextPage* textPage = nullptr;
    IG_TextPage* textEditPage = nullptr;
    CCA_MutexObject parseLock;
    int32_t parseState = zr::kStateUnset;  // 0 parsed, ZR_E_PARSE_PAGE failed
    int32_t annotState = zr::kStateUnset;  // 0 loaded, ZR_E_LOAD_ANNOT failed
    CCA_MutexObject annotLock;
    CCA_MutexObject layerLock;
};

namespace {

// Seal annotations are asked for with this bit of a type mask; it also selects
// signature annotations.
constexpr unsigned kSealTypes = G_AnnotType_Seal;

// An index from 0 to `count` stays, any other appends (becomes `count`).
int InsertIndex(int index, int count) { return index < 0 || index > count ? count : index; }

bool OptionFlag(const ZRJson* json, const char* key, bool fallback) {
    if (json && json->HasMember(key)) return json->GetBool(key, false);
    return fallback;
}

// Sets the properties of a new annotation from its creation options.
void ApplyAnnotOptions(IG_Annot* annot, const ZRJson& options) {
    annot->SetCreator(CCA_String(options.GetString("Creator", "")));
    annot->SetModDate(CCA_String(options.GetString("ModDate", "")));
    if (options.HasMember("Visible")) annot->SetVisible(options.GetBool("Visible", false), 0);
    if (options.HasMember("Print")) annot->SetPrint(options.GetBool("Print", false));
    if (options.HasMember("NoZoom")) annot->SetNoZoom(options.GetBool("NoZoom", false));
    if (options.HasMember("NoRotate")) annot->SetNoRotate(options.GetBool("NoRotate", false));
    if (options.HasMember("ReadOnly")) annot->SetReadOnly(options.GetBool("ReadOnly", false));
    if (options.HasMember("Remark")) annot->SetRemark(CCA_String(options.GetString("Remark", "")));
    const ZRJson* params = options.Member("Parameters");
    if (params && params->IsObject()) {
        for (int i = 0; i < params->MemberCount(); ++i)
            annot->SetParameter(CCA_String(params->MemberName(i)), CCA_String(params->MemberValue(i)->AsString("")));
    }
}

// The candidate rule of the annotation hit tests: visible in both senses, of a
// requested type (a signature counts as a seal) and of the requested subtype.
bool AnnotMatches(const IG_Annot* annot, unsigned types, const CCA_String& subType) {
    if (!annot || !annot->IsVisible(0) || !annot->IsVisible(1)) return false;
    const bool typed = (static_cast<unsigned>(annot->Type()) & types) != 0 ||
                       ((types & kSealTypes) != 0 && annot->IsSignature());
    return typed && (subType.IsEmpty() || subType == annot->SubType());
}

// The annotation hit tests: every candidate that `hit` takes, then, with the seal
// bit in `types`, every seal that `hit` takes (without the candidate rule).
template <class AnnotAt, class Seals, class Hit>
void CollectAnnots(CCA_ArrayTemplate<IG_Annot*>& out, int count, AnnotAt annotAt, Seals seals, unsigned types,
                   const CCA_String& subType, Hit hit) {
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = annotAt(i);
        if (AnnotMatches(annot, types, subType) && hit(*annot)) out.Add(annot);
    }
    if ((types & kSealTypes) == 0) return;
    const CCA_ArrayTemplate<IG_Annot*> all = seals();
    for (IG_Annot* seal : all)
        if (seal && hit(*seal)) out.Add(seal);
}

// Calls `visit` for every non-null page object of every non-null layer, in order.
template <class Visit>
void ForEachPageObject(const CCA_ArrayTemplate<IG_Layer*>& layers, Visit visit) {
    for (int l = 0; l < layers.GetSize(); ++l) {
        IG_Layer* layer = layers[l];
        if (!layer) continue;
        const int count = layer->PageObjectCount();
        for (int i = 0; i < count; ++i)
            if (IG_PageObject* object = layer->PageObject(i)) visit(object);
    }
}

bool TypeMatches(G_PageObjType type, unsigned types) { return (static_cast<unsigned>(type) & types) != 0; }

}  // namespace

// ---- construction, index, document

IG_Page::IG_Page(IG_Document* document, int pageIndex) : m_pPrivate(new Page_Private(document, pageIndex)) {}

// The page owns the text pages it still caches.
IG_Page::~IG_Page() {
    delete m_pPrivate->textPage;
    delete m_pPrivate->textEditPage;
    delete m_pPrivate;
}

int IG_Page::PageIndex() const { return __atomic_load_n(&m_pPrivate->pageIndex, __ATOMIC_RELAXED); }

void IG_Page::FixIndex(int delta) {
    __atomic_fetch_add(&m_pPrivate->pageIndex, delta, __ATOMIC_RELAXED);
    Document_Private::MarkCacheIndexStale(m_pPrivate->document);
}

IG_Document* IG_Page::Document() { return m_pPrivate->document; }

const IG_Document* IG_Page::Document() const { return m_pPrivate->document; }

// ---- once-only states

bool IG_Page::IsParsed() const { return zr::AtomicLoad(m_pPrivate->parseState) != zr::kStateUnset; }

ZRErrorCode IG_Page::ParseContent() {
    ZRLOG_TRACE("IG_Page::ParseContent");
    return static_cast<ZRErrorCode>(
        zr::RunOnce(m_pPrivate->parseState, m_pPrivate->parseLock, ZR_E_PARSE_PAGE, [this] { return _ParseContent(); },
                    "IG_Page::ParseContent"));
}

bool IG_Page::AnnotIsLoaded() const { return zr::AtomicLoad(m_pPrivate->annotState) != zr::kStateUnset; }

ZRErrorCode IG_Page::LoadAnnot() {
    ZRLOG_TRACE("IG_Page::LoadAnnot");
    return static_cast<ZRErrorCode>(
        zr::RunOnce(m_pPrivate->annotState, m_pPrivate->annotLock, ZR_E_LOAD_ANNOT, [this] { return _LoadAnnot(); },
                    "IG_Page::LoadAnnot"));
}

void IG_Page::ResetLoadAnnotFlag(bool loaded) {
    ZRLOG_TRACE("IG_Page::ResetLoadAnnotFlag");
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    zr::AtomicStore(m_pPrivate->annotState, loaded ? 0 : static_cast<int32_t>(ZR_E_LOAD_ANNOT));
}

// ---- layers

int IG_Page::LayerCount() const {
    ZRLOG_TRACE("IG_Page::LayerCount");
    return m_layers.GetSize();
}

IG_Layer* IG_Page::Layer(int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Page::Layer", index);
    CCA_MutexLock lock(&m_pPrivate->layerLock);
    if (index < 0 || index >= m_layers.GetSize()) return nullptr;
    return m_layers[index];
}

IG_Layer* IG_Page::InsertLayer(int index, bool flag) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Page::InsertLayer", index);
    CCA_MutexLock lock(&m_pPrivate->layerLock);
    if (index < -1 || index >= m_layers.GetSize()) index = -1;
    return zr::Guard("IG_Page::InsertLayer", static_cast<IG_Layer*>(nullptr), [&] { return _InsertLayer(index, flag); });
}

bool IG_Page::RemoveLayer(int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Page::RemoveLayer", index);
    CCA_MutexLock lock(&m_pPrivate->layerLock);
    if (index < 0 || index >= m_layers.GetSize()) return false;
    return zr::Guard("IG_Page::RemoveLayer", false, [&] { return _RemoveLayer(index); });
}

// ---- annotations

int IG_Page::AnnotCount() const {
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    return zr::Guard("IG_Page::AnnotCount", 0, [this] { return _AnnotCount(); });
}

IG_Annot* IG_Page::Annot(int index) const {
    ZRLOG_TRACE("%s, index(%d)", "IG_Page::Annot", index);
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    return zr::Guard("IG_Page::Annot", static_cast<IG_Annot*>(nullptr), [&]() -> IG_Annot* {
        return index < 0 || index >= _AnnotCount() ? nullptr : _Annot(index);
    });
}

IG_Annot* IG_Page::AnnotByID(unsigned id) const {
    ZRLOG_TRACE("%s, id(%d)", "IG_Page::AnnotByID", static_cast<int>(id));
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    return zr::Guard("IG_Page::AnnotByID", static_cast<IG_Annot*>(nullptr), [&] {
        return zr::FindByID(_AnnotCount(), id, [this](int i) { return _Annot(i); }).second;
    });
}

IG_Annot* IG_Page::SealAnnotByID(unsigned id) const {
    ZRLOG_TRACE("%s, id(%d)", "IG_Page::SealAnnotByID", static_cast<int>(id));
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    const CCA_ArrayTemplate<IG_Annot*> seals = SealAnnots();
    return zr::FindByID(seals.GetSize(), id, [&seals](int i) { return seals[i]; }).second;
}

IG_Annot* IG_Page::InsertAnnot(IG_Annot* annot, int index) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Page::InsertAnnot", index);
    if (!annot) return nullptr;
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    // The hook answers null when it inserted nothing.
    return zr::Guard("IG_Page::InsertAnnot", static_cast<IG_Annot*>(nullptr), [&] {
        return _InsertAnnot(annot, InsertIndex(index, _AnnotCount()), ZRSharedPtr<const ZRJson>()) ? annot : nullptr;
    });
}

IG_Annot* IG_Page::InsertAnnot(G_AnnotType type, const CCA_String& subType, int index, bool flag,
                               ZRSharedPtr<const ZRJson> options) {
    ZRLOG_TRACE("%s, type(%d), subType(%s), index(%d)", "IG_Page::InsertAnnot", static_cast<int>(type),
                subType.c_str(), index);
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    if (!AnnotIsLoaded()) LoadAnnot();
    return zr::Guard("IG_Page::InsertAnnot", static_cast<IG_Annot*>(nullptr), [&] {
        IG_Annot* annot = _InsertAnnot(type, subType, InsertIndex(index, _AnnotCount()), flag, options);
        if (annot && options) ApplyAnnotOptions(annot, *options);
        return annot;
    });
}

IG_Annot* IG_Page::RemoveAnnot(int index, bool flag) {
    ZRLOG_TRACE("%s, index(%d)", "IG_Page::RemoveAnnot", index);
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    return zr::Guard("IG_Page::RemoveAnnot", static_cast<IG_Annot*>(nullptr), [&]() -> IG_Annot* {
        return index < 0 || index >= _AnnotCount() ? nullptr : _RemoveAnnot(index, flag);
    });
}

IG_Annot* IG_Page::RemoveAnnotByID(unsigned id, bool flag) {
    ZRLOG_TRACE("%s, id(%d)", "IG_Page::RemoveAnnotByID", static_cast<int>(id));
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    return zr::Guard("IG_Page::RemoveAnnotByID", static_cast<IG_Annot*>(nullptr), [&]() -> IG_Annot* {
        const int index = zr::FindByID(_AnnotCount(), id, [this](int i) { return _Annot(i); }).first;
        return index < 0 ? nullptr : _RemoveAnnot(index, flag);
    });
}

// ---- hit tests

void IG_Page::AnnotsByPoint(CCA_ArrayTemplate<IG_Annot*>& out, const CCA_GPoint& point, float tolerance1,
                            float tolerance2, unsigned types, const CCA_String& subType,
                            ZRSharedPtr<const ZRJson> /*options*/) {
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    zr::GuardVoid("IG_Page::AnnotsByPoint", [&] {
        CollectAnnots(
            out, _AnnotCount(), [this](int i) { return _Annot(i); }, [this] { return SealAnnots(); }, types, subType,
            [&](const IG_Annot& annot) { return annot.IsPointOn(point, tolerance1, tolerance2); });
    });
}

void IG_Page::AnnotsByRect(CCA_ArrayTemplate<IG_Annot*>& out, const CCA_GRect& rect, unsigned types,
                           const CCA_String& subType, ZRSharedPtr<const ZRJson> /*options*/) {
    CCA_MutexLock lock(&m_pPrivate->annotLock);
    zr::GuardVoid("IG_Page::AnnotsByRect", [&] {
        CollectAnnots(
            out, _AnnotCount(), [this](int i) { return _Annot(i); }, [this] { return SealAnnots(); }, types, subType,
            [&](const IG_Annot& annot) { return rect.RectInRect(annot.Boundary()); });
    });
}

namespace {

// Appends the document's form objects of the page, then drops, among the
// appended ones only, those that `keep` refuses (and null entries).
template <class Keep>
void CollectFormObjects(IG_Page& page, CCA_ArrayTemplate<IG_FormObject*>& out, unsigned types, Keep keep) {
    IG_Document* doc = page.Document();
    if (!doc) return;
    const int start = out.GetSize();
    doc->FormObjectsByPageID(out, page.PageID());
    for (int i = out.GetSize() - 1; i >= start; --i) {
        IG_FormObject* object = out[i];
        if (!object || (static_cast<unsigned>(object->FormObjectType()) & types) == 0 || !keep(*object))
            out.RemoveAt(i);
    }
}

}  // namespace

void IG_Page::FormObjectsByPoint(CCA_ArrayTemplate<IG_FormObject*>& out, const CCA_GPoint& point, unsigned types,
                                 ZRSharedPtr<const ZRJson> options) {
    CollectFormObjects(*this, out, types,
                       [&](const IG_FormObject& object) { return object.IsPointOn(point, options); });
}

void IG_Page::FormObjectsByRect(CCA_ArrayTemplate<IG_FormObject*>& out, const CCA_GRect& rect, unsigned types,
                                ZRSharedPtr<const ZRJson> /*options*/) {
    CollectFormObjects(*this, out, types,
                       [&](const IG_FormObject& object) { return rect.RectInRect(object.Boundary()); });
}

void IG_Page::PageObjectsByPoint(CCA_ArrayTemplate<IG_PageObject*>& out, const CCA_GPoint& point, float tolerance1,
                                 float tolerance2, unsigned types, ZRSharedPtr<const ZRJson> options) {
    ForEachPageObject(m_layers, [&](IG_PageObject* object) {
        if (TypeMatches(object->PageObjectType(), types) && object->IsPointOn(point, tolerance1, tolerance2, options))
            out.Add(object);
    });
}

void IG_Page::PageObjectsByRect(CCA_ArrayTemplate<IG_PageObject*>& out, const CCA_GRect& rect, unsigned types,
                                ZRSharedPtr<const ZRJson> /*options*/) {
    ForEachPageObject(m_layers, [&](IG_PageObject* object) {
        if (TypeMatches(object->PageObjectType(), types) && rect.RectInRect(object->Boundary())) out.Add(object);
    });
}

// ---- page objects and size

bool IG_Page::RemovePageObject(IG_PageObject* object) {
    if (!object) return false;
    IG_Appearance* appearance = object->Appearance();
    if (!appearance) return false;
    if (object->PageObjectType() == G_PageObjType_Text) SetIsChangeText(true);
    appearance->RemovePageObjectByID(object->PageObjectID(), false);
    return true;
}

int IG_Page::ClearPageInvisibleObject(G_PageObjType type) {
    std::vector<IG_PageObject*> invisible;
    ForEachPageObject(m_layers, [&](IG_PageObject* object) {
        if (object->PageObjectType() != type) return;
        PageBox();
        if (!JudgeObjVisible(object)) invisible.push_back(object);
    });
    for (IG_PageObject* object : invisible) RemovePageObject(object);
    return static_cast<int>(invisible.size());
}

void IG_Page::ChangePageSize(float width, float height, PageAlainType align) {
    if (!(width > 0.0f) || !(height > 0.0f)) return;
    if (!IsParsed()) ParseContent();
    int rotation = Rotation() % 360;
    if (rotation < 0) rotation += 360;
    if (rotation == 90 || rotation == 270) std::swap(width, height);
    zr::GuardVoid("IG_Page::ChangePageSize", [&] { _ChangePageSize(width, height, align); });
}

// ---- text pages

void IG_Page::SetIsChangeText(bool changed) {
    __atomic_store_n(&m_textChanged, changed, __ATOMIC_RELEASE);
    __atomic_store_n(&m_textEditChanged, changed, __ATOMIC_RELEASE);
}

void IG_Page::SetTextPageParseParam(ZRSharedPtr<ZRJson> param) {
    CCA_MutexLock lock(&m_pPrivate->parseLock);
    m_textPageParam = param;
}

ZRSharedPtr<ZRJson> IG_Page::TextPageParseParam() {
    ZRSharedPtr<ZRJson> source;
    {
        CCA_MutexLock lock(&m_pPrivate->parseLock);
        source = m_textPageParam;
    }
    // Without options of its own the page takes the document's.
    if (!source && m_pPrivate->document) return m_pPrivate->document->TextPageParseParam();
    return zr::TextPageParamsOf(source.get());
}

TextpageParseParam IG_Page::RebuildTextPageParseParam(ZRSharedPtr<const ZRJson> options) {
    const ZRSharedPtr<ZRJson> base = TextPageParseParam();
    const ZRJson* opts = options.get();
    // Each flag: the option, else the page's (or document's) stored value.
    static const struct {
        const char* key;
        bool TextpageParseParam::*flag;
    } kFlags[] = {
        {"IsMerge", &TextpageParseParam::IsMerge},
        {"IsRightToLeft", &TextpageParseParam::IsRightToLeft},
        {"IsDeleteRepetitiveChar", &TextpageParseParam::IsDeleteRepetitiveChar},
        {"IsStrictSplit", &TextpageParseParam::IsStrictSplit},
    };
    TextpageParseParam param;
    ZRSharedPtr<ZRJson> stored = ZRJsonFactory::CreateObject();
    for (const auto& f : kFlags) {
        param.*f.flag = OptionFlag(opts, f.key, base->GetBool(f.key, false));
        stored->SetBool(f.key, param.*f.flag);
    }
    stored->SetBool("IgnoreTemplatePage", OptionFlag(opts, "IgnoreTemplatePage", false));
    stored->SetBool("IgnoreCropBox", OptionFlag(opts, "IgnoreCropBox", false));
    SetTextPageParseParam(stored);
    return param;
}

namespace {

// The cached text page of one kind: dropped when its text changed or a reparse
// is forced, then built again by `build` when none is cached. The caller holds
// the page's parse lock.
template <class Build>
IG_TextPage* CachedTextPage(IG_TextPage*& cached, bool& changed, bool forceReparse, Build build) {
    if (__atomic_exchange_n(&changed, false, __ATOMIC_ACQ_REL) || forceReparse) {
        delete cached;
        cached = nullptr;
    }
    if (!cached) cached = build();
    return cached;
}

}  // namespace

IG_TextPage* IG_Page::TextPage(ZRSharedPtr<const ZRJson> options) {
    const bool forceReparse = OptionFlag(options.get(), "ForceReparse", false);
    CCA_MutexLock lock(&m_pPrivate->parseLock);
    return CachedTextPage(m_pPrivate->textPage, m_textChanged, forceReparse, [&]() -> IG_TextPage* {
        if (ParseContent() != 0) return nullptr;
        const TextpageParseParam param = RebuildTextPageParseParam(options);
        const bool ignoreTemplatePage = m_textPageParam->GetBool("IgnoreTemplatePage", false);
        const bool ignoreCropBox = m_textPageParam->GetBool("IgnoreCropBox", false);
        return zr::Guard("IG_Page::TextPage", static_cast<IG_TextPage*>(nullptr),
                         [&] { return _TextPage(param, ignoreTemplatePage, ignoreCropBox); });
    });
}

IG_TextPage* IG_Page::TextEditPage(ZRSharedPtr<const ZRJson> options) {
    const bool forceReparse = OptionFlag(options.get(), "ForceReparse", false);
    CCA_MutexLock lock(&m_pPrivate->parseLock);
    return CachedTextPage(m_pPrivate->textEditPage, m_textEditChanged, forceReparse, [&]() -> IG_TextPage* {
        if (ParseContent() != 0) return nullptr;
        TextpageParseParam param = RebuildTextPageParseParam(options);
        param.IsStrictSplit = true;
        const bool ignore = true;
        return zr::Guard("IG_Page::TextEditPage", static_cast<IG_TextPage*>(nullptr),
                         [&] { return _TextPage(param, ignore, ignore); });
    });
}

void IG_Page::UnloadTextPage() {
    CCA_MutexLock lock(&m_pPrivate->parseLock);
    m_pPrivate->textPage = nullptr;
}

void IG_Page::UnloadTextEditPage() {
    CCA_MutexLock lock(&m_pPrivate->parseLock);
    m_pPrivate->textEditPage = nullptr;
}

// ---- defaults

int IG_Page::TemplatePageCount() { return 0; }
unsigned IG_Page::TemplatePageID(int) { return 0; }
CCA_ArrayTemplate<G_Action*> IG_Page::Actions() { return CCA_ArrayTemplate<G_Action*>(); }
void IG_Page::SetPageSize(float, float, float, float) {}
void IG_Page::SelectTextObjectIDs(const CCA_GRect&, CCA_ArrayTemplate<unsigned>&) {}
void IG_Page::SplitTextObjectsByRect(const CCA_GRect&, const CCA_ArrayTemplate<unsigned>&,
                                     CCA_ArrayTemplate<unsigned>&) {}
bool IG_Page::AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&, CC_TextParagraphData&,
                      ZRSharedPtr<const ZRJson>) {
    return false;
}
void IG_Page::ParagraphFromPoint(const CCA_GPoint&, CC_TextParagraphData&) {}
bool IG_Page::EditParagraphText(const CCA_GRect&, CC_TextParagraphData&, ZRSharedPtr<const ZRJson>) { return false; }
IG_TextEdit* IG_Page::CreateTextEdit(const CCA_GPoint&) { return nullptr; }
IG_TextEdit* IG_Page::CreateTextEdit(const CCA_GRect&) { return nullptr; }
bool IG_Page::CustomTagByPoint(float, float, G_TreeNode*&, G_PageObjInfo*&) { return false; }
bool IG_Page::FlushToPackage() { return false; }
bool IG_Page::InsertTextPage(IG_TextPage*, CCA_GRect, CCA_Matrix, ZRSharedPtr<const ZRJson>) { return false; }
bool IG_Page::InsertOCRResult(IG_OCRResult*, CCA_GRect, CCA_GRect, CCA_Matrix, ZRSharedPtr<const ZRJson>) {
    return false;
}
bool IG_Page::CropProtectedContent(const CCA_GRect&, ZRSharedPtr<const ZRJson>) { return false; }
void IG_Page::ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>&, bool, const CCA_WString&,
                              CCA_ObjArrayTemplate<CCA_GRect>&) {}
bool IG_Page::JudgeObjVisible(IG_PageObject*) { return true; }
GisHandler* IG_Page::GetGeoHandler(const CCA_GPoint&) { return nullptr; }
bool IG_Page::ErasePageContents(const CCA_ObjArrayTemplate<CCA_GPoint>&, ZRSharedPtr<const ZRJson>) { return false; }
bool IG_Page::GetAlignedPoint(const CCA_GPoint&, float, G_AlignedPoint&, G_AlignedPointType) { return false; }
CCA_GRect IG_Page::GetContentBox(const float&) { return CCA_GRect(); }
bool IG_Page::IsDoubleLayer() { return false; }
bool IG_Page::IsObjectExisted(G_PageObjType) { return false; }
CCA_ArrayTemplate<IG_Annot*> IG_Page::SealAnnots() const { return CCA_ArrayTemplate<IG_Annot*>(); }

IG_Layer* IG_Page::_InsertLayer(int, bool) { return nullptr; }
bool IG_Page::_RemoveLayer(int) { return false; }
int IG_Page::_AnnotCount() const { return 0; }
IG_Annot* IG_Page::_Annot(int) const { return nullptr; }
IG_Annot* IG_Page::_InsertAnnot(IG_Annot*, int, ZRSharedPtr<const ZRJson>) { return nullptr; }
IG_Annot* IG_Page::_InsertAnnot(G_AnnotType, const CCA_String&, int, bool, ZRSharedPtr<const ZRJson>) {
    return nullptr;
}
IG_Annot* IG_Page::_RemoveAnnot(int, bool) { return nullptr; }
IG_TextPage* IG_Page::_TextPage(TextpageParseParam, const bool&, const bool&) { return nullptr; }
void IG_Page::_ChangePageSize(float, float, PageAlainType) {}
