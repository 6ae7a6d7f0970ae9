#include "FakeModel.h"

#include <algorithm>

#include "zrofdapi/IZRApi.h"

namespace zrtest {

namespace {

std::string Args(int a) { return "(" + std::to_string(a) + ")"; }
std::string Args(int a, int b) { return "(" + std::to_string(a) + "," + std::to_string(b) + ")"; }

// The line is built only when there is a journal (benchmarks run the fakes without one).
void Note(FakeJournal* journal, const char* name) {
    if (journal) journal->Add(name);
}
void Note(FakeJournal* journal, const char* name, int a) {
    if (journal) journal->Add(name + Args(a));
}
void Note(FakeJournal* journal, const char* name, int a, int b) {
    if (journal) journal->Add(name + Args(a, b));
}

}  // namespace

RecordingLogger& ProcessLog() {
    // Never destroyed: the library may log until the process ends.
    static RecordingLogger* logger = [] {
        auto* l = new RecordingLogger(true);
        IZRApi* api = ZRApi_Create(l);  // sets the process logger
        ZRApi_Destroy(api);
        l->Clear();
        return l;
    }();
    return *logger;
}

// ---- FakeJournal

void FakeJournal::Add(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(line);
}

std::vector<std::string> FakeJournal::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

bool FakeJournal::Has(const std::string& line) const { return Count(line) > 0; }

int FakeJournal::Count(const std::string& line) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

void FakeJournal::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

// ---- FakePage

FakePage::FakePage(IG_Document* document, int index, FakeJournal* journal)
    : IG_Page(document, index), pageID(static_cast<unsigned>(index + 1)), id(index), m_journal(journal) {}

FakePage::~FakePage() { Note(m_journal, "~FakePage", id); }

bool FakePage::FlushToPackage() {
    ++flushCalls;
    Note(m_journal, "FlushToPackage", id);
    return flushResult;
}

bool FakePage::_ParseContent() {
    ++parseCalls;
    Note(m_journal, "_ParseContent", id);
    return parseResult;
}

bool FakePage::_LoadAnnot() {
    ++loadAnnotCalls;
    Note(m_journal, "_LoadAnnot", id);
    return loadAnnotResult;
}

IG_TextPage* FakePage::_TextPage(TextpageParseParam param, const bool&, const bool&) {
    ++textPageCalls;
    lastTextPageParam = param;
    Note(m_journal, "_TextPage", id);
    return textPageFactory ? textPageFactory(param) : nullptr;
}

void FakePage::_ChangePageSize(float w, float h, PageAlainType) {
    ++changeSizeCalls;
    lastWidth = w;
    lastHeight = h;
    Note(m_journal, "_ChangePageSize", id);
}

// ---- FakeDocument

FakeDocument::FakeDocument(IG_Package* package, int docIndex, int version, int versions, FakeJournal* journal)
    : IG_Document(docIndex, 0),
      versionIndex(version),
      versionCount(versions),
      m_package(package),
      m_journal(journal),
      m_label(version) {}

FakeDocument::~FakeDocument() {
    CloseAllPage();
    Note(m_journal, "~FakeDocument", DocumentIndex(), m_label);
}

IG_TextSearch* FakeDocument::CreateSearch(const IG_TextSearchOptions&, ZRSharedPtr<const ZRJson>) {
    return searchFactory ? searchFactory() : nullptr;
}

int FakeDocument::InitAuthorityType() const {
    return keepAuthority ? initialAuthority : IG_Document::InitAuthorityType();
}

int FakeDocument::AuthorityType(bool current) const {
    if (!keepAuthority) return IG_Document::AuthorityType(current);
    return current ? currentAuthority : initialAuthority;
}

void FakeDocument::SetAuthorityType(int type, bool current) {
    if (!keepAuthority) return IG_Document::SetAuthorityType(type, current);
    (current ? currentAuthority : initialAuthority) = type;
}

void FakeDocument::FormObjectsByPageID(CCA_ArrayTemplate<IG_FormObject*>& objects, unsigned pageID) {
    auto it = formObjects.find(pageID);
    if (it == formObjects.end()) return;
    for (IG_FormObject* o : it->second) objects.Add(o);
}

bool FakeDocument::CreateOutlines() {
    ++createOutlinesCalls;
    if (createOutlinesResult && createOutlinesMakesRoot && !outlineRoot) outlineRoot.reset(G_TreeNode::CreateRoot());
    return createOutlinesResult;
}

G_TreeNode* FakeDocument::Outlines() {
    ++outlinesCalls;
    return outlineRoot.get();
}

bool FakeDocument::_ParseDocument() {
    ++parseCalls;
    Note(m_journal, "_ParseDocument");
    return parseResult;
}

bool FakeDocument::_LoadSignature() {
    ++signatureCalls;
    Note(m_journal, "_LoadSignature");
    return signatureResult;
}

IG_Page* FakeDocument::MakePage(int index) {
    return pageFactory ? pageFactory(*this, index) : new FakePage(this, index, m_journal);
}

IG_Page* FakeDocument::_LoadPage(int index) {
    ++loadPageCalls;
    Note(m_journal, "_LoadPage", index);
    if (failPages.count(index)) return nullptr;
    return MakePage(index);
}

IG_Page* FakeDocument::_InsertPage(int index, float, float) {
    ++insertPageCalls;
    Note(m_journal, "_InsertPage", index);
    if (!canModifyPages) return nullptr;
    ++pageCount;
    return MakePage(index < 0 ? pageCount - 1 : index);
}

void FakeDocument::_RemovePage(int index) {
    ++removePageCalls;
    Note(m_journal, "_RemovePage", index);
    if (pageCount > 0) --pageCount;
}

void FakeDocument::_SwapPage(int first, int second) {
    ++swapPageCalls;
    Note(m_journal, "_SwapPage", first, second);
}

bool FakeDocument::_MovePage(int from, int to) {
    ++movePageCalls;
    Note(m_journal, "_MovePage", from, to);
    return movePageResult;
}

bool FakeDocument::_FlushToPackage() {
    ++flushCalls;
    Note(m_journal, "_FlushToPackage");
    return flushResult;
}

// ---- FakePackage

FakePackage::FakePackage(int documentCount, FakeJournal* journal) : m_journal(journal) {
    SetDocumentCount(documentCount);
}

FakePackage::~FakePackage() { CloseAllDocument(); }

int FakePackage::VersionCountOf(int docIndex) const {
    if (docIndex >= 0 && docIndex < static_cast<int>(versionCounts.size())) return versionCounts[docIndex];
    return 1;
}

IG_Document* FakePackage::_LoadDocument(int docIndex, int versionIndex, ZRSharedPtr<ZRJson> options) {
    ++loadCalls;
    lastOptions = options;
    Note(m_journal, "_LoadDocument", docIndex, versionIndex);
    if (failLoad) return nullptr;
    const int versions = VersionCountOf(docIndex);
    const int version = versionIndex == -1 ? versions - 1 : versionIndex;
    if (version < 0 || version >= versions) return nullptr;
    return new FakeDocument(this, docIndex, version, versions, m_journal);
}

IG_Document* FakePackage::_AddDocument(int docIndex) {
    ++addCalls;
    Note(m_journal, "_AddDocument", docIndex);
    if (failAdd) return nullptr;
    if (docIndex >= 0 && docIndex <= static_cast<int>(versionCounts.size()))
        versionCounts.insert(versionCounts.begin() + docIndex, 1);
    return new FakeDocument(this, docIndex, 0, 1, m_journal);
}

// ---- FakeTextLine, FakeTextPage, FakeTextSearch

FakeTextLine::FakeTextLine(const std::wstring& text, const CCA_GRect& lineBox, bool continuesParagraph)
    : box(lineBox), continues(continuesParagraph) {
    const float step = text.empty() ? 0.0f : lineBox.Width() / static_cast<float>(text.size());
    chars.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        IG_TextChar c;
        c.Unicode = static_cast<uint32_t>(text[i]);
        const float left = lineBox.left + step * static_cast<float>(i);
        c.Box = CCA_GRect(left, lineBox.top, left + step, lineBox.bottom);
        chars.push_back(c);
    }
}

