// Virtual documents: several files, each in its own context, seen as one run of
// pages, through the real root object with the stand-in OFD component, and with
// the kit's DOM interface where calls must be counted or made to fail.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OfdWriter.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "TestData.h"
#include "TestDomInterface.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_VirtualDoc.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrutility/ZRJson.h"

using zrtest::Level;
using zrtest::OfdWriter;

namespace {

typedef std::unique_ptr<IG_VirtualDoc> Manager;

std::string TestFile(const char* name) { return std::string(ZR_TESTDATA_DIR) + "/ofd/" + name; }

// A root object on a recording logger, initialised on `apiDir`.
class RootFixture : public ::testing::Test {
protected:
    void Start(const std::string& apiDir) {
        m_api = ZRApi_Create(&m_log);
        ASSERT_NE(m_api, nullptr);
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", apiDir.c_str());
        m_api->Init(param);
    }
    void TearDown() override {
        DestroyCallerContexts();
        if (m_api) ZRApi_Destroy(m_api);
    }
    void DestroyCallerContexts() {
        for (IZRApiContext*& ctx : m_callerContexts) {
            if (ctx->GetDocument()) m_api->GetDom()->Close(ctx);
            m_api->DestroyContext(ctx);
        }
        m_callerContexts.clear();
    }

    // An OFD file of `pages` pages in the temp folder.
    std::string Ofd(const std::string& name, int pages) {
        const std::string path = m_files.path(name);
        EXPECT_TRUE(OfdWriter::Simple(pages).writeFile(path));
        return path;
    }
    Manager NewManager() { return Manager(CreateVRDocManager(m_api)); }
    // A context of the test's own holding the file (destroyed at teardown).
    IZRApiContext* CallerContext(const std::string& path = "") {
        IZRApiContext* ctx = m_api->NewContext(0);
        m_callerContexts.push_back(ctx);
        if (!path.empty()) {
            EXPECT_NE(m_api->GetDom()->OpenFromFile(ctx, path.c_str(), nullptr), nullptr) << path;
        }
        return ctx;
    }
    int Traced(const char* line) const { return m_log.Count(Level::Trace, line); }
    static int Pages(IZRApiContext* ctx) {
        IG_Document* doc = ctx ? ctx->GetDocument() : nullptr;
        return doc ? doc->PageCount() : -1;
    }

