// The virtual-document manager behind CreateVRDocManager.
#pragma once

#include <vector>

#include "zrofdapi/IG_VirtualDoc.h"

class IZRApiDom;

struct VirtualDocEntry {
    IZRApiContext* context = nullptr;
    CCA_String path;     // UTF-8; empty for an inserted context
    bool owned = false;  // opened by the manager: closed and destroyed by it
};

class VirtualDocManager : public IG_VirtualDoc {
public:
    explicit VirtualDocManager(IZRApi* api);
    ~VirtualDocManager() override;
    VirtualDocManager(const VirtualDocManager&) = delete;
    VirtualDocManager& operator=(const VirtualDocManager&) = delete;

    bool InsertDocument(IZRApiContext* context, int index, ZRSharedPtr<const ZRJson> options) override;
    bool OpenDocument(const CCA_String& utf8Path, int index, ZRSharedPtr<const ZRJson> options) override;
    bool RemoveDocument(int index) override;
    bool RemoveAllDocuments() override;
    bool PageToDocument(int page, int& docIndex, int& localPage) override;
    bool DocumentToPage(int docIndex, int localPage, int& page) override;
    int DocumentCount() override;
    int TotalPageCount() override;
    IZRApiContext* DocumentAt(int index) override;
    bool SaveModified() override;

private:
    // The position an add goes to, -1 when the index is refused.
    int InsertPosition(int index) const;
    // Closes and destroys an owned entry's context; drops a caller's.
    void Release(VirtualDocEntry& entry);

    IZRApi* m_api;
    IZRApiDom* m_dom;
    std::vector<VirtualDocEntry> m_entries;
};