const IG_TextChar* FakeTextLine::Char(int index) const {
    if (index < 0 || index >= CharCount()) return nullptr;
    return &chars[static_cast<size_t>(index)];
}

CCA_WString FakeTextLine::Text() const {
    std::wstring s;
    for (const auto& c : chars) s += static_cast<wchar_t>(c.Unicode);
    return CCA_WString(s);
}

FakeTextPage::~FakeTextPage() {
    if (deletedFlag) *deletedFlag = true;
}

bool FakeTextPage::Prepare() {
    ++prepareCalls;
    prepared = prepareResult;
    return prepareResult;
}

int FakeTextPage::LineCount(int block) const {
    if (block < 0 || block >= BlockCount()) return 0;
    return static_cast<int>(blocks[static_cast<size_t>(block)].size());
}

const IG_TextLine* FakeTextPage::Line(int block, int line) const {
    if (line < 0 || line >= LineCount(block)) return nullptr;
    return &blocks[static_cast<size_t>(block)][static_cast<size_t>(line)];
}

CCA_GRect FakeTextPage::CharBoxAtPoint(const CCA_GPoint& point, float tolerance) {
    const float grow = tolerance < 0 ? 0.0f : tolerance;
    CCA_GRect found;
    EachChar([&](const IG_TextChar& c) {
        CCA_GRect hit = c.Box;
        hit.Inflate(grow, grow);
        if (!hit.Contains(point)) return true;
        found = c.Box;
        return false;
    });
    return found;
}

CCA_WString FakeTextPage::TextInRect(const CCA_GRect& rect) {
    std::wstring s;
    EachChar([&](const IG_TextChar& c) {
        if (rect.Contains(c.Box.Center())) s += static_cast<wchar_t>(c.Unicode);
        return true;
    });
    return CCA_WString(s);
}

int FakeTextSearch::Search(const CCA_WString& text, int firstPage, int lastPage,
                           CCA_ObjArrayTemplate<IG_TextSearchHit>& out) {
    searched.push_back(text.str());
    int added = 0;
    for (const auto& hit : hits)
        if (hit.PageIndex >= firstPage && hit.PageIndex <= lastPage && out.Add(hit) >= 0) ++added;
    return added;
}

}  // namespace zrtest
