// A package of one document of a fixed type, for test plugins: the document's pages
// come from the plugin's hooks (none without them).
#pragma once

#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"

// Where a plain document's pages come from.
struct PlainPages {
    // Plain function pointers, so a hook cannot capture state. Without count the document has no
    // pages; with count but without make, loading a page gives null.
    int (*count)() = nullptr;
    IG_Page* (*make)(IG_Document* document, int index) = nullptr;
    // Parse the document as it is loaded, so that its page table is ready.
    bool parseOnLoad = false;
};

class PlainDocument : public IG_Document {
public:
    // The hooks are copied, so the caller's PlainPages may go away, but the package is kept as a
    // bare pointer and must outlive the document.
    PlainDocument(ZRDocType type, IG_Package* package, int index, const PlainPages& pages)
        : IG_Document(index, 0), m_type(type), m_package(package), m_pages(pages) {}
    // Pages are closed here, while the object is still a PlainDocument and its overrides can be
    // reached; in the base destructor they no longer could.
    ~PlainDocument() override { CloseAllPage(); }

    ZRDocType DocType() override { return m_type; }
    IG_Package* Package() override { return m_package; }
    int VersionCount() override { return 1; }
    CCA_String FilePath() override { return CCA_String(); }
    // Ids start at 1: index 0 has id 1, and id 0 maps back to index -1. Neither direction checks
    // the page count.
    unsigned PageID(int index) override { return static_cast<unsigned>(index + 1); }
    int PageIndexByID(unsigned id) override { return static_cast<int>(id) - 1; }
    IG_TextSearch* CreateSearch(const IG_TextSearchOptions&, ZRSharedPtr<const ZRJson>) override { return nullptr; }
    bool CanModifyPages() override { return false; }
    bool IsModified() override { return false; }
    void FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>&, unsigned) override {}

protected:
    bool _ParseDocument() override { return true; }
    bool _LoadSignature() override { return true; }
    int _PageCount() override { return m_pages.count ? m_pages.count() : 0; }
    IG_Page* _LoadPage(int index) override { return m_pages.make ? m_pages.make(this, index) : nullptr; }

private:
    ZRDocType m_type;
    IG_Package* m_package;
    PlainPages m_pages;
};

class PlainPackage : public IG_Package {
public:
    explicit PlainPackage(ZRDocType type, const PlainPages& pages = PlainPages()) : m_type(type), m_pages(pages) {
        SetDocumentCount(1);
    }
    // Closes the document while this package, to which it points, is still whole.
    ~PlainPackage() override { CloseAllDocument(); }

protected:
    IG_Document* _LoadDocument(int docIndex, int, ZRSharedPtr<ZRJson>) override {
        PlainDocument* d = new PlainDocument(m_type, this, docIndex, m_pages);
        if (m_pages.parseOnLoad) d->ParseDocument();
        return d;
    }
    // An added document is not parsed here, even when parseOnLoad is set.
    IG_Document* _AddDocument(int docIndex) override { return new PlainDocument(m_type, this, docIndex, m_pages); }

private:
    ZRDocType m_type;
    PlainPages m_pages;
};