    zrtest::RecordingLogger m_log;
    zrtest::TempDir m_files;
    IZRApi* m_api = nullptr;
    std::vector<IZRApiContext*> m_callerContexts;
};

// The stand-in OFD component of the build's library folder serves OFD; nothing serves PDF.
class VirtualDocTest : public RootFixture {
protected:
    void SetUp() override { Start(ZR_TEST_LIBDIR); }
};

TEST_F(VirtualDocTest, NullRootObjectGivesNoManager) { EXPECT_EQ(CreateVRDocManager(nullptr), nullptr); }

TEST_F(VirtualDocTest, RealFilesMapPagesBothWays) {
    ZR_REQUIRE_TESTDATA();
    Manager vd = NewManager();
    for (const char* name : {"helloworld.ofd", "keyword2.ofd", "Page5.ofd"})
        ASSERT_TRUE(vd->OpenDocument(TestFile(name).c_str(), -1, nullptr)) << name;
    EXPECT_EQ(vd->DocumentCount(), 3);
    EXPECT_EQ(vd->TotalPageCount(), 8);
    EXPECT_EQ(Pages(vd->DocumentAt(0)), 1);
    EXPECT_EQ(Pages(vd->DocumentAt(1)), 2);
    EXPECT_EQ(Pages(vd->DocumentAt(2)), 5);
    EXPECT_EQ(vd->DocumentAt(3), nullptr);
    EXPECT_EQ(vd->DocumentAt(-1), nullptr);

    struct PageCase {
        int page;
        bool found;
        int doc, local;
    };
    for (const PageCase& c : {PageCase{0, true, 0, 0}, PageCase{1, true, 1, 0}, PageCase{2, true, 1, 1},
                              PageCase{3, true, 2, 0}, PageCase{7, true, 2, 4}, PageCase{8, false, 0, 0},
                              PageCase{-1, false, 0, 0}}) {
        int doc = 99, local = 99;
        EXPECT_EQ(vd->PageToDocument(c.page, doc, local), c.found) << c.page;
        EXPECT_EQ(doc, c.found ? c.doc : 99) << c.page;
        EXPECT_EQ(local, c.found ? c.local : 99) << c.page;
    }

    struct DocCase {
        int doc, local;
        int page;  // -1: false
    };
    for (const DocCase& c : {DocCase{0, 0, 0}, DocCase{1, 0, 1}, DocCase{1, 1, 2}, DocCase{2, 0, 3},
                             DocCase{2, 4, 7}, DocCase{0, 1, -1}, DocCase{1, 2, -1}, DocCase{2, 5, -1},
                             DocCase{1, -1, -1}, DocCase{0, -1, -1}, DocCase{3, 0, -1}, DocCase{-1, 0, -1}}) {
        int page = 99;
        EXPECT_EQ(vd->DocumentToPage(c.doc, c.local, page), c.page >= 0) << c.doc << "," << c.local;
        EXPECT_EQ(page, c.page >= 0 ? c.page : 99) << c.doc << "," << c.local;
    }
}

TEST_F(VirtualDocTest, EmptyListHasNoPages) {
    Manager vd = NewManager();
    int doc = 99, local = 99, page = 99;
    EXPECT_EQ(vd->TotalPageCount(), 0);
    EXPECT_FALSE(vd->PageToDocument(0, doc, local));
    EXPECT_FALSE(vd->DocumentToPage(0, 0, page));
    EXPECT_EQ(doc + local + page, 3 * 99);
    EXPECT_FALSE(vd->RemoveDocument(-1));
    EXPECT_FALSE(vd->RemoveDocument(0));
    EXPECT_TRUE(vd->RemoveAllDocuments());
    EXPECT_TRUE(vd->SaveModified());
}

// A list of two (3 and 5 pages), then a one-page document added at `index`.
struct IndexCase {
    int index;
    int position;  // -1: refused
};

TEST_F(VirtualDocTest, BothAddsFollowTheIndexRules) {
    const std::string three = Ofd("three.ofd", 3), five = Ofd("five.ofd", 5), one = Ofd("one.ofd", 1);
    for (bool open : {true, false}) {
        for (const IndexCase& c : {IndexCase{0, 0}, IndexCase{2, 2}, IndexCase{-1, 2}, IndexCase{1, 1},
                                   IndexCase{3, -1}, IndexCase{-2, -1}}) {
            Manager vd = NewManager();
            ASSERT_TRUE(vd->OpenDocument(three.c_str(), -1, nullptr));
            ASSERT_TRUE(vd->OpenDocument(five.c_str(), -1, nullptr));
            IZRApiContext* caller = open ? nullptr : CallerContext(one);
            const bool added = open ? vd->OpenDocument(one.c_str(), c.index, nullptr)
                                    : vd->InsertDocument(caller, c.index, nullptr);
            const std::string what = std::string(open ? "open" : "insert") + " at " + std::to_string(c.index);
            EXPECT_EQ(added, c.position >= 0) << what;
            EXPECT_EQ(vd->DocumentCount(), c.position >= 0 ? 3 : 2) << what;
            std::vector<int> pages;
            for (int i = 0; i < vd->DocumentCount(); ++i) pages.push_back(Pages(vd->DocumentAt(i)));
            std::vector<int> expected = {3, 5};
            if (c.position >= 0) expected.insert(expected.begin() + c.position, 1);
            EXPECT_EQ(pages, expected) << what;
            if (!open && c.position >= 0) {
            EXPECT_EQ(vd->DocumentAt(c.position), caller) << what;
        }
        }
    }
}

TEST_F(VirtualDocTest, ThreeAndFivePages) {
    Manager vd = NewManager();
    ASSERT_TRUE(vd->OpenDocument(Ofd("three.ofd", 3).c_str(), -1, nullptr));
    ASSERT_TRUE(vd->OpenDocument(Ofd("five.ofd", 5).c_str(), -1, nullptr));
    int doc = -1, local = -1, page = -1;
    EXPECT_EQ(vd->TotalPageCount(), 8);
    EXPECT_TRUE(vd->PageToDocument(3, doc, local));
    EXPECT_EQ(doc, 1);
    EXPECT_EQ(local, 0);
    EXPECT_FALSE(vd->PageToDocument(8, doc, local));
    EXPECT_TRUE(vd->DocumentToPage(1, 4, page));
    EXPECT_EQ(page, 7);
    EXPECT_FALSE(vd->DocumentToPage(1, 5, page));
    EXPECT_FALSE(vd->DocumentToPage(2, 0, page));
}

TEST_F(VirtualDocTest, OwnedContextOnceCallersContextTwice) {
    Manager vd = NewManager();
    ASSERT_TRUE(vd->OpenDocument(Ofd("a.ofd", 2).c_str(), -1, nullptr));
    IZRApiContext* owned = vd->DocumentAt(0);
    EXPECT_FALSE(vd->InsertDocument(owned, -1, nullptr));
    EXPECT_FALSE(vd->InsertDocument(nullptr, -1, nullptr));
    EXPECT_EQ(vd->DocumentCount(), 1);

    IZRApiContext* caller = CallerContext(Ofd("b.ofd", 3));
    EXPECT_TRUE(vd->InsertDocument(caller, -1, nullptr));
    EXPECT_TRUE(vd->InsertDocument(caller, 0, nullptr));
    EXPECT_EQ(vd->DocumentCount(), 3);
    EXPECT_EQ(vd->TotalPageCount(), 8);
    EXPECT_TRUE(vd->RemoveDocument(0));  // drops one entry only
    EXPECT_EQ(vd->DocumentAt(1), caller);
    EXPECT_EQ(Pages(caller), 3);
}

TEST_F(VirtualDocTest, FailedOpensLeaveNothingBehind) {
    const std::string pdf = m_files.write("doc.pdf", "%PDF-1.4\n%%EOF\n");  // no DOM interface serves PDF
    Manager vd = NewManager();
    ASSERT_TRUE(vd->OpenDocument(Ofd("a.ofd", 1).c_str(), -1, nullptr));
    for (const std::string& path : {std::string(), m_files.path("missing.ofd"), pdf}) {
        m_log.Clear();
        EXPECT_FALSE(vd->OpenDocument(path.c_str(), -1, nullptr)) << path;
        EXPECT_EQ(vd->DocumentCount(), 1) << path;
        EXPECT_EQ(Traced("ZRApi_Impl::NewContext"), path.empty() ? 0 : 1) << path;
        EXPECT_EQ(Traced("ZRApi_Impl::DestroyContext"), Traced("ZRApi_Impl::NewContext")) << path;
    }
    EXPECT_FALSE(vd->OpenDocument(m_files.path("a.ofd").c_str(), 5, nullptr));  // refused before any context
    EXPECT_EQ(Traced("ZRApi_Impl::NewContext"), 1);
}

TEST_F(VirtualDocTest, RemovingACallersContextLeavesItOpen) {
    Manager vd = NewManager();
    EXPECT_FALSE(vd->RemoveDocument(-1));
    ASSERT_TRUE(vd->OpenDocument(Ofd("a.ofd", 2).c_str(), -1, nullptr));
    IZRApiContext* caller = CallerContext(Ofd("b.ofd", 4));
    ASSERT_TRUE(vd->InsertDocument(caller, -1, nullptr));
    EXPECT_FALSE(vd->RemoveDocument(2));
    EXPECT_FALSE(vd->RemoveDocument(-2));
    m_log.Clear();
    EXPECT_TRUE(vd->RemoveDocument(-1));
    EXPECT_EQ(vd->DocumentCount(), 1);
    EXPECT_EQ(Pages(caller), 4);  // still open: the caller's
    EXPECT_EQ(Traced("ZRApi_Impl::DestroyContext"), 0);
    EXPECT_TRUE(vd->RemoveDocument(-1));  // the owned one: closed and destroyed
    EXPECT_EQ(Traced("ZRApi_Impl::DestroyContext"), 1);
    EXPECT_EQ(vd->DocumentCount(), 0);
}

// A root object initialised without core components, with the kit's DOM interfaces.
class VirtualDocKitTest : public RootFixture {
protected:
    void SetUp() override {
        Start(m_apiDir.path());
        m_plugin.reset(new zrtest::TestDomPlugin(m_api));
        ASSERT_TRUE(m_plugin->registered());
    }
    // The plugin goes after the documents it opened and before the root object.
    void TearDown() override {
        DestroyCallerContexts();
        m_plugin.reset();
        RootFixture::TearDown();
    }
    zrtest::TestDomInterface& ofd() { return m_plugin->ofd; }
    // The contexts of the interface's calls of `op`, in order.
    std::vector<const IZRApiContext*> CallsOf(const std::string& op) const {
        std::vector<const IZRApiContext*> out;
        for (const zrtest::DomCall& call : m_plugin->ofd.calls)
            if (call.op == op) out.push_back(call.ctx);
        return out;
    }
    static void SetModified(IZRApiContext* ctx) { static_cast<zrtest::FakeDocument*>(ctx->GetDocument())->modified = true; }

