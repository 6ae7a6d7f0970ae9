// The data-extraction proxy through the real library and the probe plugin: the
// operation reaches its plugin position with the options, the outcomes of the
// common order, and the defaults of the format-data handler base.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "modules/ZRApiDataExtraction_Proxy.h"
#include "zrofdapi/FormatData_Interface.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiDataExtraction.h"
#include "zrofdapi/IZRApiDataExtraction_Dev.h"
#include "zrofdapi/ZRMethodName.h"

using namespace zrtest;

namespace {

using M = IZRApiDataExtraction_Dev;
typedef ZRSharedPtr<const ZRJson> Options;

std::string NotSupported(const char* type) { return NotSupportedMessage("DATAEXTRACTION", "FORMATDATATOJSON", type); }

class DataExtractionProxyTest : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        extraction = m_host->api->GetDataExtraction();
        ASSERT_NE(extraction, nullptr);
    }
    IZRApiDataExtraction* extraction = nullptr;
};

TEST_F(DataExtractionProxyTest, ReachesPositionTwoWithTheOptions) {
    Open("OFD");
    const Options options = ConstJson("{\"K\":2}");
    const ZRSharedPtr<ZRJson> answer = extraction->GetFormatData(ctx, options);
    EXPECT_EQ(Shown(answer), "GetFormatData");
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_DATAEXTRACTION);
    EXPECT_EQ(calls[0].position, 2);
    EXPECT_EQ(calls[0].name, "GetFormatData");
    EXPECT_EQ(calls[0].options, options.get());
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"{\"K\":2}"});
    EXPECT_EQ(Traces("ZRApiDataExtraction_Proxy::"), std::vector<std::string>{"ZRApiDataExtraction_Proxy::GetFormatData"});
}

using OutcomeCase = ProxyOutcome<IZRApiDataExtraction>;
constexpr ProxyExpect kKept = ProxyExpect::Kept;
constexpr ProxyExpect kRecorded = ProxyExpect::Recorded;
constexpr ProxyExpect kForwarded = ProxyExpect::Forwarded;
IZRApiContext* const kNoContext = nullptr;

std::string Get(IZRApiDataExtraction* e, IZRApiContext* c) { return Shown(e->GetFormatData(c, Options())); }

class DataExtractionOutcomeTest : public DataExtractionProxyTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(DataExtractionOutcomeTest, Row) { RunOutcome(extraction, GetParam(), "ZRApiDataExtraction_Proxy::"); }

INSTANTIATE_TEST_SUITE_P(
    Rows, DataExtractionOutcomeTest,
    ::testing::Values(
        OutcomeCase{"NullContext", nullptr, [](IZRApiDataExtraction* e, IZRApiContext*) { return Get(e, kNoContext); },
                    true, kKept, "", "null"},
        OutcomeCase{"NoDocument", nullptr, Get, true, kRecorded, "Document not open", "null", ZR_E_DOCUMENT_NOT_OPEN},
        OutcomeCase{"Ofd", [](ProxyFixture& t) { t.Open("OFD"); }, Get, true, kForwarded, "OFD", "GetFormatData"},
        OutcomeCase{"Pdf", [](ProxyFixture& t) { t.Open("PDF"); }, Get, true, kForwarded, "PDF", "GetFormatData"},
        OutcomeCase{"Ceb", [](ProxyFixture& t) { t.Open("CEB"); }, Get, true, kForwarded, "CEB", "GetFormatData"},
        OutcomeCase{"NoInterface",
                    [](ProxyFixture& t) {
                        t.Open("OFD");
                        t.Unregister(ZRInterfaceType_DATAEXTRACTION, ZRDocType_OFD);
                    },
                    Get, true, kRecorded, NotSupported("OFD"), "null"},
        OutcomeCase{"FlagClear",
                    [](ProxyFixture& t) {
                        t.Open("PDF");
                        t.ClearFlag(ZRInterfaceType_DATAEXTRACTION, ZRDocType_PDF, M::kGetFormatData);
                    },
                    Get, true, kRecorded, NotSupported("PDF"), "null"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.label); });

TEST(DataExtractionMethods, OneDescriptionForFormatData) {
    const ZRProxyMethodSet set = ZRApiDataExtraction_Proxy::Methods();
    ASSERT_EQ(set.count, 1u);
    EXPECT_STREQ(set.methods[0].traceName, "ZRApiDataExtraction_Proxy::GetFormatData");
    EXPECT_EQ(set.methods[0].methodIndex, M::kGetFormatData);
    EXPECT_STREQ(GetMethodName(ZRInterfaceType_DATAEXTRACTION, M::kGetFormatData), "FORMATDATATOJSON");
}

// A handler that overrides nothing.
class PlainHandler : public FormatData_Interface {
public:
    explicit PlainHandler(ZRFormatDataType type) : FormatData_Interface(type) {}
};

TEST(FormatDataInterface, DefaultsMakeNothingWhateverTheType) {
    for (int type : {0, 7}) {
        PlainHandler handler(static_cast<ZRFormatDataType>(type));
        const Options options = ConstJson("{\"A\":1}");
        const ZRSharedPtr<ZRJson> data = handler.GetFormatData(nullptr, options);
        EXPECT_EQ(data.get(), nullptr);
        EXPECT_EQ(handler.FormatDataType(), 0);
        PlainHandler copy(handler);
        copy = handler;
        EXPECT_EQ(copy.FormatDataType(), 0);
    }
}

}  // namespace
