// Fakes of the document model for tests: a package, a document, a page, a text
// page and a text search, with counters and scriptable results.
//
// How to use:
//   - The plain members (`pageCount`, `parseResult`, `modified` ...) script what the
//     plugin side answers; set them before the library asks. The counters (`...Calls`)
//     count the hook calls the library makes.
//   - A FakeJournal shared by the fakes of one test records hook calls and
//     destructions as lines such as "_LoadDocument(0,2)", "_LoadPage(3)",
//     "FlushToPackage(1)", "~FakePage(1)", "~FakeDocument(0,2)". A destroyed fake can
//     thus be checked without touching it. Every fake accepts a null journal.
//   - Everything else is the library's own base class: the fakes override only pure
//     operations and plugin hooks (plus IG_Page::FlushToPackage and the document's
//     authority bits, whose base bodies are plugin defaults).
//   - Pages and documents are made by the fakes' hooks and owned as the library's
//     rules say (page table and cache, package table). FakeDocument's destructor
//     calls CloseAllPage; FakePackage's calls CloseAllDocument.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "RecordingLogger.h"
#include "zrofdapi/G_TreeNode.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IG_TextPage.h"

namespace zrtest {

// The library's process logger for tests: installed once per process (through
// ZRApi_Create) and kept for the whole run; keeps trace lines. Clear it per test.
RecordingLogger& ProcessLog();

// Lines written by the fakes of one test, in order.
class FakeJournal {
public:
    void Add(const std::string& line);
    std::vector<std::string> Lines() const;
    bool Has(const std::string& line) const;
    int Count(const std::string& line) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

class FakePage : public IG_Page {
public:
    // `id` names the page in the journal (the index it was made for).
    FakePage(IG_Document* document, int index, FakeJournal* journal = nullptr);
    ~FakePage() override;

    // ---- scripted answers
    float width = 210.0f;
    float height = 297.0f;
    int rotation = 0;
    unsigned pageID = 0;  // 0: index + 1 at construction
    CCA_GRect pageBox = CCA_GRect(0, 0, 210, 297);
    bool modified = false;
    bool valid = true;
    bool parseResult = true;       // _ParseContent
    bool loadAnnotResult = true;   // _LoadAnnot
    bool flushResult = true;       // FlushToPackage
    // Made by _TextPage (null when unset); ownership follows IG_Page's rules.
    std::function<IG_TextPage*(const TextpageParseParam&)> textPageFactory;

    // ---- counters and last arguments
    const int id;
    int parseCalls = 0;
    int loadAnnotCalls = 0;
    int flushCalls = 0;
    int textPageCalls = 0;
    int changeSizeCalls = 0;
    TextpageParseParam lastTextPageParam;
    float lastWidth = 0.0f;
    float lastHeight = 0.0f;

    void SetParsedObjCount(int count) { m_parsedObjCount = count; }
    CCA_ArrayTemplate<IG_Layer*>& Layers() { return m_layers; }
    using IG_Page::FixIndex;

    float Width() override { return width; }
    float Height() override { return height; }
    int Rotation() override { return rotation; }
    bool IsModified() override { return modified; }
    bool IsValid() override { return valid; }
    CCA_GRect PageBox() override { return pageBox; }
    unsigned PageID() override { return pageID; }
    bool FlushToPackage() override;

protected:
    bool _ParseContent() override;
    bool _LoadAnnot() override;
    IG_TextPage* _TextPage(TextpageParseParam param, const bool& ignoreTemplatePage,
                           const bool& ignoreCropBox) override;
    void _ChangePageSize(float width, float height, PageAlainType align) override;

    FakeJournal* m_journal;
};

class FakeDocument : public IG_Document {
public:
    FakeDocument(IG_Package* package = nullptr, int docIndex = 0, int versionIndex = 0, int versionCount = 1,
                 FakeJournal* journal = nullptr);
    ~FakeDocument() override;

    // ---- scripted answers
    ZRDocType docType = ZRDocType_OFD;
    int versionIndex;
    int versionCount;
    CCA_String filePath = "fake.ofd";
    int pageCount = 0;            // _PageCount
    bool parseResult = true;      // _ParseDocument
    bool signatureResult = true;  // _LoadSignature
    bool modified = false;
    bool canModifyPages = true;
    bool flushResult = true;      // _FlushToPackage
    bool movePageResult = false;  // _MovePage
    // The authority values for AuthorityType(false) and AuthorityType(true). With
    // `keepAuthority` false the base bodies answer instead (always read-only).
    bool keepAuthority = true;
    int initialAuthority = 0;
    int currentAuthority = 0;
    std::set<int> failPages;  // _LoadPage gives null for these
    // Makes the page of _LoadPage/_InsertPage; default: a FakePage on the journal.
    std::function<IG_Page*(FakeDocument& document, int index)> pageFactory;
    // Made by CreateSearch (null when unset).
    std::function<IG_TextSearch*()> searchFactory;
    // Form objects by page id for FormObjectsByPageID.
    std::map<unsigned, std::vector<IG_FormObject*>> formObjects;
    // The outline root that Outlines answers (owned). CreateOutlines answers
    // `createOutlinesResult` and, with `createOutlinesMakesRoot`, makes the root first.
    std::unique_ptr<G_TreeNode> outlineRoot;
    bool createOutlinesResult = true;
    bool createOutlinesMakesRoot = true;

