// The abstract package (one opened file holding documents in versions) that
// document-type plugins derive from.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Document;
class Package_Private;

// The library keeps the table of loaded document versions with their reference
// counts and the package lock; the plugin loads and creates documents in the two
// hooks.
//
// Threads: LoadDocument, Document and CloseDocument may run on several threads at
// once (the package lock); AddDocument and SetDocumentCount only while no other
// thread uses the package. Ownership: the package belongs to the context that
// opened it; a document from LoadDocument is given back with CloseDocument.
class ZR_API IG_Package {
public:
    // Forgets the table; loaded documents are not deleted here: a derived package
    // calls CloseAllDocument in its own destructor.
    virtual ~IG_Package();
    // The number of document slots (loaded or not).
    virtual int DocumentCount() const;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // That version of that document (-1: the latest), loaded once and shared; each
    // result carries one reference, given back with CloseDocument. Old versions are
    // made read-only, the latest writable.
    virtual IG_Document* LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options);
    // A new document at docIndex (the count appends, -1 goes in front of the last
    // document); the later documents move up by one.
    virtual IG_Document* AddDocument(int docIndex);
    // Gives one reference back. The document is deleted when its last reference goes
    // unless `keep` is set or it has unsaved changes.
    virtual void CloseDocument(IG_Document* document, bool keep);
    // An already loaded version (-1: the latest) with one more reference, or null.
    virtual IG_Document* Document(int docIndex, int versionIndex);
    virtual void Reserved3() {}
    virtual bool SetSecParameter(IG_SecType type, CCA_String name, CCA_String value);
    virtual CCA_String GetSecParameter(IG_SecType type, CCA_String name);
    virtual bool RemoveSecParameter(IG_SecType type, CCA_String name);

    // A copy would share and free the private data twice.
    IG_Package(const IG_Package&) = delete;
    IG_Package& operator=(const IG_Package&) = delete;

protected:
    // The plugin loads that version of that document; null on failure.
    virtual IG_Document* _LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) = 0;
    // The plugin creates a new, empty document at that index; null on failure.
    virtual IG_Document* _AddDocument(int docIndex) = 0;

    IG_Package();
    // Deletes every loaded document and empties the table (the count becomes 0).
    void CloseAllDocument();
    // Resizes the table to `count` empty slots (references held are forgotten).
    void SetDocumentCount(int count);

private:
    Package_Private* m_pPrivate;
};
