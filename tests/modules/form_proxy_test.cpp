// The form proxy through the real library and the probe plugin: every method
// reaches the plugin operation of its position, the outcomes of the common order,
// and the form's own guards.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "modules/ZRApiForm_Proxy.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiForm.h"
#include "zrofdapi/IZRApiForm_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiForm_Dev;
typedef ZRSharedPtr<const ZRJson> Options;

const char kNotSupported[] = "Interface(FORM) not support the method(%s) on DocType(%s)";

std::string NotSupported(const char* method, const char* type) {
    char text[256];
    snprintf(text, sizeof text, kNotSupported, method, type);
    return text;
}

// Stand-ins for the host's pointers: the proxy only tests them for null.
void* const kData = reinterpret_cast<void*>(0x1000);
ICA_StreamReader* const kReader = reinterpret_cast<ICA_StreamReader*>(0x2000);

class FormProxyTest : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        form = m_host->api->GetForm();
        ASSERT_NE(form, nullptr);
    }
    IZRApiForm* form = nullptr;
};

// ---- every public method reaches the plugin operation of its position (the Part's order)

struct PositionCase {
    const char* label;
    int position;
    const char* operation;
    std::function<std::string(IZRApiForm*, IZRApiContext*, const Options&)> call;
    std::vector<std::string> args;  // after the context; "*" for the options
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.label; }

class FormPositionTest : public FormProxyTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(FormPositionTest, ReachesItsOperation) {
    const PositionCase& c = GetParam();
    if (c.position <= 3) Open("OFD");
    const Options options = ConstJson("{\"K\":1}");
    const std::string answer = c.call(form, ctx, options);
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_FORM);
    EXPECT_EQ(calls[0].position, c.position);
    EXPECT_EQ(calls[0].name, c.operation);
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
    EXPECT_EQ(calls[0].options, options.get()) << "the same options object";
    ASSERT_EQ(calls[0].args.size(), c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i)
        if (c.args[i] != "*") {
            EXPECT_EQ(calls[0].args[i], c.args[i]) << i;
        }
    EXPECT_NE(answer, "false");
}

INSTANTIATE_TEST_SUITE_P(
    Places, FormPositionTest,
    ::testing::Values(
        PositionCase{"FillFormData", 2, "FillForm",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) { return Shown(f->FillForm(c, kData, 7, o)); },
                     {"0x1000", "7", "*"}},
        PositionCase{"FillFormStream", 3, "FillForm",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) { return Shown(f->FillForm(c, kReader, 8, o)); },
                     {"0x2000", "8", "*"}},
        PositionCase{"FillFormJob", 4, "FillForm",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) { return Shown(f->FillForm(c, o)); }, {"*"}},
        PositionCase{"GetFields", 5, "GetFields",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) { return Shown(f->GetFields(c, o)); }, {"*"}},
        PositionCase{"AddTemplateHandle", 6, "AddTemplateHandle",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->AddTemplateHandle(c, 11, o));
                     },
                     {"11", "*"}},
        PositionCase{"RecognizeImage", 7, "RecognizeImage",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->RecognizeImage(c, 12, 13, o));
                     },
                     {"12", "13", "*"}},
        PositionCase{"RemoveAllEndorsments", 8, "RemoveAllEndorsments",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->RemoveAllEndorsments(c, 14, o));
                     },
                     {"14", "*"}},
        PositionCase{"RemoveLastEndorsment", 9, "RemoveLastEndorsment",
                     [](IZRApiForm* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->RemoveLastEndorsment(c, 15, o));
                     },
                     {"15", "*"}}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.label); });

// ---- outcomes

using OutcomeCase = ProxyOutcome<IZRApiForm>;
constexpr ProxyExpect kKept = ProxyExpect::Kept;
constexpr ProxyExpect kRecorded = ProxyExpect::Recorded;
constexpr ProxyExpect kForwarded = ProxyExpect::Forwarded;

class FormOutcomeTest : public FormProxyTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(FormOutcomeTest, Row) { RunOutcome(form, GetParam(), "ZRApiForm_Proxy::"); }