    // ---- counters
    int parseCalls = 0;
    int signatureCalls = 0;
    int loadPageCalls = 0;
    int insertPageCalls = 0;
    int removePageCalls = 0;
    int swapPageCalls = 0;
    int movePageCalls = 0;
    int flushCalls = 0;
    int outlinesCalls = 0;
    int createOutlinesCalls = 0;

    using IG_Document::CloseAllPage;
    using IG_Document::FixDocIndex;
    using IG_Document::PrivateData;

    ZRDocType DocType() override { return docType; }
    IG_Package* Package() override { return m_package; }
    int VersionIndex() const override { return versionIndex; }
    int VersionCount() override { return versionCount; }
    CCA_String FilePath() override { return filePath; }
    unsigned PageID(int pageIndex) override { return static_cast<unsigned>(pageIndex + 1); }
    int PageIndexByID(unsigned pageID) override { return static_cast<int>(pageID) - 1; }
    IG_TextSearch* CreateSearch(const IG_TextSearchOptions& options, ZRSharedPtr<const ZRJson> textPageOptions) override;
    bool CanModifyPages() override { return canModifyPages; }
    bool IsModified() override { return modified; }
    int InitAuthorityType() const override;
    int AuthorityType(bool current) const override;
    void SetAuthorityType(int type, bool current) override;
    void FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>& objects, unsigned pageID) override;
    bool CreateOutlines() override;
    G_TreeNode* Outlines() override;

    FakeJournal* Journal() const { return m_journal; }

protected:
    bool _ParseDocument() override;
    bool _LoadSignature() override;
    int _PageCount() override { return pageCount; }
    IG_Page* _LoadPage(int index) override;
    IG_Page* _InsertPage(int index, float width, float height) override;
    void _RemovePage(int index) override;
    void _SwapPage(int first, int second) override;
    bool _MovePage(int from, int to) override;
    bool _FlushToPackage() override;

    IG_Page* MakePage(int index);

    IG_Package* m_package;
    FakeJournal* m_journal;
    const int m_label;  // the version index at construction, for the journal
};

class FakePackage : public IG_Package {
public:
    // A package of `documentCount` documents with one version each.
    explicit FakePackage(int documentCount = 0, FakeJournal* journal = nullptr);
    ~FakePackage() override;

    // ---- scripted answers
    std::vector<int> versionCounts;  // per document index; missing entries count 1
    bool failLoad = false;           // _LoadDocument gives null
    bool failAdd = false;            // _AddDocument gives null

    // ---- counters and last arguments
    int loadCalls = 0;
    int addCalls = 0;
    ZRSharedPtr<ZRJson> lastOptions;

    int VersionCountOf(int docIndex) const;

    using IG_Package::CloseAllDocument;
    using IG_Package::SetDocumentCount;


protected:
    // Version -1 is the latest; a version outside the document's versions gives null.
    IG_Document* _LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) override;
    // A new document with one version; later entries of versionCounts move up.
    IG_Document* _AddDocument(int docIndex) override;

    FakeJournal* m_journal;
};

// A line of characters, each with its own box.
class FakeTextLine : public IG_TextLine {
public:
    FakeTextLine() = default;
    // One character per code of `text`, boxes side by side in `box`.
    FakeTextLine(const std::wstring& text, const CCA_GRect& box, bool continues = false);

    std::vector<IG_TextChar> chars;
    CCA_GRect box;
    bool continues = false;

    CCA_GRect Box() const override { return box; }
    int CharCount() const override { return static_cast<int>(chars.size()); }
    const IG_TextChar* Char(int index) const override;
    CCA_WString Text() const override;
    bool ContinuesParagraph() const override { return continues; }
};

// Blocks of lines; hit tests over the characters' boxes.
class FakeTextPage : public IG_TextPage {
public:
    std::vector<std::vector<FakeTextLine>> blocks;
    bool prepared = false;
    bool prepareResult = true;
    int prepareCalls = 0;
    // Set to learn when the library deletes the text page.
    bool* deletedFlag = nullptr;

    ~FakeTextPage() override;
    bool IsPrepared() const override { return prepared; }
    bool Prepare() override;
    int BlockCount() const override { return static_cast<int>(blocks.size()); }
    int LineCount(int block) const override;
    const IG_TextLine* Line(int block, int line) const override;
    // The first character whose box, grown by the tolerance (0 when negative),
    // holds the point.
    CCA_GRect CharBoxAtPoint(const CCA_GPoint& point, float tolerance) override;
    // Characters whose box centre lies in `rect`.
    CCA_WString TextInRect(const CCA_GRect& rect) override;

protected:
    // Calls `fn` with every character in reading order while it answers true
    // (through BlockCount, LineCount and Line, so that derived pages may keep
    // their lines elsewhere).
    template <typename Fn>
    void EachChar(Fn fn) const {
        for (int b = 0; b < BlockCount(); ++b)
            for (int l = 0; l < LineCount(b); ++l) {
                const IG_TextLine* line = Line(b, l);
                for (int c = 0; c < line->CharCount(); ++c)
                    if (!fn(*line->Char(c))) return;
            }
    }
};

// Answers every search with the scripted hits that lie in the page range.
class FakeTextSearch : public IG_TextSearch {
public:
    std::vector<IG_TextSearchHit> hits;
    std::vector<std::wstring> searched;

    int Search(const CCA_WString& text, int firstPage, int lastPage,
               CCA_ObjArrayTemplate<IG_TextSearchHit>& out) override;
};

}  // namespace zrtest
