// The abstract document that document-type plugins derive from, the scope holder
// through which callers borrow a page, and the plugin's undo/redo actions.
#pragma once

#include <cstdint>
#include <deque>

#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_Mutex.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Records.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/IG_Base.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class ICA_StreamReader;
class ICA_StreamWriter;
class CCA_Dib;
class IG_Annot;
class IG_AnnotProxy;
class IG_FormObject;
class IG_OCRResult;
class IG_Package;
class IG_Page;
class IG_TaskMonitor;
class IG_TextSearch;
struct IG_TextSearchOptions;
class G_Action;
class G_BackgroundOption;
class G_CustomTagItem;
class G_PageObjInfo;
class G_TreeNode;
class Document_Private;
struct ZRDocDiffResult;

// Result of a document comparison.
enum ZRDocDiffResultType : int32_t {
    ZRDocDiffResult_Done = 0,
    ZRDocDiffResult_Cancelled = 1,   // through the task monitor
    ZRDocDiffResult_NoDocument = 2,  // a document is missing or its parse failed
};

// Results of IG_Document::GenerateOutlines besides ZR_OK. Callers compare the values:
// they carry neither the failure nor the warning bit.
enum : ZRErrorCode {
    ZR_OUTLINE_BAD_CATALOG = 41,  // no options; a catalogue missing, empty or with an item that cannot be placed
    ZR_OUTLINE_NO_ROOT = 42,      // no outline root; or items exist and neither "IsEndInsert" nor "IsSwap" is set
};

// An undoable edit, supplied by the plugin. The document stores the actions on its
// undo and redo stacks and deletes them only when the stacks are cleared.
class ZR_API UndoRedoAction {
public:
    virtual ~UndoRedoAction() = default;
};

// A document of a package, in one version. Optional operations have default bodies;
// "pure" ones are the plugin's. The library keeps the page table and cache, once-only
// parsing and signature loading, page edits with undo stacks, the annotation
// proxies, user data and the stored text parameters.
//
// Threads: LoadPage, ClosePage, the cache and ParseDocument may run on several
// threads at once (page-table, page-cache and parse locks); page edits hold the
// page-table lock; the undo and redo stacks are used from one thread at a time.
// The annotation proxies are not guarded: adding or removing one while another
// thread asks an annotation's permission question (IG_Annot::CanEdit ...) frees a
// policy in use, so change them only while no other thread uses the document.
// Ownership: the document belongs to its package; a page from LoadPage is given
// back with ClosePage; actions pushed on the undo stacks become the document's.
class ZR_API IG_Document : public IG_Base {
public:
    // Deletes the annotation proxies and the private data. Pages are not closed
    // here: a derived document calls CloseAllPage in its own destructor.
    ~IG_Document() override;

    virtual ZRDocType DocType() = 0;
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    // The package that holds the document.
    virtual IG_Package* Package() = 0;
    // The document's index in its package.
    virtual int DocumentIndex() const;
    virtual int VersionIndex() const;
    virtual int VersionCount() = 0;
    virtual void Reserved3() {}
    virtual void SetAutoAddVersionFlag(int flag);
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    // The file the document was opened from.
    virtual CCA_String FilePath() = 0;
    virtual void Reserved6() {}

    virtual unsigned PageID(int pageIndex) = 0;
    virtual int PageIndexByID(unsigned pageID) = 0;
    // The plugin's text search over this document; the caller deletes it.
    virtual IG_TextSearch* CreateSearch(const IG_TextSearchOptions& options,
                                        ZRSharedPtr<const ZRJson> textPageOptions) = 0;

    virtual int TemplatePageCount();
    virtual unsigned TemplatePageID(int index);
    virtual CCA_String TemplatePageName(unsigned id);
    virtual CCA_String TemplatePageType(unsigned id);
    virtual bool SetTemplatePageDisplay(unsigned id, bool display);

