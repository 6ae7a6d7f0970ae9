// Several documents, each in its own context, seen as one run of pages.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApi;
class IZRApiContext;

// An ordered list of documents with one page numbering over all of them. Contexts
// the manager opened are its own (closed and destroyed when removed and when the
// manager is deleted); contexts a caller inserted stay the caller's.
//
// The root object must outlive its managers. A manager takes no lock: one thread
// at a time uses it.
class ZR_API IG_VirtualDoc {
public:
    virtual ~IG_VirtualDoc();

    // Index of both adds: -1 or the count appends, 0 to count - 1 inserts before that
    // position; any other index is refused (false).
    // Adds a caller's context (a context the manager already owns is refused). The
    // options are not used.
    virtual bool InsertDocument(IZRApiContext* context, int index, ZRSharedPtr<const ZRJson> options) = 0;
    // Opens the file into a new context of the manager's; false, with no context left,
    // when the path is empty, the index refused or the open fails.
    virtual bool OpenDocument(const CCA_String& utf8Path, int index, ZRSharedPtr<const ZRJson> options) = 0;
    // -1 is the last entry. An owned context is closed and destroyed (also when the
    // close fails); a caller's context is only dropped.
    virtual bool RemoveDocument(int index) = 0;
    // From the last entry to the first; true when every removal succeeded.
    virtual bool RemoveAllDocuments() = 0;
    // The document and its page of a page of the whole; false (outputs untouched)
    // for a page outside the whole.
    virtual bool PageToDocument(int page, int& docIndex, int& localPage) = 0;
    // The page of the whole of a document's page; false (output untouched) outside.
    virtual bool DocumentToPage(int docIndex, int localPage, int& page) = 0;
    virtual int DocumentCount() = 0;
    // The pages of all documents; a context without a document counts 0.
    virtual int TotalPageCount() = 0;
    // The context at the position, null outside.
    virtual IZRApiContext* DocumentAt(int index) = 0;
    // Saves every modified document in list order, going on past a failed save;
    // true when no save failed.
    virtual bool SaveModified() = 0;
};

// A manager over the root object's DOM interface (taken now: a root object not yet
// initialised gives a manager whose opens fail); null for a null root object. The
// caller deletes it.
ZR_API IG_VirtualDoc* CreateVRDocManager(IZRApi* api);
