// The secret provider: every question goes to the DOM interface registered for
// OFD (the probe plugin, loaded for real), whatever the context holds.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProbeHost.h"
#include "RecordingLogger.h"
#include "TempDir.h"
#include "zrofdapi/IG_SecretProvider.h"
#include "zrofdapi/IZRApiContext.h"

using namespace zrtest;

namespace {

class TestProvider : public IG_SecretProvider {
public:
    explicit TestProvider(IZRApiContext* ctx) : IG_SecretProvider(ctx) {}
    bool Operation1() override { return true; }
    bool Operation2() override { return true; }
    bool Operation3() override { return true; }
};

const IG_SecType kType = static_cast<IG_SecType>(7);
const IG_SecAlg kAlg = static_cast<IG_SecAlg>(42);

std::string Print(const ZRSharedPtr<ZRJson>& json) { return json ? ZRJsonFactory::Print(json.get()).c_str() : "null"; }

// One member: what it answers (as text), the hook the probe saw and its arguments,
// and the default without an interface.
struct Member {
    const char* name;
    std::function<std::string(IG_SecretProvider&)> ask;
    std::string answer;
    std::string hook;
    std::vector<std::string> args;
    std::string fallback;
};

const std::vector<Member>& Members() {
    static const std::vector<Member> members = {
        {"GetAbstract", [](IG_SecretProvider& p) { return std::string(p.GetAbstract(kType, kAlg).c_str()); },
         "GetAbstract", "GetAbstract", {"7"}, ""},
        {"GetDecryptSeed", [](IG_SecretProvider& p) { return std::string(p.GetDecryptSeed(kType).c_str()); },
         "GetDecryptSeed", "GetDecryptSeed", {"7"}, ""},
        {"GetExtendProperty", [](IG_SecretProvider& p) { return Print(p.GetExtendProperty(kType)); },
         R"({"Op":"GetSecExtendProperty"})", "GetSecExtendProperty", {"7"}, "null"},
        {"GetProperty", [](IG_SecretProvider& p) { return Print(p.GetProperty(kType)); },
         R"({"Op":"GetSecProperty"})", "GetSecProperty", {"7"}, "null"},
        {"GetFileType", [](IG_SecretProvider& p) { return std::to_string(p.GetFileType()); }, "29", "GetFileType",
         {}, "0"},
        {"GetDecryptMode", [](IG_SecretProvider& p) { return std::to_string(p.GetDecryptMode()); }, "30",
         "GetDecryptMode", {}, "0"},
        {"NeedDecryptSeed", [](IG_SecretProvider& p) { return std::string(p.NeedDecryptSeed() ? "true" : "false"); },
         "true", "NeedDecryptSeed", {}, "false"},
    };
    return members;
}

class SecretProviderTest : public ::testing::Test {
protected:
    void SetUp() override { m_ctx = m_host.api->NewContext(0); }
    void TearDown() override {
        if (m_ctx->GetDocument()) m_host.dom->Close(m_ctx);
        m_host.api->DestroyContext(m_ctx);
    }

    RecordingLogger m_log;
    ProbeHost m_host{&m_log};
    IZRApiContext* m_ctx = nullptr;
};

TEST_F(SecretProviderTest, EachMemberAsksTheOfdInterfaceWhateverTheDocument) {
    const std::string pdf = m_host.File("doc.pdf", "%PDF-1.7\n%%EOF\n");
    for (bool withPdf : {false, true}) {
        if (withPdf) {
            ASSERT_NE(m_host.dom->OpenFromFile(m_ctx, pdf.c_str(), nullptr), nullptr);
        }
        ASSERT_EQ(withPdf, m_ctx->GetDocument() != nullptr);
        TestProvider provider(m_ctx);
        m_host.probe->TakeCalls();
        for (const Member& m : Members()) {
            EXPECT_EQ(m.ask(provider), m.answer) << m.name;
            const std::vector<ProbeCall> calls = m_host.probe->TakeCalls();
            ASSERT_EQ(calls.size(), 1u) << m.name;
            EXPECT_EQ(calls[0].name, m.hook) << m.name;
            EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_DOM) << m.name;
            EXPECT_EQ(calls[0].docType, ZRDocType_OFD) << m.name << (withPdf ? " (PDF open)" : "");
            EXPECT_EQ(calls[0].args, m.args) << m.name;  // the type unchanged, no algorithm
        }
        EXPECT_EQ(m_ctx->GetErrorCode(), ZR_OK);
    }
}

TEST_F(SecretProviderTest, ProviderWritesNoLogLineOfItsOwn) {
    TestProvider provider(m_ctx);
    m_log.Clear();
    EXPECT_STREQ(provider.GetDecryptSeed(kType).c_str(), "GetDecryptSeed");
    for (const LogLine& line : m_log.Lines()) EXPECT_EQ(line.text.find("GetDecryptSeed"), std::string::npos) << line.text;
}

TEST_F(SecretProviderTest, NullContextGivesTheDefaultsAndAsksNobody) {
    TestProvider provider(nullptr);
    m_host.probe->TakeCalls();
    for (const Member& m : Members()) EXPECT_EQ(m.ask(provider), m.fallback) << m.name;
    EXPECT_TRUE(m_host.probe->TakeCalls().empty());
    EXPECT_TRUE(provider.Begin());
    provider.End();
}

TEST_F(SecretProviderTest, CopiesShareTheContext) {
    TestProvider provider(m_ctx);
    TestProvider copy(provider);
    TestProvider assigned(nullptr);
    assigned = provider;
    m_host.probe->TakeCalls();
    EXPECT_EQ(copy.NeedDecryptSeed(), true);
    EXPECT_EQ(assigned.NeedDecryptSeed(), true);
    EXPECT_EQ(m_host.probe->TakeCalls().size(), 2u);
}

// A root object without any DOM interface: no core component, no plugin.
TEST(SecretProviderWithoutInterface, DefaultsAndTheContextRecordsWhy) {
    RecordingLogger log;
    TempDir empty;
    IZRApi* api = ZRApi_Create(&log);
    ASSERT_NE(api, nullptr);
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", empty.path().c_str());
    api->Init(param);
    IZRApiContext* ctx = api->NewContext(0);
    TestProvider provider(ctx);
    for (const Member& m : Members()) {
        EXPECT_EQ(m.ask(provider), m.fallback) << m.name;
        EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED) << m.name;
        EXPECT_STREQ(ctx->GetErrorMessage(), "Absent plugin interface") << m.name;
    }
    ZRSharedPtr<ZRJson> property = provider.GetProperty(kType);
    EXPECT_FALSE(property);
    {
        ZRSharedPtr<ZRJson> copy = property;  // an empty pointer copies and releases cleanly
        EXPECT_FALSE(copy);
    }
    property = ZRSharedPtr<ZRJson>();
    api->DestroyContext(ctx);
    ZRApi_Destroy(api);
}

}  // namespace