    // Page table and page cache.
    virtual void SetMaxCacheCount(int count);
    virtual int MaxCacheCount() const;
    virtual void SetMaxImageCacheSize(unsigned short size);
    // Once-only parse: 0 or ZR_E_PARSE_DOCUMENT.
    virtual ZRErrorCode ParseDocument();
    virtual int PageCount() const;
    // The page with one more reference (given back with ClosePage), or null.
    virtual IG_Page* LoadPage(int index);
    virtual IG_Page* LoadPageByID(unsigned pageID);
    // `free`: free the page rather than cache it once no reference is left.
    virtual void ClosePage(int index, bool free);
    virtual bool SignatureIsLoaded() const;
    // 0 or 0x200000D (load failed); `force` not 0 loads again.
    virtual ZRErrorCode LoadSignature(int force);

    // Navigation trees and custom tags.
    virtual bool CreateOutlines();
    virtual G_TreeNode* Outlines();
    virtual bool CreateBookmarks();
    virtual G_TreeNode* Bookmarks();
    virtual bool CreateCatalogPages(ZRSharedPtr<const ZRJson> options);
    virtual bool AddCustomTag(const char* a, const char* b, const char* c, const char* d);
    virtual bool RemoveCustomTag(int index);
    virtual bool ImportCustomTag(ICA_StreamReader* reader);
    virtual bool ExportCustomTag(int index, ICA_StreamWriter* writer, ZRSharedPtr<const ZRJson> options);
    virtual int CustomTagsCount();
    virtual CCA_String CustomTagType(int index);
    virtual G_TreeNode* CustomTag(int index);
    virtual CCA_ArrayTemplate<G_PageObjInfo*> HighLightRegions(const G_CustomTagItem* item);

    // Page edits. Each needs CanModifyPages and a parsed document (it parses when
    // not yet done) and keeps every loaded and cached page's PageIndex() equal to its
    // position.
    virtual bool CanModifyPages() = 0;
    // A new page at `index` (-1, below -1 or at or beyond the count appends), holding
    // one reference that the caller gives back with ClosePage; null on failure.
    virtual IG_Page* InsertPage(int index, float width, float height);
    // Removed pages are freed even while callers still hold them: a caller must not
    // use a page after removing it.
    virtual bool RemovePage(int index);
    // `last` -1 means the last page; false unless 0 <= first <= last < PageCount().
    virtual bool RemovePages(int first, int last);
    virtual bool SwapPage(int first, int second);
    // Both indices within 0 to PageCount() - 1. The answer is the _MovePage hook's;
    // when it answers false the old order is restored.
    virtual bool MovePage(int from, int to);
    // Unsaved changes.
    virtual bool IsModified() = 0;

    // Read-only: bit 0x4000 of either authority value.
    virtual bool IsReadOnly() const;
    virtual void SetReadOnly(bool readOnly);

