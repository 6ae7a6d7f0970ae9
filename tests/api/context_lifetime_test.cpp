// Contexts that still hold a document when they or their root object go: the
// document is closed (with its file) before anything it needs is unloaded.

#include <string>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "OfdWriter.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"

using namespace zrtest;

namespace {

class ContextLifetime : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_folder.AddCores();
        file = m_folder.path("doc.ofd");
        ASSERT_TRUE(OfdWriter::Simple(2).writeFile(file));
        ZRSharedPtr<ZRJson> result = InitIn(m_folder.path());
        ASSERT_EQ(result->GetInt("ErrorCode", -1), 0);
        dom = m_api->GetDom();
        ASSERT_NE(dom, nullptr);
    }

    IG_Document* Open(IZRApiContext* ctx) { return dom->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>()); }

    ApiFolder m_folder;
    std::string file;
    IZRApiDom* dom = nullptr;
};

TEST_F(ContextLifetime, DestroyContextClosesItsDocument) {
    const int descriptors = OpenDescriptors();
    for (int k = 0; k < 1000; ++k) {
        IZRApiContext* ctx = m_api->NewContext(0);
        ASSERT_NE(Open(ctx), nullptr) << k;
        m_api->DestroyContext(ctx);
        EXPECT_EQ(ctx, nullptr);
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(ContextLifetime, DestroyingTheRootClosesWhatContextsHold) {
    const int descriptors = OpenDescriptors();
    IZRApiContext* open = m_api->NewContext(1);
    IZRApiContext* empty = m_api->NewContext(2);
    IG_Document* document = Open(open);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->LoadPage(0), nullptr);  // a page still loaded too
    EXPECT_GT(OpenDescriptors(), descriptors);

    Destroy();
    EXPECT_TRUE(m_log.Has(Level::Info, "ofdcore: uninit"));
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // The contexts stay usable for what needs no root object, and go as usual.
    for (IZRApiContext* ctx : {open, empty}) {
        EXPECT_EQ(ctx->GetDocument(), nullptr);
        EXPECT_EQ(ctx->GetApi(), nullptr);
        EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
        delete ctx;
    }
}

TEST_F(ContextLifetime, ContextDestroyedAfterAnotherRootWasMade) {
    // Each context belongs to its own root object: destroying one root leaves the
    // contexts of another alone.
    // The same logger: the latest one handed in serves both root objects.
    IZRApi* other = ZRApi_Create(&m_log);
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", m_folder.path().c_str());
    other->Init(param);
    IZRApiContext* mine = m_api->NewContext(0);
    IZRApiContext* theirs = other->NewContext(0);
    ASSERT_NE(Open(mine), nullptr);
    ASSERT_NE(other->GetDom()->OpenFromFile(theirs, file.c_str(), ZRSharedPtr<const ZRJson>()), nullptr);
    ZRApi_Destroy(other);
    EXPECT_EQ(theirs->GetDocument(), nullptr);
    EXPECT_NE(mine->GetDocument(), nullptr);
    EXPECT_TRUE(dom->Close(mine));
    m_api->DestroyContext(mine);
    delete theirs;
}

}  // namespace
