#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "FakeModel.h"
#include "model/Document_Private.h"
#include "zrbase/CA_Memory.h"
#include "zrofdapi/G_BackgroundOption.h"
#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_Document.h"

using zrtest::FakeDocument;
using zrtest::FakeJournal;
using zrtest::FakePage;

// A copy would free the private data and the owned user data twice.
static_assert(!std::is_copy_constructible<IG_Document>::value, "documents are not copied");
static_assert(!std::is_copy_assignable<IG_Document>::value, "documents are not copied");

namespace {

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override { zrtest::ProcessLog().Clear(); }

    FakeJournal journal;
};

// ---- construction

TEST_F(DocumentTest, KeepsItsIndexAndTracesItsLife) {
    auto& log = zrtest::ProcessLog();
    {
        FakeDocument doc(nullptr, 4);
        EXPECT_EQ(doc.DocumentIndex(), 4);
        doc.FixDocIndex(+2);
        EXPECT_EQ(doc.DocumentIndex(), 6);
        doc.FixDocIndex(-6);
        EXPECT_EQ(doc.DocumentIndex(), 0);
        EXPECT_TRUE(log.Has(zrtest::Level::Trace, "IG_Document::IG_Document"));
        EXPECT_FALSE(log.HasText("IG_Document::~IG_Document"));
    }
    EXPECT_TRUE(log.Has(zrtest::Level::Trace, "IG_Document::~IG_Document"));
}

// ---- user data

void* OwnedBlock(const char* text) {
    void* p = CA_AllocMemory(std::strlen(text) + 1);
    std::memcpy(p, text, std::strlen(text) + 1);
    return p;
}

TEST_F(DocumentTest, UserDataByKey) {
    FakeDocument doc;
    int local = 7;
    EXPECT_EQ(doc.GetUserData("absent"), nullptr);
    doc.SetUserData("plain", &local, false);
    EXPECT_EQ(doc.GetUserData("plain"), &local);
    EXPECT_EQ(doc.GetUserData("Plain"), nullptr);

    // Owned data replaced under the same key is freed (the sanitizer reports a leak
    // or a double free otherwise); the same pointer again is kept, not freed.
    void* first = OwnedBlock("first");
    doc.SetUserData("owned", first, true);
    doc.SetUserData("owned", first, true);
    EXPECT_STREQ(static_cast<const char*>(doc.GetUserData("owned")), "first");
    void* second = OwnedBlock("second");
    doc.SetUserData("owned", second, true);
    EXPECT_EQ(doc.GetUserData("owned"), second);
    // Owned data replaced by borrowed data is freed too; borrowed data never is.
    doc.SetUserData("owned", &local, false);
    EXPECT_EQ(doc.GetUserData("owned"), &local);
    doc.SetUserData("last", OwnedBlock("freed by the destructor"), true);
}

// ---- annotation proxies

class TestProxy : public IG_AnnotProxy {
public:
    TestProxy(const char* name, bool* deleted = nullptr) : IG_AnnotProxy(name), m_deleted(deleted) {}
    ~TestProxy() override {
        if (m_deleted) *m_deleted = true;
    }
    bool Filter(const IG_Annot*) override { return false; }
    bool CanEdit(const IG_Annot*) override { return true; }
    bool CanAnswer(const IG_Annot*) override { return true; }
    bool CanMove(const IG_Annot*) override { return true; }
    bool CanResize(const IG_Annot*) override { return true; }
    bool HitTest(const IG_Annot*, float, float) override { return true; }
    bool CanUpdateAp(const IG_Annot*) override { return true; }
    bool CanRender(const IG_Annot*) override { return true; }
    bool CanDelete(const IG_Annot*) override { return true; }

private:
    bool* m_deleted;
};

std::vector<std::string> Names(const IG_Document& doc) {
    std::vector<std::string> out;
    const auto list = doc.AllAnnotProxies();
    for (int i = 0; i < list.GetSize(); ++i) out.push_back(list[i]->Name());
    return out;
}