    virtual CCA_ObjArrayTemplate<G_Font> Fonts();
    virtual CCA_ObjArrayTemplate<G_Font> MissingFonts();
    virtual CCA_ArrayTemplate<G_Action*> Actions();
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions);
    virtual bool SetCover(ICA_StreamReader* reader);
    virtual CCA_Dib* Cover();
    virtual bool ValidPeriod(CCA_String& start, CCA_String& end);
    virtual bool SetValidPeriod(CCA_String start, CCA_String end);
    virtual int Copies();
    virtual void SetCopies(int copies);

    virtual int InitAuthorityType() const;
    virtual int AuthorityType(bool current) const;
    virtual void SetAuthorityType(int type, bool current);
    virtual G_Preferences InitViewPreferences();
    virtual bool ViewPreferences(G_Preferences& preferences) const;
    virtual void SetViewPreferences(const G_Preferences& preferences);

    virtual G_MetaDatas AllMetadatas();
    virtual CCA_String Metadata(const CCA_String& key);
    virtual void SetMetadata(const CCA_String& key, const CCA_String& value);
    virtual void RemoveMetadata(const CCA_String& key);
    virtual CCA_String ExtendProperty(const CCA_String& key);
    virtual void SetExtendProperty(const CCA_String& key, const CCA_String& value);
    virtual void SetExtendEXData(ICA_StreamReader* reader, ZRSharedPtr<const ZRJson> options);
    virtual ICA_StreamReader* GetExtendEXData(ZRSharedPtr<const ZRJson> options);

    virtual bool SetSecProperty(IG_SecType type, ZRSharedPtr<const ZRJson> property);
    virtual ZRSharedPtr<ZRJson> SecProperty(IG_SecType type);
    virtual bool SetSecExtendProperty(IG_SecType type, ZRSharedPtr<const ZRJson> property);
    virtual bool RemoveSecProperty(IG_SecType type, const CCA_String& name);
    virtual ZRSharedPtr<ZRJson> SecExtendProperty(IG_SecType type);

    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void Reserved9() {}
    virtual void Reserved10() {}
    virtual void Reserved11() {}
    virtual void Reserved12() {}
    virtual void Reserved13() {}

    virtual bool InsertPageFromImage(ICA_StreamReader* reader, IG_OCRResult* ocr, ZRSharedPtr<const ZRJson> options);
    virtual void MergePage(IG_Page* target, IG_Page* source, const CCA_GRect& rect, ZRSharedPtr<const ZRJson> options);
    virtual void MergePage(IG_Page* target, const CCA_GRect& targetRect, IG_Page* source, const CCA_GRect& sourceRect,
                           ZRSharedPtr<const ZRJson> options);
    virtual ZRErrorCode MergeDocument(IG_Document* other, ZRSharedPtr<const ZRJson> options, IG_TaskMonitor* monitor);
    virtual ZRErrorCode OptimizeDocument(ZRSharedPtr<const ZRJson> options, IG_TaskMonitor* monitor);
    // Compares the text of this document with `other`; `results` is replaced only
    // when the result is ZRDocDiffResult_Done.
    virtual ZRDocDiffResultType DiffDocument(IG_Document* other, CCA_ArrayTemplate<ZRDocDiffResult>& results,
                                             ZRSharedPtr<const ZRJson> options, IG_TaskMonitor* monitor);

    virtual void Reserved14() {}
    virtual void Reserved15() {}
    virtual void Reserved16() {}
    virtual int GetMultiMediaCount();
    virtual unsigned MultiMediaId(int index);
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual ZRSharedPtr<ZRJson> GetWatermark();
    virtual ZRSharedPtr<ZRJson> GetPageHeaderFooter();
    virtual void SignatureAnnots(unsigned pageID, CCA_ArrayTemplate<IG_Annot*>& annots);

    // Writes every modified loaded page back, then the document (_FlushToPackage);
    // false at the first page that fails.
    virtual bool FlushToPackage();
    // True when a character of the page lies at the point.
    virtual bool IsPointOnChar(const CCA_GPoint& point, int pageIndex);

    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    // The form objects of one page (filtered by the page's hit tests).
    virtual void FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>& objects, unsigned pageID) = 0;
    virtual void Reserved25() {}
    virtual int ReOpen(const CCA_String& path);
    virtual bool IsOwner();
    virtual CCA_String GetOwnerPassword();
    virtual CCA_String GetUserPassword();
    virtual bool ProcessBackground(ZRSharedPtr<const ZRJson> options);
    virtual bool GetBackground(G_BackgroundOption& option);

protected:
    virtual bool _ParseDocument() = 0;
    virtual bool _LoadSignature() = 0;
    virtual int _PageCount() = 0;
    virtual IG_Page* _LoadPage(int index) = 0;
    virtual IG_Page* _InsertPage(int index, float width, float height);
    virtual void _RemovePage(int index);
    // Default: _RemovePage for each index from `last` down to `first`.
    virtual void _RemovePages(int first, int last);
    virtual void _SwapPage(int first, int second);
    virtual bool _MovePage(int from, int to);
    virtual bool _FlushToPackage();

