#include "services/VirtualDocManager.h"

#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"

namespace {

IG_Document* DocumentOf(const VirtualDocEntry& entry) { return entry.context ? entry.context->GetDocument() : nullptr; }

int PageCountOf(const VirtualDocEntry& entry) {
    IG_Document* document = DocumentOf(entry);
    return document ? document->PageCount() : 0;
}

}  // namespace

IG_VirtualDoc::~IG_VirtualDoc() = default;

IG_VirtualDoc* CreateVRDocManager(IZRApi* api) { return api ? new VirtualDocManager(api) : nullptr; }

VirtualDocManager::VirtualDocManager(IZRApi* api) : m_api(api), m_dom(api->GetDom()) {}

VirtualDocManager::~VirtualDocManager() {
    for (VirtualDocEntry& entry : m_entries) Release(entry);
    m_entries.clear();
}

int VirtualDocManager::InsertPosition(int index) const {
    const int count = static_cast<int>(m_entries.size());
    if (index == -1) return count;
    return index >= 0 && index <= count ? index : -1;
}

void VirtualDocManager::Release(VirtualDocEntry& entry) {
    if (!entry.owned) return;
    if (m_dom) m_dom->Close(entry.context);
    m_api->DestroyContext(entry.context);
}

bool VirtualDocManager::InsertDocument(IZRApiContext* context, int index, ZRSharedPtr<const ZRJson>) {
    if (!context) return false;
    const int position = InsertPosition(index);
    if (position < 0) return false;
    // A second entry of an owned context would close and destroy it under the first.
    for (const VirtualDocEntry& entry : m_entries)
        if (entry.owned && entry.context == context) return false;
    VirtualDocEntry entry;
    entry.context = context;
    m_entries.insert(m_entries.begin() + position, entry);
    return true;
}

bool VirtualDocManager::OpenDocument(const CCA_String& utf8Path, int index, ZRSharedPtr<const ZRJson> options) {
    if (utf8Path.IsEmpty() || !m_dom) return false;
    const int position = InsertPosition(index);
    if (position < 0) return false;
    IZRApiContext* context = m_api->NewContext(0);
    if (!context) return false;
    if (!m_dom->OpenFromFile(context, utf8Path.c_str(), std::move(options))) {
        m_api->DestroyContext(context);
        return false;
    }
    VirtualDocEntry entry;
    entry.context = context;
    entry.path = utf8Path;
    entry.owned = true;
    m_entries.insert(m_entries.begin() + position, entry);
    return true;
}

bool VirtualDocManager::RemoveDocument(int index) {
    const int count = static_cast<int>(m_entries.size());
    if (count == 0) return false;
    if (index == -1) index = count - 1;
    if (index < 0 || index >= count) return false;
    VirtualDocEntry entry = m_entries[static_cast<size_t>(index)];
    m_entries.erase(m_entries.begin() + index);
    Release(entry);
    return true;
}

bool VirtualDocManager::RemoveAllDocuments() {
    bool all = true;
    for (int index = static_cast<int>(m_entries.size()) - 1; index >= 0; --index) all = RemoveDocument(index) && all;
    return all;
}

bool VirtualDocManager::PageToDocument(int page, int& docIndex, int& localPage) {
    if (page < 0) return false;
    int p = page;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const int pages = PageCountOf(m_entries[i]);
        if (p < pages) {
            docIndex = static_cast<int>(i);
            localPage = p;
            return true;
        }
        p -= pages;
    }
    return false;
}

bool VirtualDocManager::DocumentToPage(int docIndex, int localPage, int& page) {
    if (docIndex < 0 || docIndex >= static_cast<int>(m_entries.size()) || localPage < 0) return false;
    int before = 0;
    for (int i = 0; i < docIndex; ++i) before += PageCountOf(m_entries[static_cast<size_t>(i)]);
    if (localPage >= PageCountOf(m_entries[static_cast<size_t>(docIndex)])) return false;
    page = before + localPage;
    return true;
}

int VirtualDocManager::DocumentCount() { return static_cast<int>(m_entries.size()); }

int VirtualDocManager::TotalPageCount() {
    int total = 0;
    for (const VirtualDocEntry& entry : m_entries) total += PageCountOf(entry);
    return total;
}

IZRApiContext* VirtualDocManager::DocumentAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
    return m_entries[static_cast<size_t>(index)].context;
}

bool VirtualDocManager::SaveModified() {
    bool saved = true;
    for (const VirtualDocEntry& entry : m_entries) {
        IG_Document* document = DocumentOf(entry);
        if (!document || !document->IsModified()) continue;
        if (!m_dom || !m_dom->Save(entry.context, ZRSharedPtr<const ZRJson>())) saved = false;
    }
    return saved;
}