TEST_F(DocumentTest, ASecondProxyOfTheSameNameIsRefused) {
    FakeDocument doc;
    bool firstDeleted = false, refusedDeleted = false;
    auto* first = new TestProxy("Common", &firstDeleted);
    EXPECT_FALSE(doc.AddAnnotProxy(nullptr));
    EXPECT_TRUE(doc.AddAnnotProxy(first));
    // Compared by content, not by pointer.
    char name[] = {'C', 'o', 'm', 'm', 'o', 'n', '\0'};
    TestProxy refused(name, &refusedDeleted);
    EXPECT_FALSE(doc.AddAnnotProxy(&refused));
    EXPECT_FALSE(doc.AddAnnotProxy(first));
    // Case counts.
    EXPECT_TRUE(doc.AddAnnotProxy(new TestProxy("common")));
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"Common", "common"}));
    EXPECT_EQ(doc.AllAnnotProxies()[0], first);

    doc.RemoveAnnotProxy("Common");
    EXPECT_TRUE(firstDeleted);
    EXPECT_FALSE(refusedDeleted);
    EXPECT_EQ(Names(doc), std::vector<std::string>{"common"});
}

TEST_F(DocumentTest, RemovingAProxyByObjectDeletesTheListedOneOfThatName) {
    FakeDocument doc;
    bool listedDeleted = false, otherDeleted = false;
    doc.AddAnnotProxy(new TestProxy("Policy", &listedDeleted));
    TestProxy other("Policy", &otherDeleted);
    doc.RemoveAnnotProxy(&other);
    EXPECT_TRUE(listedDeleted);
    EXPECT_FALSE(otherDeleted);
    EXPECT_TRUE(Names(doc).empty());

    // The listed proxy itself may be passed: its name is read before it goes.
    bool selfDeleted = false;
    auto* self = new TestProxy("Self", &selfDeleted);
    doc.AddAnnotProxy(self);
    doc.RemoveAnnotProxy(self);
    EXPECT_TRUE(selfDeleted);
}

TEST_F(DocumentTest, NullAndEmptyNamesRemoveNothing) {
    FakeDocument doc;
    doc.AddAnnotProxy(new TestProxy(""));
    doc.AddAnnotProxy(new TestProxy("A"));
    doc.RemoveAnnotProxy(static_cast<const char*>(nullptr));
    doc.RemoveAnnotProxy("");
    doc.RemoveAnnotProxy(static_cast<IG_AnnotProxy*>(nullptr));
    doc.RemoveAnnotProxy("missing");
    EXPECT_EQ(Names(doc), (std::vector<std::string>{"", "A"}));
}

TEST_F(DocumentTest, TheDocumentDeletesItsProxies) {
    bool a = false, b = false, c = false;
    {
        FakeDocument doc;
        doc.AddAnnotProxy(new TestProxy("A", &a));
        doc.AddAnnotProxy(new TestProxy("B", &b));
        doc.RemoveAllAnnotProxies();
        EXPECT_TRUE(a && b);
        EXPECT_TRUE(Names(doc).empty());
        doc.AddAnnotProxy(new TestProxy("C", &c));
        // The list handed out is a copy.
        auto copy = doc.AllAnnotProxies();
        copy.RemoveAll();
        EXPECT_EQ(Names(doc), std::vector<std::string>{"C"});
    }
    EXPECT_TRUE(c);
}

TEST_F(DocumentTest, ProxiesChangeWhileOtherThreadsReadTheList) {
    FakeDocument doc;
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) {
            const auto list = doc.AllAnnotProxies();
            std::set<std::string> seen;
            for (int i = 0; i < list.GetSize(); ++i) ASSERT_NE(list[i], nullptr);
        }
    });
    std::vector<std::thread> writers;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const std::string name = "P" + std::to_string(r % 5);
                auto* proxy = new TestProxy(name.c_str());
                if (!doc.AddAnnotProxy(proxy)) {
                    delete proxy;
                    ++refused;
                }
                if (r % 3 == t % 3) doc.RemoveAnnotProxy(name.c_str());
            }
        });
    }
    for (auto& w : writers) w.join();
    stop = true;
    reader.join();
    // Never two proxies of one name.
    const auto names = Names(doc);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_GT(refused.load(), 0);
}

// ---- stored parameters

struct ParseParamCase {
    const char* stored;  // null: nothing stored
    bool merge, rightToLeft, deleteRepeated;
};

class TextPageParseParamTest : public DocumentTest, public ::testing::WithParamInterface<ParseParamCase> {};