public:
    // Annotation proxies. The document owns the proxies in its list; a proxy whose
    // name is already listed is refused (false) and stays the caller's.
    bool AddAnnotProxy(IG_AnnotProxy* proxy);
    // A copy of the list; the proxies still belong to the document.
    CCA_ArrayTemplate<IG_AnnotProxy*> AllAnnotProxies() const;
    // Deletes the listed proxy of that name (null or empty: nothing).
    void RemoveAnnotProxy(const char* name);
    // Deletes the listed proxy with the name of `proxy`.
    void RemoveAnnotProxy(IG_AnnotProxy* proxy);
    void RemoveAllAnnotProxies();

    // Text-page options of the document (kept shared, not copied).
    void SetTextPageParseParam(ZRSharedPtr<ZRJson> param);
    // A new object with "IsMerge", "IsRightToLeft" and "IsDeleteRepetitiveChar" read
    // from the stored options (false when absent).
    ZRSharedPtr<ZRJson> TextPageParseParam() const;
    // The text-extraction result (kept shared, not copied).
    void SetDocTextractorParam(ZRSharedPtr<ZRJson> param);
    ZRSharedPtr<ZRJson> GetDocTextractorParam() const;

    // Builds the outline tree from the catalogue of a text extraction: "catalog" (an
    // array of objects with "text", "lvl" (a decimal integer as text), "pageIndex" and
    // "rect"), "IsEndInsert", "IsSwap". The whole catalogue is checked before the
    // outline is emptied or changed: a refused call leaves the outline as it was.
    ZRErrorCode GenerateOutlines(ZRSharedPtr<const ZRJson> options);
    // Removes every sub-node of `node`, deepest first (each node's _RemoveSubNode(0)
    // as often as it had sub-nodes); the node stays.
    void RemoveAllOutlines(G_TreeNode* node);
    // Changes the size of the pages of options' "PageRange" (every page without
    // options).
    void ChangePageSize(float width, float height, PageAlainType align, ZRSharedPtr<const ZRJson> options);
    // Removes the invisible page objects of a kind from every page; answers how many.
    int ClearInvisibleObject(G_PageObjType types);

    // The save lock; the model itself never takes it.
    CCA_MutexObject* GetMutexSave();

    // Undo and redo stacks (last pushed, first popped; a null action is ignored). A
    // popped action is the caller's; the stacks take no lock (one thread at a time).
    void PushUndo(UndoRedoAction* action);
    UndoRedoAction* PopUndo();
    void PushRedo(UndoRedoAction* action);
    UndoRedoAction* PopRedo();
    // Deletes every action of both stacks.
    void ClearUndoRedo();

    // A copy would share and free the private data and the proxies twice.
    IG_Document(const IG_Document&) = delete;
    IG_Document& operator=(const IG_Document&) = delete;

protected:
    // The second argument is not used.
    IG_Document(int documentIndex, int reserved);
    // Adds `delta` to the document index (the package renumbers its documents).
    void FixDocIndex(int delta);
    // Frees every cached page and every page in the table.
    void CloseAllPage();
    // The page table, cache, states and locks (the library's own type).
    Document_Private* PrivateData() const { return m_pPrivate; }

private:
    CCA_ArrayTemplate<IG_AnnotProxy*> m_annotProxies;
    Document_Private* m_pPrivate;
    ZRSharedPtr<ZRJson> m_textPageParam;
    ZRSharedPtr<ZRJson> m_textractorParam;
    std::deque<UndoRedoAction*> m_undoStack;
    std::deque<UndoRedoAction*> m_redoStack;

    friend class IG_Package;
    friend class Package_Private;
    friend class Document_Private;
};

// Borrows one page of a document for the length of a scope: loads it on
// construction and closes it (with the free flag) on destruction, at the index the
// page has then (a swap or move during the borrow may have changed it).
class ZR_API IG_PageManager {
public:
    IG_PageManager(IG_Document* document, int index, bool free);
    ~IG_PageManager();
    // Null when the page could not be loaded.
    IG_Page* GetPage();

    IG_PageManager(const IG_PageManager&) = delete;
    IG_PageManager& operator=(const IG_PageManager&) = delete;

private:
    IG_Document* m_document;
    IG_Page* m_page;
    int32_t m_index;
    bool m_free;
};
