// Model hooks that throw: the model's method gives its empty result (logged as a
// failure), and the page table or container stays as it was.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "FakeModel.h"
#include "FakeObjects.h"
#include "RecordingLogger.h"
#include "zrofdapi/IZRApi.h"

using namespace zrtest;

namespace {

// A document of three pages whose page-editing hooks throw once `hostile` is set.
class ThrowingDocument : public FakeDocument {
public:
    bool hostile = false;

protected:
    IG_Page* _InsertPage(int index, float width, float height) override {
        Fail("insert");
        return FakeDocument::_InsertPage(index, width, height);
    }
    void _RemovePage(int index) override {
        Fail("remove");
        FakeDocument::_RemovePage(index);
    }
    void _SwapPage(int first, int second) override {
        Fail("swap");
        FakeDocument::_SwapPage(first, second);
    }
    bool _MovePage(int from, int to) override {
        Fail("move");
        return FakeDocument::_MovePage(from, to);
    }

private:
    void Fail(const char* what) {
        if (hostile) throw std::runtime_error(what);
    }
};

// A page whose annotation, layer and parsing hooks throw.
class ThrowingPage : public FakePage {
public:
    explicit ThrowingPage(IG_Document* document) : FakePage(document, 0) {}

protected:
    bool _ParseContent() override { throw std::runtime_error("parse"); }
    int _AnnotCount() const override { throw std::bad_alloc(); }
    IG_Layer* _InsertLayer(int, bool) override { throw std::runtime_error("layer"); }
    void _ChangePageSize(float, float, PageAlainType) override { throw std::runtime_error("size"); }
};

class ThrowingAppearance : public FakeAppearance {
protected:
    IG_PageObject* _InsertPageObject(G_PageObjType, int, bool) override { throw std::bad_alloc(); }
    IG_PageObject* _RemovePageObject(int, bool) override { throw std::runtime_error("remove"); }
};

// The process logger of these tests; it outlives every root object of the process.
RecordingLogger& Log() {
    static RecordingLogger* log = new RecordingLogger(false);
    return *log;
}

class HookExceptions : public ::testing::Test {
protected:
    void SetUp() override {
        m_api = ZRApi_Create(&Log());  // makes it the process logger
        Log().Clear();
    }
    void TearDown() override { ZRApi_Destroy(m_api); }
    RecordingLogger& log = Log();
    IZRApi* m_api = nullptr;
};

TEST_F(HookExceptions, PageEditsThatThrowLeaveTheTable) {
    ThrowingDocument doc;
    doc.pageCount = 3;
    ASSERT_EQ(doc.ParseDocument(), ZR_OK);
    IG_Page* second = doc.LoadPage(1);
    IG_Page* third = doc.LoadPage(2);
    ASSERT_TRUE(second && third);
    doc.hostile = true;

    EXPECT_EQ(doc.InsertPage(0, 210, 297), nullptr);
    EXPECT_FALSE(doc.RemovePage(0));
    EXPECT_FALSE(doc.RemovePages(0, 1));
    EXPECT_FALSE(doc.SwapPage(0, 1));
    EXPECT_FALSE(doc.MovePage(1, 2));
    EXPECT_EQ(doc.PageCount(), 3);
    // Every edit that threw put the order and the numbers back.
    EXPECT_EQ(second->PageIndex(), 1);
    EXPECT_EQ(third->PageIndex(), 2);
    for (const char* text : {"IG_Document::InsertPage: the call ended with an exception (insert)",
                             "IG_Document::RemovePage: the call ended with an exception (remove)",
                             "IG_Document::RemovePages: the call ended with an exception (remove)",
                             "IG_Document::SwapPage: the call ended with an exception (swap)",
                             "IG_Document::MovePage: the call ended with an exception (move)"})
        EXPECT_TRUE(log.Has(Level::Error, text)) << text;
    doc.ClosePage(1, false);
    doc.ClosePage(2, false);
}

TEST_F(HookExceptions, PageHooksThatThrowGiveTheEmptyResult) {
    FakeDocument doc;
    ThrowingPage page(&doc);
    EXPECT_EQ(page.ParseContent(), ZR_E_PARSE_PAGE);
    EXPECT_EQ(page.AnnotCount(), 0);
    EXPECT_EQ(page.Annot(0), nullptr);
    EXPECT_EQ(page.RemoveAnnot(0, false), nullptr);
    CCA_ArrayTemplate<IG_Annot*> found;
    page.AnnotsByPoint(found, CCA_GPoint(1, 1), 1, 1, ~0u, CCA_String(), ZRSharedPtr<const ZRJson>());
    page.AnnotsByRect(found, CCA_GRect(0, 0, 10, 10), ~0u, CCA_String(), ZRSharedPtr<const ZRJson>());
    EXPECT_EQ(found.GetSize(), 0);
    EXPECT_EQ(page.InsertLayer(-1, false), nullptr);
    page.ChangePageSize(100, 100, PageAlainType());
    for (const char* text : {"IG_Page::ParseContent: the call ended with an exception (parse)",
                             "IG_Page::AnnotCount: out of memory", "IG_Page::Annot: out of memory",
                             "IG_Page::RemoveAnnot: out of memory", "IG_Page::AnnotsByPoint: out of memory",
                             "IG_Page::AnnotsByRect: out of memory",
                             "IG_Page::InsertLayer: the call ended with an exception (layer)",
                             "IG_Page::ChangePageSize: the call ended with an exception (size)"})
        EXPECT_TRUE(log.Has(Level::Error, text)) << text;
}

TEST_F(HookExceptions, ContainerHooksThatThrowGiveNull) {
    ThrowingAppearance appearance;
    appearance.Add(1, G_PageObjType_Text);
    EXPECT_EQ(appearance.InsertPageObject(G_PageObjType_Text, -1, false), nullptr);
    EXPECT_EQ(appearance.RemovePageObject(0, false), nullptr);
    EXPECT_FALSE(appearance.MovePageObjectToIndex(0, 1));
    EXPECT_EQ(appearance.Ids(), "1");
    EXPECT_TRUE(log.Has(Level::Error, "IG_Appearance::InsertPageObject: out of memory"));
    EXPECT_TRUE(log.Has(Level::Error, "IG_Appearance::RemovePageObject: the call ended with an exception (remove)"));
}

}  // namespace