TEST_P(TextPageParseParamTest, ReadsTheThreeFlags) {
    const ParseParamCase c = GetParam();
    FakeDocument doc;
    if (c.stored) doc.SetTextPageParseParam(ZRJsonFactory::Parse(c.stored));
    ZRSharedPtr<ZRJson> p = doc.TextPageParseParam();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ToString(), CCA_String(std::string("{\"IsMerge\":") + (c.merge ? "true" : "false") +
                                        ",\"IsRightToLeft\":" + (c.rightToLeft ? "true" : "false") +
                                        ",\"IsDeleteRepetitiveChar\":" + (c.deleteRepeated ? "true" : "false") +
                                        "}"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPageParseParamTest,
    ::testing::Values(ParseParamCase{nullptr, false, false, false}, ParseParamCase{"{}", false, false, false},
                      ParseParamCase{"{\"IsMerge\":true,\"Other\":1}", true, false, false},
                      ParseParamCase{"{\"IsRightToLeft\":true,\"IsDeleteRepetitiveChar\":true}", false, true, true},
                      // Only booleans count.
                      ParseParamCase{"{\"IsMerge\":1,\"IsRightToLeft\":\"true\"}", false, false, false}));

TEST_F(DocumentTest, TextPageParseParamIsAFreshObjectEachTime) {
    FakeDocument doc;
    ZRSharedPtr<ZRJson> stored = ZRJsonFactory::Parse("{\"IsMerge\":true}");
    doc.SetTextPageParseParam(stored);
    ZRSharedPtr<ZRJson> a = doc.TextPageParseParam();
    ZRSharedPtr<ZRJson> b = doc.TextPageParseParam();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), stored.get());
    a->SetBool("IsMerge", false);
    EXPECT_TRUE(doc.TextPageParseParam()->GetBool("IsMerge"));
    // The stored parameter is shared, not copied: a change to it shows.
    stored->SetBool("IsMerge", false);
    EXPECT_FALSE(doc.TextPageParseParam()->GetBool("IsMerge"));
}

TEST_F(DocumentTest, TextractorParameterIsSharedNotCopied) {
    FakeDocument doc;
    EXPECT_FALSE(doc.GetDocTextractorParam());
    ZRSharedPtr<ZRJson> result = ZRJsonFactory::Parse("{\"text\":[]}");
    doc.SetDocTextractorParam(result);
    EXPECT_EQ(doc.GetDocTextractorParam().get(), result.get());
    EXPECT_EQ(result.use_count(), 2);
}

TEST_F(DocumentTest, StoredParametersAreReplacedAndReadByThreadsAtOnce) {
    FakeDocument doc;
    const int kThreads = 4, kRounds = 2000;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                doc.SetDocTextractorParam(ZRJsonFactory::Parse(t % 2 ? "{\"text\":[1]}" : "{\"text\":[]}"));
                doc.SetTextPageParseParam(ZRJsonFactory::Parse(t % 2 ? "{\"IsMerge\":true}" : "{}"));
                const ZRSharedPtr<ZRJson> result = doc.GetDocTextractorParam();
                if (!result || !result->GetArray("text")) ++wrong;
                if (!doc.TextPageParseParam()) ++wrong;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    // The last stored result is held by the document alone.
    EXPECT_EQ(doc.GetDocTextractorParam().use_count(), 2);
}

// ---- read-only flag

TEST_F(DocumentTest, TheBaseAuthorityBodiesMakeEveryDocumentReadOnly) {
    FakeDocument doc;
    doc.keepAuthority = false;
    EXPECT_TRUE(doc.IsReadOnly());
    doc.SetReadOnly(false);
    EXPECT_TRUE(doc.IsReadOnly());
}

TEST_F(DocumentTest, SetReadOnlyTogglesOneBitOfTheCurrentAuthority) {
    FakeDocument doc;
    doc.currentAuthority = 0x3;
    EXPECT_FALSE(doc.IsReadOnly());
    doc.SetReadOnly(true);
    EXPECT_EQ(doc.currentAuthority, 0x4003);
    EXPECT_EQ(doc.initialAuthority, 0);
    EXPECT_TRUE(doc.IsReadOnly());
    doc.SetReadOnly(false);
    EXPECT_EQ(doc.currentAuthority, 0x3);
    EXPECT_FALSE(doc.IsReadOnly());
    // The initial authority alone makes the document read-only as well.
    doc.initialAuthority = 0x4000;
    EXPECT_TRUE(doc.IsReadOnly());
}

// ---- default bodies

