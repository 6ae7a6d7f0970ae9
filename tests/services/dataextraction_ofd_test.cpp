// End to end: the root object with the stand-in OFD component and the
// data-extraction test plugin, a real OFD file opened through the DOM interface,
// formatted data made by the plugin on the condition search.
#include <gtest/gtest.h>

#include <string>

#include "ApiTestSupport.h"
#include "TestData.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDataExtraction.h"
#include "zrofdapi/IZRApiDom.h"
#include "zrofdapi/ZRApiCtxConditionGetData.h"

using namespace zrtest;

namespace {

class KeywordFileTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_folder.AddCores();
        m_folder.AddPlugin("plugins", "zr_dataextract");
        ZRSharedPtr<ZRJson> result = InitIn(m_folder.path());
        ASSERT_TRUE(result);
        ASSERT_EQ(result->GetInt("ErrorCode", -1), 0);
        ctx = m_api->NewContext(0);
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override {
        if (ctx) {
            if (ctx->GetDocument()) m_api->GetDom()->Close(ctx);
            m_api->DestroyContext(ctx);
        }
        ApiTest::TearDown();
    }
    bool OpenKeyword() {
        const std::string path = std::string(ZR_TESTDATA_DIR) + "/ofd/keyword2.ofd";
        return m_api->GetDom()->OpenFromFile(ctx, path.c_str(), ZRSharedPtr<const ZRJson>()) != nullptr;
    }
    ZRSharedPtr<ZRJson> FormatData(const char* options) {
        return m_api->GetDataExtraction()->GetFormatData(ctx, ZRSharedPtr<const ZRJson>(ZRJsonFactory::Parse(options)));
    }

    ApiFolder m_folder;
    IZRApiContext* ctx = nullptr;
};

TEST_F(KeywordFileTest, PluginAnswersValueAfterKeyBoxAndTextInIt) {
    ZR_REQUIRE_TESTDATA();
    ASSERT_TRUE(OpenKeyword());
    const ZRSharedPtr<ZRJson> data =
        FormatData(R"({"Key": "OFD", "Find": "担保", "PageIndex": 0})");
    ASSERT_TRUE(data) << ctx->GetErrorMessage();
    EXPECT_STREQ(data->GetString("Value", "?"), " Reader&Writer！");
    const ZRJson* box = data->GetArray("Box");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->Size(), 4);
    EXPECT_LT(box->GetDoubleAt(0), box->GetDoubleAt(2));
    EXPECT_LT(box->GetDoubleAt(1), box->GetDoubleAt(3));
    EXPECT_STREQ(data->GetString("BoxText", "?"), "担保");

    // Page 1 holds the same lines; a key that is on no line gives no value.
    const ZRSharedPtr<ZRJson> other = FormatData(R"({"Key": "PDF", "Find": "重庆", "PageIndex": 1})");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->HasMember("Value"));
    EXPECT_STREQ(other->GetString("BoxText", "?"), "重庆");
}

TEST_F(KeywordFileTest, SearchOfTheComponentFindsOccurrencesOnTheAskedPagesOnly) {
    ZR_REQUIRE_TESTDATA();
    ASSERT_TRUE(OpenKeyword());
    IG_Document* doc = ctx->GetDocument();
    ASSERT_NE(doc, nullptr);
    IG_TextSearch* search = doc->CreateSearch(IG_TextSearchOptions(), ZRSharedPtr<const ZRJson>());
    ASSERT_NE(search, nullptr);
    CCA_ObjArrayTemplate<IG_TextSearchHit> hits;
    EXPECT_EQ(search->Search(L"OFD", 0, 5, hits), 2);
    ASSERT_EQ(hits.GetSize(), 2);
    EXPECT_EQ(hits[0].PageIndex, 0);
    EXPECT_EQ(hits[1].PageIndex, 1);
    EXPECT_EQ(hits[0].CharBoxes.GetSize(), 3);
    EXPECT_EQ(search->Search(L"OFD", 1, 1, hits), 1);
    EXPECT_EQ(search->Search(L"", 0, 1, hits), 0);
    EXPECT_EQ(search->Search(L"OFD", -3, -1, hits), 0);
    EXPECT_EQ(hits.GetSize(), 3);
    delete search;

    // The condition search finds the same box through the component.
    ZRApiCtxConditionGetData condition(ctx);
    CCA_GRect box;
    EXPECT_TRUE(condition.SearchDataStrGRect(L"OFD", box, CCA_GRect(-1e6f, -1e6f, 1e6f, 1e6f), 0));
    EXPECT_FALSE(condition.SearchDataStrGRect(L"OFD", box, CCA_GRect(box.left + 1, box.top, box.right, box.bottom), 0));
    EXPECT_STREQ(condition.GetTextByRect(box, 0).c_str(), "OFD");
}

TEST_F(KeywordFileTest, WithoutDocumentTheProxyRecords) {
    EXPECT_FALSE(FormatData("{}"));
    EXPECT_STREQ(ctx->GetErrorMessage(), "Document not open");
}

}  // namespace
