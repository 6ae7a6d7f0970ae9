#include "zrofdapi/IG_Document.h"

#include <cstring>
#include <utility>
#include <vector>

#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "model/Document_Private.h"
#include "model/TextPageParams.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Page.h"
#include "zrutility/ZRPageRange.h"

namespace {

// The authority bit that marks a document read-only.
constexpr int kReadOnlyBit = 0x4000;

bool SameName(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// The index of the listed proxy named `name`, -1 when none is. The caller holds the list's lock.
int IndexOfProxy(const CCA_ArrayTemplate<IG_AnnotProxy*>& proxies, const char* name) {
    for (int i = 0; i < proxies.GetSize(); ++i)
        if (proxies[i] && SameName(proxies[i]->Name(), name)) return i;
    return -1;
}

}  // namespace

// ---- construction and destruction

IG_Document::IG_Document(int documentIndex, int /*reserved*/) : m_pPrivate(new Document_Private) {
    m_pPrivate->m_docIndex = documentIndex;
    ZRLOG_TRACE("IG_Document::IG_Document");
}

IG_Document::~IG_Document() {
    ZRLOG_TRACE("IG_Document::~IG_Document");
    RemoveAllAnnotProxies();
    delete m_pPrivate;
    m_pPrivate = nullptr;
    // The stacks' storage goes with the deques; the actions in them are not deleted.
}

int IG_Document::DocumentIndex() const { return m_pPrivate->m_docIndex; }

void IG_Document::FixDocIndex(int delta) { m_pPrivate->m_docIndex += delta; }

// ---- annotation proxies

bool IG_Document::AddAnnotProxy(IG_AnnotProxy* proxy) {
    if (!proxy) return false;
    const CCA_String name(proxy->Name());
    CCA_MutexLock lock(&m_annotProxies);
    if (IndexOfProxy(m_annotProxies, name.c_str()) >= 0) return false;
    return m_annotProxies.Add(proxy) >= 0;
}

CCA_ArrayTemplate<IG_AnnotProxy*> IG_Document::AllAnnotProxies() const {
    CCA_ArrayTemplate<IG_AnnotProxy*> copy;
    copy.Copy(m_annotProxies);
    return copy;
}

void IG_Document::RemoveAnnotProxy(const char* name) {
    if (!name || !*name) return;
    const CCA_String wanted(name);  // `name` may belong to the proxy that goes
    IG_AnnotProxy* removed = nullptr;
    {
        CCA_MutexLock lock(&m_annotProxies);
        const int index = IndexOfProxy(m_annotProxies, wanted.c_str());
        if (index >= 0) {
            removed = m_annotProxies[index];
            m_annotProxies.RemoveAt(index);
        }
    }
    delete removed;
}

void IG_Document::RemoveAnnotProxy(IG_AnnotProxy* proxy) {
    if (!proxy) return;
    RemoveAnnotProxy(CCA_String(proxy->Name()).c_str());
}

void IG_Document::RemoveAllAnnotProxies() {
    // The list is taken out under its own lock alone (no second container lock
    // nested in it), and the proxies are deleted outside it.
    std::vector<IG_AnnotProxy*> taken;
    {
        CCA_MutexLock lock(&m_annotProxies);
        taken.assign(m_annotProxies.GetData(), m_annotProxies.GetData() + m_annotProxies.GetSize());
        m_annotProxies.RemoveAll();
    }
    for (IG_AnnotProxy* proxy : taken) delete proxy;
}

// ---- stored parameters

namespace {

// Several threads may store and read a parameter at once: the pointer is replaced
// and copied under the lock; the one replaced goes with `param`, after the lock.
void StoreParam(const CCA_MutexObject& lock, ZRSharedPtr<ZRJson>& stored, ZRSharedPtr<ZRJson> param) {
    CCA_MutexLock hold(&lock);
    std::swap(stored, param);
}

ZRSharedPtr<ZRJson> LoadParam(const CCA_MutexObject& lock, const ZRSharedPtr<ZRJson>& stored) {
    CCA_MutexLock hold(&lock);
    return stored;
}

}  // namespace

void IG_Document::SetTextPageParseParam(ZRSharedPtr<ZRJson> param) {
    StoreParam(m_pPrivate->m_paramLock, m_textPageParam, std::move(param));
}

ZRSharedPtr<ZRJson> IG_Document::TextPageParseParam() const {
    return zr::TextPageParamsOf(LoadParam(m_pPrivate->m_paramLock, m_textPageParam).get());
}

void IG_Document::SetDocTextractorParam(ZRSharedPtr<ZRJson> param) {
    StoreParam(m_pPrivate->m_paramLock, m_textractorParam, std::move(param));
}

ZRSharedPtr<ZRJson> IG_Document::GetDocTextractorParam() const {
    return LoadParam(m_pPrivate->m_paramLock, m_textractorParam);
}

// ---- read-only flag (kept in the authority bits)

bool IG_Document::IsReadOnly() const {
    return (AuthorityType(false) & kReadOnlyBit) != 0 || (AuthorityType(true) & kReadOnlyBit) != 0;
}

void IG_Document::SetReadOnly(bool readOnly) {
    int type = AuthorityType(true);
    if (readOnly)
        type |= kReadOnlyBit;
    else
        type &= ~kReadOnlyBit;
    SetAuthorityType(type, true);
}

// ---- document-wide page operations

bool IG_Document::FlushToPackage() {
    {
        CCA_MutexLock lock(&m_pPrivate->m_pageTableLock);
        const auto& table = m_pPrivate->m_pageTable;
        for (int i = 0; i < table.GetSize(); ++i) {
            const Document_Private::PageRef* ref = table[i];
            if (!ref || !ref->page) continue;
            if (ref->page->IsModified() && !ref->page->FlushToPackage()) return false;
        }
    }
    // Outside the table lock: the plugin may take its package's lock here.
    return zr::Guard("IG_Document::FlushToPackage", false, [this] { return _FlushToPackage(); });
}

void IG_Document::ChangePageSize(float width, float height, PageAlainType align, ZRSharedPtr<const ZRJson> options) {
    if (ZRFailed(ParseDocument())) return;
    const CCA_String range = options ? CCA_String(options->GetString("PageRange", "")) : CCA_String("all");
    std::vector<int> indices;
    ParsePageIndexRange(range.c_str(), PageCount(), indices, 0);
    for (int index : indices) {
        IG_Page* page = LoadPage(index);
        if (!page) continue;
        page->ChangePageSize(width, height, align);
        // An unchanged page is freed rather than cached.
        ClosePage(index, true);
    }
}

int IG_Document::ClearInvisibleObject(G_PageObjType types) {
    if (PageCount() < 1) return 0;
    int removed = 0;
    for (int index = 0; index < PageCount(); ++index) {
        IG_Page* page = LoadPage(index);
        if (!page) continue;
        if (page->IsValid()) {
            if (!page->IsParsed()) page->ParseContent();
            removed += page->ClearPageInvisibleObject(types);
        }
        ClosePage(index, false);
    }
    return removed;
}

// ---- default bodies

int IG_Document::VersionIndex() const { return 0; }
void IG_Document::SetAutoAddVersionFlag(int) {}

int IG_Document::TemplatePageCount() { return 0; }
unsigned IG_Document::TemplatePageID(int) { return 0; }
CCA_String IG_Document::TemplatePageName(unsigned) { return CCA_String(); }
CCA_String IG_Document::TemplatePageType(unsigned) { return CCA_String(); }
bool IG_Document::SetTemplatePageDisplay(unsigned, bool) { return false; }

void IG_Document::SetMaxImageCacheSize(unsigned short) {}

bool IG_Document::CreateOutlines() { return false; }
G_TreeNode* IG_Document::Outlines() { return nullptr; }
bool IG_Document::CreateBookmarks() { return false; }
G_TreeNode* IG_Document::Bookmarks() { return nullptr; }
bool IG_Document::CreateCatalogPages(ZRSharedPtr<const ZRJson>) { return false; }
bool IG_Document::AddCustomTag(const char*, const char*, const char*, const char*) { return false; }
bool IG_Document::RemoveCustomTag(int) { return false; }
bool IG_Document::ImportCustomTag(ICA_StreamReader*) { return false; }
bool IG_Document::ExportCustomTag(int, ICA_StreamWriter*, ZRSharedPtr<const ZRJson>) { return false; }
int IG_Document::CustomTagsCount() { return 0; }
CCA_String IG_Document::CustomTagType(int) { return CCA_String(); }
G_TreeNode* IG_Document::CustomTag(int) { return nullptr; }
CCA_ArrayTemplate<G_PageObjInfo*> IG_Document::HighLightRegions(const G_CustomTagItem*) {
    return CCA_ArrayTemplate<G_PageObjInfo*>();
}

CCA_ObjArrayTemplate<G_Font> IG_Document::Fonts() { return CCA_ObjArrayTemplate<G_Font>(); }
CCA_ObjArrayTemplate<G_Font> IG_Document::MissingFonts() { return CCA_ObjArrayTemplate<G_Font>(); }
CCA_ArrayTemplate<G_Action*> IG_Document::Actions() { return CCA_ArrayTemplate<G_Action*>(); }
void IG_Document::SetActions(const CCA_ArrayTemplate<G_Action*>&) {}
bool IG_Document::SetCover(ICA_StreamReader*) { return false; }
CCA_Dib* IG_Document::Cover() { return nullptr; }
bool IG_Document::ValidPeriod(CCA_String&, CCA_String&) { return false; }
bool IG_Document::SetValidPeriod(CCA_String, CCA_String) { return false; }
int IG_Document::Copies() { return -1; }
void IG_Document::SetCopies(int) {}

int IG_Document::InitAuthorityType() const { return kReadOnlyBit; }
int IG_Document::AuthorityType(bool) const { return kReadOnlyBit; }
void IG_Document::SetAuthorityType(int, bool) {}
G_Preferences IG_Document::InitViewPreferences() { return G_Preferences(); }
bool IG_Document::ViewPreferences(G_Preferences&) const { return false; }
void IG_Document::SetViewPreferences(const G_Preferences&) {}

G_MetaDatas IG_Document::AllMetadatas() { return G_MetaDatas(); }
CCA_String IG_Document::Metadata(const CCA_String&) { return CCA_String(); }
void IG_Document::SetMetadata(const CCA_String&, const CCA_String&) {}
void IG_Document::RemoveMetadata(const CCA_String&) {}
CCA_String IG_Document::ExtendProperty(const CCA_String&) { return CCA_String(); }
void IG_Document::SetExtendProperty(const CCA_String&, const CCA_String&) {}
void IG_Document::SetExtendEXData(ICA_StreamReader*, ZRSharedPtr<const ZRJson>) {}
ICA_StreamReader* IG_Document::GetExtendEXData(ZRSharedPtr<const ZRJson>) { return nullptr; }

bool IG_Document::SetSecProperty(IG_SecType, ZRSharedPtr<const ZRJson>) { return false; }
ZRSharedPtr<ZRJson> IG_Document::SecProperty(IG_SecType) { return ZRSharedPtr<ZRJson>(); }
bool IG_Document::SetSecExtendProperty(IG_SecType, ZRSharedPtr<const ZRJson>) { return false; }
bool IG_Document::RemoveSecProperty(IG_SecType, const CCA_String&) { return false; }
ZRSharedPtr<ZRJson> IG_Document::SecExtendProperty(IG_SecType) { return ZRSharedPtr<ZRJson>(); }

bool IG_Document::InsertPageFromImage(ICA_StreamReader*, IG_OCRResult*, ZRSharedPtr<const ZRJson>) { return false; }
void IG_Document::MergePage(IG_Page*, IG_Page*, const CCA_GRect&, ZRSharedPtr<const ZRJson>) {}
void IG_Document::MergePage(IG_Page*, const CCA_GRect&, IG_Page*, const CCA_GRect&, ZRSharedPtr<const ZRJson>) {}
ZRErrorCode IG_Document::MergeDocument(IG_Document*, ZRSharedPtr<const ZRJson>, IG_TaskMonitor*) {
    return ZR_E_NOT_SUPPORTED;
}
ZRErrorCode IG_Document::OptimizeDocument(ZRSharedPtr<const ZRJson>, IG_TaskMonitor*) { return ZR_E_NOT_SUPPORTED; }

int IG_Document::GetMultiMediaCount() { return 0; }
unsigned IG_Document::MultiMediaId(int) { return 0; }
ZRSharedPtr<ZRJson> IG_Document::GetWatermark() { return ZRSharedPtr<ZRJson>(); }
ZRSharedPtr<ZRJson> IG_Document::GetPageHeaderFooter() { return ZRSharedPtr<ZRJson>(); }
void IG_Document::SignatureAnnots(unsigned, CCA_ArrayTemplate<IG_Annot*>&) {}

int IG_Document::ReOpen(const CCA_String&) { return 0; }
bool IG_Document::IsOwner() { return false; }
CCA_String IG_Document::GetOwnerPassword() { return CCA_String(); }
CCA_String IG_Document::GetUserPassword() { return CCA_String(); }
bool IG_Document::ProcessBackground(ZRSharedPtr<const ZRJson>) { return false; }
bool IG_Document::GetBackground(G_BackgroundOption&) { return false; }

IG_Page* IG_Document::_InsertPage(int, float, float) { return nullptr; }
void IG_Document::_RemovePage(int) {}
void IG_Document::_RemovePages(int first, int last) {
    for (int index = last; index >= first; --index) _RemovePage(index);
}
void IG_Document::_SwapPage(int, int) {}
bool IG_Document::_MovePage(int, int) { return false; }
bool IG_Document::_FlushToPackage() { return false; }