TEST_F(DocumentTest, DefaultBodies) {
    FakeDocument doc;
    IG_Document& d = doc;
    EXPECT_EQ(d.IG_Document::VersionIndex(), 0);
    EXPECT_EQ(d.IG_Document::InitAuthorityType(), 0x4000);
    EXPECT_EQ(d.IG_Document::AuthorityType(true), 0x4000);
    EXPECT_EQ(d.TemplatePageCount(), 0);
    EXPECT_EQ(d.TemplatePageID(0), 0u);
    EXPECT_TRUE(d.TemplatePageName(1).IsEmpty());
    EXPECT_FALSE(d.SetTemplatePageDisplay(1, true));
    EXPECT_FALSE(d.IG_Document::CreateOutlines());
    EXPECT_EQ(d.IG_Document::Outlines(), nullptr);
    EXPECT_EQ(d.Bookmarks(), nullptr);
    EXPECT_EQ(d.CustomTagsCount(), 0);
    EXPECT_EQ(d.CustomTag(0), nullptr);
    EXPECT_FALSE(d.AddCustomTag("a", "b", "c", "d"));
    EXPECT_FALSE(d.RemoveCustomTag(0));
    EXPECT_FALSE(d.ImportCustomTag(nullptr));
    EXPECT_FALSE(d.ExportCustomTag(0, nullptr, ZRSharedPtr<const ZRJson>()));
    EXPECT_TRUE(d.CustomTagType(0).IsEmpty());
    EXPECT_FALSE(d.SetCover(nullptr));
    G_BackgroundOption background;
    background.Type = 7;
    background.NumberRange = "2-4";
    const CCA_String backgroundBefore = background.ToString();
    EXPECT_FALSE(d.GetBackground(background));
    EXPECT_EQ(background.ToString(), backgroundBefore);
    EXPECT_EQ(d.AllMetadatas().ToString(), G_MetaDatas().ToString());
    EXPECT_EQ(d.HighLightRegions(nullptr).GetSize(), 0);
    EXPECT_EQ(d.Fonts().GetSize(), 0);
    EXPECT_EQ(d.MissingFonts().GetSize(), 0);
    EXPECT_EQ(d.Actions().GetSize(), 0);
    EXPECT_EQ(d.Cover(), nullptr);
    CCA_String start = "s", end = "e";
    EXPECT_FALSE(d.ValidPeriod(start, end));
    EXPECT_EQ(d.Copies(), -1);
    EXPECT_TRUE(d.Metadata("Title").IsEmpty());
    EXPECT_EQ(d.GetExtendEXData(ZRSharedPtr<const ZRJson>()), nullptr);
    EXPECT_EQ(d.MergeDocument(nullptr, ZRSharedPtr<const ZRJson>(), nullptr), ZR_E_NOT_SUPPORTED);
    EXPECT_EQ(d.OptimizeDocument(ZRSharedPtr<const ZRJson>(), nullptr), ZR_E_NOT_SUPPORTED);
    EXPECT_EQ(d.GetMultiMediaCount(), 0);
    EXPECT_EQ(d.ReOpen("x"), 0);
    EXPECT_FALSE(d.IsOwner());
    EXPECT_TRUE(d.GetOwnerPassword().IsEmpty());

    const G_Preferences prefs = d.InitViewPreferences();
    EXPECT_EQ(std::vector<int>({prefs.Value1, prefs.Value2, prefs.Value3, prefs.Value4, prefs.Value5}),
              std::vector<int>({0, 1, 0, 0, 0}));
    EXPECT_TRUE(prefs.Flag1 && prefs.Flag2 && prefs.Flag3 && prefs.Flag4);

    // Empty JSON results are null objects with a count block of their own.
    for (ZRSharedPtr<ZRJson> j : {d.SecProperty(IG_SecType_None), d.SecExtendProperty(IG_SecType_None),
                                  d.GetWatermark(), d.GetPageHeaderFooter()}) {
        EXPECT_FALSE(j);
        EXPECT_EQ(j.use_count(), 2);  // the loop's copy and the list's element
    }
    // Arguments passed by value are released when the default body returns.
    ZRSharedPtr<ZRJson> options = ZRJsonFactory::CreateObject();
    EXPECT_FALSE(d.SetSecProperty(IG_SecType_None, options));
    EXPECT_FALSE(d.CreateCatalogPages(options));
    EXPECT_EQ(options.use_count(), 1);
}