IZRApiContext* const kNoContext = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Rows, FormOutcomeTest,
    ::testing::Values(
        // Document forms: guards A and B come before the trace line.
        OutcomeCase{"DataNullContext", nullptr,
                    [](IZRApiForm* f, IZRApiContext*) { return Shown(f->FillForm(kNoContext, kData, 0, Options())); },
                    false, kKept, "", "false"},
        OutcomeCase{"DataNullFirstValue", [](ProxyFixture& t) { t.Open("OFD"); },
                    [](IZRApiForm* f, IZRApiContext* c) {
                        return Shown(f->FillForm(c, static_cast<void*>(nullptr), 0, Options()));
                    },
                    false, kKept, "", "false"},
        OutcomeCase{"StreamNullFirstValue", [](ProxyFixture& t) { t.Open("OFD"); },
                    [](IZRApiForm* f, IZRApiContext* c) {
                        return Shown(f->FillForm(c, static_cast<ICA_StreamReader*>(nullptr), 0, Options()));
                    },
                    false, kKept, "", "false"},
        OutcomeCase{"DataNoDocument", nullptr,
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, kData, 0, Options())); }, true,
                    kRecorded, "Document not open", "false", ZR_E_DOCUMENT_NOT_OPEN},
        OutcomeCase{"DataNoInterface",
                    [](ProxyFixture& t) {
                        t.Open("PDF");
                        t.Unregister(ZRInterfaceType_FORM, ZRDocType_PDF);
                    },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, kData, 0, Options())); }, true,
                    kRecorded, NotSupported("FILLFORM", "PDF"), "false"},
        OutcomeCase{"StreamFlagClear",
                    [](ProxyFixture& t) {
                        t.Open("OFD");
                        t.ClearFlag(ZRInterfaceType_FORM, ZRDocType_OFD, M::kFillForm);
                    },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, kReader, 0, Options())); }, true,
                    kRecorded, NotSupported("FILLFORM", "OFD"), "false"},
        OutcomeCase{"DataOnAnyType", [](ProxyFixture& t) { t.Open("CEB"); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, kData, 0, Options())); }, true,
                    kForwarded, "CEB", "true"},
        // The job form: guard C, and -1 for every failure.
        OutcomeCase{"JobNullContext", nullptr,
                    [](IZRApiForm* f, IZRApiContext*) { return Shown(f->FillForm(kNoContext, Options())); }, false,
                    kKept, "", "-1"},
        OutcomeCase{"JobWithADocument", [](ProxyFixture& t) { t.Open("OFD"); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, Options())); }, false,
                    kKept, "", "-1"},
        OutcomeCase{"JobNoInterface", [](ProxyFixture& t) { t.Unregister(ZRInterfaceType_FORM, ZRDocType_OFD); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, Options())); }, true,
                    kRecorded, NotSupported("FILLFORM", "OFD"), "-1"},
        OutcomeCase{"JobFlagClear",
                    [](ProxyFixture& t) { t.ClearFlag(ZRInterfaceType_FORM, ZRDocType_OFD, M::kFillForm); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, Options())); }, true,
                    kRecorded, NotSupported("FILLFORM", "OFD"), "-1"},
        OutcomeCase{"JobForwarded", nullptr,
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->FillForm(c, Options())); }, true,
                    kForwarded, "OFD", "4"},
        // GetFields traces first; the others guard the context before it.
        OutcomeCase{"GetFieldsNullContext", nullptr,
                    [](IZRApiForm* f, IZRApiContext*) { return Shown(f->GetFields(kNoContext, Options())); }, true,
                    kKept, "", "null"},
        OutcomeCase{"RecognizeImageNullContext", nullptr,
                    [](IZRApiForm* f, IZRApiContext*) { return Shown(f->RecognizeImage(kNoContext, 1, 2, Options())); },
                    false, kKept, "", "null"},
        OutcomeCase{"AddTemplateHandleNullContext", nullptr,
                    [](IZRApiForm* f, IZRApiContext*) { return Shown(f->AddTemplateHandle(kNoContext, 1, Options())); },
                    false, kKept, "", "0"},
        OutcomeCase{"GetFieldsOnPdfAsksOfd", [](ProxyFixture& t) { t.Open("PDF"); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->GetFields(c, Options())); }, true,
                    kForwarded, "OFD", "GetFields"},
        OutcomeCase{"AddTemplateHandleOnPdfAsksOfd", [](ProxyFixture& t) { t.Open("PDF"); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->AddTemplateHandle(c, 3, Options())); }, true,
                    kForwarded, "OFD", "6"},
        OutcomeCase{"RecognizeImageWithoutDocument", nullptr,
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->RecognizeImage(c, 1, 2, Options())); }, true,
                    kForwarded, "OFD", "RecognizeImage"},
        OutcomeCase{"GetFieldsNoInterface", [](ProxyFixture& t) { t.Unregister(ZRInterfaceType_FORM, ZRDocType_OFD); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->GetFields(c, Options())); }, true,
                    kRecorded, NotSupported("GETFIELDS", "OFD"), "null"},
        OutcomeCase{"RemoveLastEndorsmentUnnamedFlag",
                    [](ProxyFixture& t) { t.ClearFlag(ZRInterfaceType_FORM, ZRDocType_OFD, M::kRemoveLastEndorsment); },
                    [](IZRApiForm* f, IZRApiContext* c) { return Shown(f->RemoveLastEndorsment(c, 1, Options())); },
                    true, kRecorded, NotSupported("", "OFD"), "false"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.label); });

TEST_F(FormProxyTest, EveryFormTracesTheOneName) {
    Open("OFD");
    form->FillForm(ctx, kData, 0, Options());
    form->FillForm(ctx, kReader, 0, Options());
    EXPECT_EQ(Traces("ZRApiForm_Proxy::"), (std::vector<std::string>{"ZRApiForm_Proxy::FillForm", "ZRApiForm_Proxy::FillForm"}));
}

TEST_F(FormProxyTest, NullOptionsReachThePluginAsNull) {
    EXPECT_EQ(form->AddTemplateHandle(ctx, 1, Options()), 6);
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, nullptr);
}

TEST(FormMethods, DescriptionsNameTheProxyAndItsListedIndices) {
    const ZRProxyMethodSet set = ZRApiForm_Proxy::Methods();
    ASSERT_EQ(set.count, 8u);
    for (size_t i = 0; i < set.count; ++i) {
        EXPECT_EQ(std::string(set.methods[i].traceName).rfind("ZRApiForm_Proxy::", 0), 0u);
        EXPECT_GE(set.methods[i].methodIndex, M::kFillForm);
        EXPECT_LE(set.methods[i].methodIndex, M::kRemoveLastEndorsment);
    }
}

}  // namespace