    zrtest::TempDir m_apiDir;
    std::unique_ptr<zrtest::TestDomPlugin> m_plugin;
};

TEST_F(VirtualDocKitTest, SavesTheModifiedInOrderAndGoesOnPastAFailure) {
    Manager vd = NewManager();
    for (const char* name : {"a.ofd", "b.ofd", "c.ofd", "d.ofd"}) ASSERT_TRUE(vd->OpenDocument(Ofd(name, 1).c_str(), -1, nullptr));
    ASSERT_TRUE(vd->InsertDocument(CallerContext(), 1, nullptr));  // no document: 0 pages, not saved
    ASSERT_TRUE(vd->InsertDocument(CallerContext(Ofd("e.ofd", 1)), -1, nullptr));
    // Entries: a, (empty), b, c, d, e.
    for (int i : {0, 3, 5}) SetModified(vd->DocumentAt(i));

    EXPECT_TRUE(vd->SaveModified());
    const std::vector<const IZRApiContext*> expected = {vd->DocumentAt(0), vd->DocumentAt(3), vd->DocumentAt(5)};
    EXPECT_EQ(CallsOf("Save"), expected);
    for (const zrtest::DomCall& call : ofd().calls)
        if (call.op == "Save") {
            EXPECT_TRUE(call.nullOptions);
        }

    ofd().calls.clear();
    ofd().failingSaves.insert(vd->DocumentAt(0));
    EXPECT_FALSE(vd->SaveModified());
    EXPECT_EQ(CallsOf("Save"), expected);  // the later ones still saved
}

TEST_F(VirtualDocKitTest, DestructorClosesOwnedContextsInOrderAndLeavesTheCallers) {
    Manager vd = NewManager();
    ASSERT_TRUE(vd->OpenDocument(Ofd("a.ofd", 1).c_str(), -1, nullptr));
    IZRApiContext* caller = CallerContext(Ofd("c.ofd", 1));
    ASSERT_TRUE(vd->InsertDocument(caller, -1, nullptr));
    ASSERT_TRUE(vd->OpenDocument(Ofd("b.ofd", 1).c_str(), -1, nullptr));
    const std::vector<const IZRApiContext*> owned = {vd->DocumentAt(0), vd->DocumentAt(2)};
    ofd().calls.clear();
    m_log.Clear();
    vd.reset();
    EXPECT_EQ(CallsOf("Close"), owned);
    EXPECT_EQ(Traced("ZRApi_Impl::DestroyContext"), 2);
    EXPECT_NE(caller->GetDocument(), nullptr);
}

TEST_F(VirtualDocKitTest, RemoveAllGoesFromTheLast) {
    Manager vd = NewManager();
    for (const char* name : {"a.ofd", "b.ofd", "c.ofd"}) ASSERT_TRUE(vd->OpenDocument(Ofd(name, 1).c_str(), -1, nullptr));
    const std::vector<const IZRApiContext*> reversed = {vd->DocumentAt(2), vd->DocumentAt(1), vd->DocumentAt(0)};
    ofd().calls.clear();
    m_log.Clear();
    EXPECT_TRUE(vd->RemoveAllDocuments());
    EXPECT_EQ(CallsOf("Close"), reversed);
    EXPECT_EQ(Traced("ZRApi_Impl::DestroyContext"), 3);
    EXPECT_EQ(vd->DocumentCount(), 0);
    EXPECT_EQ(ofd().livePackages, 0);
}

TEST_F(VirtualDocKitTest, OwnedContextIsDestroyedAlsoWhenItsCloseFails) {
    Manager vd = NewManager();
    ASSERT_TRUE(vd->OpenDocument(Ofd("a.ofd", 1).c_str(), -1, nullptr));
    ofd().closeResult = false;
    m_log.Clear();
    EXPECT_TRUE(vd->RemoveDocument(0));
    EXPECT_EQ(Traced("ZRApi_Impl::DestroyContext"), 1);
    EXPECT_EQ(vd->DocumentCount(), 0);
    // The manager's close, then the context's own as it goes; the package goes with it.
    EXPECT_EQ(ofd().Count("Close"), 2);
    EXPECT_EQ(ofd().livePackages, 0);
}

// The DOM interface is taken when the manager is made: one made before Init has none.
TEST(VirtualDocBeforeInit, OpensFailAndModifiedDocumentsAreNotSaved) {
    zrtest::RecordingLogger log;
    zrtest::TempDir dir;
    IZRApi* api = ZRApi_Create(&log);
    ASSERT_NE(api, nullptr);
    Manager vd(CreateVRDocManager(api));
    ASSERT_NE(vd, nullptr);
    const std::string path = dir.path("a.ofd");
    ASSERT_TRUE(OfdWriter::Simple(1).writeFile(path));
    EXPECT_FALSE(vd->OpenDocument(path.c_str(), -1, nullptr));
    EXPECT_EQ(vd->DocumentCount(), 0);
    EXPECT_EQ(log.Count(Level::Trace, "ZRApi_Impl::NewContext"), 0);

    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", dir.path().c_str());
    api->Init(param);
    {
        zrtest::TestDomPlugin plugin(api);
        IZRApiContext* ctx = api->NewContext(0);
        ASSERT_NE(api->GetDom()->OpenFromFile(ctx, path.c_str(), nullptr), nullptr);
        static_cast<zrtest::FakeDocument*>(ctx->GetDocument())->modified = true;
        EXPECT_TRUE(vd->InsertDocument(ctx, -1, nullptr));
        EXPECT_FALSE(vd->OpenDocument(path.c_str(), -1, nullptr));  // still no DOM interface
        EXPECT_FALSE(vd->SaveModified());
        EXPECT_EQ(plugin.ofd.Count("Save"), 0);
        vd.reset();  // drops the caller's context unclosed
        EXPECT_NE(ctx->GetDocument(), nullptr);
        api->GetDom()->Close(ctx);
        api->DestroyContext(ctx);
    }
    ZRApi_Destroy(api);
}

}  // namespace