class EditDocument : public FakeDocument {
public:
    using FakeDocument::FakeDocument;
    using IG_Document::_RemovePages;
    bool BaseMovePage() { return IG_Document::_MovePage(0, 1); }
    bool BaseFlush() { return IG_Document::_FlushToPackage(); }
};

TEST_F(DocumentTest, RemovePagesHookRemovesFromTheLastDown) {
    EditDocument doc(nullptr, 0, 0, 1, &journal);
    doc.pageCount = 6;
    doc._RemovePages(2, 4);
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"_RemovePage(4)", "_RemovePage(3)", "_RemovePage(2)"}));
    EXPECT_FALSE(doc.BaseMovePage());
    EXPECT_FALSE(doc.BaseFlush());
}

// ---- FlushToPackage over the page table

// A document whose page table is filled by hand: pages 0..n-1 loaded with one
// reference each.
class FlushTest : public DocumentTest {
protected:
    void Load(const std::vector<std::pair<bool, bool>>& modifiedAndResult) {
        Document_Private* p = doc.PrivateData();
        p->m_pageTable.SetSize(static_cast<int>(modifiedAndResult.size()));
        for (size_t i = 0; i < modifiedAndResult.size(); ++i) {
            auto* page = new FakePage(&doc, static_cast<int>(i), &journal);
            page->modified = modifiedAndResult[i].first;
            page->flushResult = modifiedAndResult[i].second;
            auto* ref = new Document_Private::PageRef;
            ref->page = page;
            ref->refCount = 1;
            p->m_pageTable.SetAt(static_cast<int>(i), ref);
        }
    }
    void TearDown() override {
        Document_Private* p = doc.PrivateData();
        for (int i = 0; i < p->m_pageTable.GetSize(); ++i) {
            Document_Private::PageRef* ref = p->m_pageTable[i];
            if (!ref) continue;
            delete ref->page;
            delete ref;
            p->m_pageTable.SetAt(i, nullptr);
        }
    }

    FakeDocument doc{nullptr, 0, 0, 1, &journal};
};

TEST_F(FlushTest, StopsAtTheFirstModifiedPageThatFails) {
    // page 0 modified ok, 1 unmodified (its answer does not matter), 2 modified and
    // failing, 3 modified ok.
    Load({{true, true}, {false, false}, {true, false}, {true, true}});
    EXPECT_FALSE(doc.FlushToPackage());
    EXPECT_EQ(journal.Lines(), (std::vector<std::string>{"FlushToPackage(0)", "FlushToPackage(2)"}));
    EXPECT_EQ(doc.flushCalls, 0);
}

TEST_F(FlushTest, ThenTheDocumentItselfAnswers) {
    Load({{true, true}, {false, false}, {true, true}});
    for (bool documentResult : {true, false}) {
        journal.Clear();
        doc.flushResult = documentResult;
        EXPECT_EQ(doc.FlushToPackage(), documentResult);
        EXPECT_EQ(journal.Lines(),
                  (std::vector<std::string>{"FlushToPackage(0)", "FlushToPackage(2)", "_FlushToPackage"}));
    }
}

TEST_F(FlushTest, WithoutLoadedPagesOnlyTheDocumentIsFlushed) {
    Load({});
    EXPECT_TRUE(doc.FlushToPackage());
    EXPECT_EQ(doc.flushCalls, 1);
}

// ---- document-wide page walks (page loading scripted here)

// A page that records what the document asks of it.
class WalkPage : public FakePage {
public:
    using FakePage::FakePage;
    bool parsed = false;
    std::vector<std::string>* calls = nullptr;

    bool IsParsed() const override { return parsed; }
    ZRErrorCode ParseContent() override {
        calls->push_back("ParseContent(" + std::to_string(id) + ")");
        parsed = true;
        return ZR_OK;
    }
    void ChangePageSize(float w, float h, PageAlainType) override {
        calls->push_back("ChangePageSize(" + std::to_string(id) + "," + std::to_string(static_cast<int>(w)) + "," +
                         std::to_string(static_cast<int>(h)) + ")");
    }
};

// Serves pages from a fixed list and records the page-table calls.
class WalkDocument : public FakeDocument {
public:
    explicit WalkDocument(int pages) {
        for (int i = 0; i < pages; ++i) {
            auto* p = new WalkPage(this, i);
            p->calls = &calls;
            walkPages.push_back(p);
        }
    }
    ~WalkDocument() override {
        for (WalkPage* p : walkPages) delete p;
    }

    ZRErrorCode ParseDocument() override {
        calls.push_back("ParseDocument");
        return parse;
    }
    int PageCount() const override {
        ++countReads;
        return shrinkAfter >= 0 && countReads > shrinkAfter ? 1 : static_cast<int>(walkPages.size());
    }
    IG_Page* LoadPage(int index) override {
        calls.push_back("LoadPage(" + std::to_string(index) + ")");
        if (missing.count(index) || index < 0 || index >= static_cast<int>(walkPages.size())) return nullptr;
        return walkPages[static_cast<size_t>(index)];
    }
    void ClosePage(int index, bool free) override {
        calls.push_back("ClosePage(" + std::to_string(index) + "," + (free ? "true" : "false") + ")");
    }

    std::vector<WalkPage*> walkPages;
    std::vector<std::string> calls;
    std::set<int> missing;
    ZRErrorCode parse = ZR_OK;
    mutable int countReads = 0;
    int shrinkAfter = -1;  // PageCount answers 1 after this many reads
};

using Calls = std::vector<std::string>;

TEST_F(DocumentTest, ChangePageSizeWithoutOptionsChangesEveryPage) {
    WalkDocument doc(3);
    doc.missing = {1};
    doc.ChangePageSize(100, 200, static_cast<PageAlainType>(0), ZRSharedPtr<const ZRJson>());
    EXPECT_EQ(doc.calls, (Calls{"ParseDocument", "LoadPage(0)", "ChangePageSize(0,100,200)", "ClosePage(0,true)",
                                "LoadPage(1)", "LoadPage(2)", "ChangePageSize(2,100,200)", "ClosePage(2,true)"}));
}

TEST_F(DocumentTest, ChangePageSizeFollowsThePageRange) {
    WalkDocument doc(4);
    doc.ChangePageSize(50, 60, static_cast<PageAlainType>(1), ZRJsonFactory::Parse("{\"PageRange\":\"4,2\"}"));
    EXPECT_EQ(doc.calls, (Calls{"ParseDocument", "LoadPage(3)", "ChangePageSize(3,50,60)", "ClosePage(3,true)",
                                "LoadPage(1)", "ChangePageSize(1,50,60)", "ClosePage(1,true)"}));
    // Options without a range select no page.
    doc.calls.clear();
    doc.ChangePageSize(50, 60, static_cast<PageAlainType>(1), ZRJsonFactory::Parse("{}"));
    EXPECT_EQ(doc.calls, Calls{"ParseDocument"});
}

TEST_F(DocumentTest, ChangePageSizeStopsWhenTheDocumentCannotBeParsed) {
    WalkDocument doc(2);
    doc.parse = ZR_E_PARSE_DOCUMENT;
    doc.ChangePageSize(10, 10, static_cast<PageAlainType>(0), ZRSharedPtr<const ZRJson>());
    EXPECT_EQ(doc.calls, Calls{"ParseDocument"});
}

TEST_F(DocumentTest, ClearInvisibleObjectWalksEveryUsablePage) {
    WalkDocument doc(4);
    doc.missing = {1};
    doc.walkPages[2]->valid = false;
    doc.walkPages[3]->parsed = true;
    EXPECT_EQ(doc.ClearInvisibleObject(G_PageObjType_Text), 0);
    EXPECT_EQ(doc.calls, (Calls{"LoadPage(0)", "ParseContent(0)", "ClosePage(0,false)", "LoadPage(1)", "LoadPage(2)",
                                "ClosePage(2,false)", "LoadPage(3)", "ClosePage(3,false)"}));
}

TEST_F(DocumentTest, ClearInvisibleObjectRereadsThePageCount) {
    WalkDocument empty(0);
    EXPECT_EQ(empty.ClearInvisibleObject(G_PageObjType_Path), 0);
    EXPECT_TRUE(empty.calls.empty());

    WalkDocument doc(3);
    doc.shrinkAfter = 2;  // the first check and the first page see 3 pages, then 1
    doc.ClearInvisibleObject(G_PageObjType_Path);
    EXPECT_EQ(doc.calls, (Calls{"LoadPage(0)", "ParseContent(0)", "ClosePage(0,false)"}));
}

}  // namespace
