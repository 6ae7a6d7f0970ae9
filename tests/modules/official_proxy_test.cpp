// The official-document proxy through the real library and the probe plugin:
// every method reaches the plugin operation of its position, and the outcomes of
// the common order for the recognition steps (OFD, no document) and for the
// operations on the open document.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "modules/ZRApiOfficial_Proxy.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiOfficial.h"
#include "zrofdapi/IZRApiOfficial_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiOfficial_Dev;
// Options are shared as const here; the test builds them with ConstJson to match.
typedef ZRSharedPtr<const ZRJson> Options;

// Fixes the interface name for this file. The method is passed in capitals, as in
// "STARTRECOGNIZE", because that is how the message spells it.
std::string NotSupported(const char* method, const char* type) { return NotSupportedMessage("OFFICIAL", method, type); }

class OfficialProxyTest : public ProxyFixture {
protected:
    // The base creates the host that the next line asks for the proxy, so it has to run first. The
    // fatal check stops a test before it can call through a null pointer.
    void SetUp() override {
        ProxyFixture::SetUp();
        official = m_host->api->GetOfficial();
        ASSERT_NE(official, nullptr);
    }
    IZRApiOfficial* official = nullptr;
};

// ---- positions, in the Part's order

struct PositionCase {
    const char* label;
    // The operation's position in the plugin. The test also uses it to decide whether a document
    // has to be opened.
    int position;
    std::function<std::string(IZRApiOfficial*, IZRApiContext*, const Options&)> call;
    // The arguments the probe should report, without the options; the test appends those itself,
    // since they come last in each of these calls.
    std::vector<std::string> args;
};

// Without this, GoogleTest would print a failing parameter as raw bytes, because the struct has no
// output operator of its own.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.label; }

class OfficialPositionTest : public OfficialProxyTest, public ::testing::WithParamInterface<PositionCase> {};

// Runs one operation from start to end and compares what the probe saw: interface, position, name,
// arguments and the very options object.
TEST_P(OfficialPositionTest, ReachesItsOperation) {
    const PositionCase& c = GetParam();
    // Positions 2 to 4 are the recognition steps that need no document and are asked under OFD
    // anyway. From 5 on, the operation works on the open document and would end in "Document not
    // open" without this line.
    if (c.position >= 5) Open("OFD");
    const Options options = ConstJson("{\"K\":2}");
    const std::string answer = c.call(official, ctx, options);
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    // Fatal, because calls[0] is read from here on.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_OFFICIAL);
    EXPECT_EQ(calls[0].position, c.position);
    EXPECT_EQ(calls[0].name, c.label);
    // Compares addresses, not content: the proxy has to pass on the caller's object and not a copy
    // of it.
    EXPECT_EQ(calls[0].options, options.get());
    // Copied because the parameter is const. For AddData the list grows from 5, 6 to 5, 6 and the
    // options text.
    std::vector<std::string> want = c.args;
    want.push_back("{\"K\":2}");
    EXPECT_EQ(calls[0].args, want);
    // "false" and "null" are what the refused calls in the outcome table below answer, so either
    // would mean that the plugin's answer got lost on the way back.
    EXPECT_NE(answer, "false");
    EXPECT_NE(answer, "null");
}

// The label does double duty: it names the test and is compared with the operation name the probe
// recorded. It must therefore match the method's spelling exactly.
INSTANTIATE_TEST_SUITE_P(
    Places, OfficialPositionTest,
    ::testing::Values(
        PositionCase{"StartRecognize", 2,
                     [](IZRApiOfficial* f, IZRApiContext* c, const Options& o) { return Shown(f->StartRecognize(c, o)); },
                     {}},
        PositionCase{"AddData", 3,
                     [](IZRApiOfficial* f, IZRApiContext* c, const Options& o) { return Shown(f->AddData(c, 5, 6, o)); },
                     {"5", "6"}},
        PositionCase{"EndRecognize", 4,
                     [](IZRApiOfficial* f, IZRApiContext* c, const Options& o) { return Shown(f->EndRecognize(c, 9, o)); },
                     {"9"}},
        PositionCase{"RecognizeDocument", 5,
                     [](IZRApiOfficial* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->RecognizeDocument(c, o));
                     },
                     {}},
        PositionCase{"GetOfficialFromMetadata", 6,
                     [](IZRApiOfficial* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->GetOfficialFromMetadata(c, o));
                     },
                     {}},
        PositionCase{"UpdateOfficialMetadata", 7,
                     [](IZRApiOfficial* f, IZRApiContext* c, const Options& o) {
                         return Shown(f->UpdateOfficialMetadata(c, o));
                     },
                     {}}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return std::string(info.param.label); });

// ---- outcomes

using OutcomeCase = ProxyOutcome<IZRApiOfficial>;
// Short names for the outcome column. In this table the text after Forwarded is the document type
// the call was asked under, and the text after Recorded is the error message.
constexpr ProxyExpect kKept = ProxyExpect::Kept;
constexpr ProxyExpect kRecorded = ProxyExpect::Recorded;
constexpr ProxyExpect kForwarded = ProxyExpect::Forwarded;
// Rows for a null context pass this and leave the lambda's own context unnamed, so the fixture's
// context is not handed to the call.
IZRApiContext* const kNoContext = nullptr;

// Each row gets a fixture of its own with a new SetUp, so the setup step of a row starts from a
// freshly prepared fixture.
class OfficialOutcomeTest : public OfficialProxyTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OfficialOutcomeTest, Row) { RunOutcome(official, GetParam(), "ZRApiOfficial_Proxy::"); }

// The first group goes to OFD whatever is open: AddData with an open PDF still expects "OFD". The
// second group follows the open document, so a PDF gives "PDF" and a CEB gives "CEB". Refused
// calls answer with the empty value of their return type: 0 for StartRecognize, "false" for a
// bool, "null" for an object.
INSTANTIATE_TEST_SUITE_P(
    Rows, OfficialOutcomeTest,
    ::testing::Values(
        // Recognition in pieces: OFD, with or without a document.
        OutcomeCase{"StartNullContext", nullptr,
                    [](IZRApiOfficial* f, IZRApiContext*) { return Shown(f->StartRecognize(kNoContext, Options())); },
                    true, kKept, "", "0"},
        OutcomeCase{"StartWithoutDocument", nullptr,
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->StartRecognize(c, Options())); }, true,
                    kForwarded, "OFD", "2"},
        OutcomeCase{"AddDataOnPdfAsksOfd", [](ProxyFixture& t) { t.Open("PDF"); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->AddData(c, 1, 2, Options())); }, true,
                    kForwarded, "OFD", "true"},
        OutcomeCase{"StartNoInterface", [](ProxyFixture& t) { t.Unregister(ZRInterfaceType_OFFICIAL, ZRDocType_OFD); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->StartRecognize(c, Options())); }, true,
                    kRecorded, NotSupported("STARTRECOGNIZE", "OFD"), "0"},
        OutcomeCase{"EndNoInterface", [](ProxyFixture& t) { t.Unregister(ZRInterfaceType_OFFICIAL, ZRDocType_OFD); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->EndRecognize(c, 1, Options())); }, true,
                    kRecorded, NotSupported("ENDRECOGNIZE", "OFD"), "null"},
        OutcomeCase{"AddDataFlagClear",
                    [](ProxyFixture& t) { t.ClearFlag(ZRInterfaceType_OFFICIAL, ZRDocType_OFD, M::kAddData); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->AddData(c, 1, 2, Options())); }, true,
                    kRecorded, NotSupported("ADDDATA", "OFD"), "false"},
        OutcomeCase{"AddDataIgnoresFlagOne",
                    [](ProxyFixture& t) { t.ClearFlag(ZRInterfaceType_OFFICIAL, ZRDocType_OFD, M::kStartRecognize); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->AddData(c, 1, 2, Options())); }, true,
                    kForwarded, "OFD", "true"},
        // Operations on the open document.
        OutcomeCase{"RecognizeNullContext", nullptr,
                    [](IZRApiOfficial* f, IZRApiContext*) { return Shown(f->RecognizeDocument(kNoContext, Options())); },
                    true, kKept, "", "null"},
        OutcomeCase{"RecognizeNoDocument", nullptr,
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->RecognizeDocument(c, Options())); }, true,
                    kRecorded, "Document not open", "null", ZR_E_DOCUMENT_NOT_OPEN},
        OutcomeCase{"MetadataOnPdf", [](ProxyFixture& t) { t.Open("PDF"); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->GetOfficialFromMetadata(c, Options())); },
                    true, kForwarded, "PDF", "GetOfficialFromMetadata"},
        OutcomeCase{"UpdateOnCeb", [](ProxyFixture& t) { t.Open("CEB"); },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->UpdateOfficialMetadata(c, Options())); },
                    true, kForwarded, "CEB", "true"},
        OutcomeCase{"UpdateNoInterface",
                    [](ProxyFixture& t) {
                        // The document is opened before the registration goes, so the call gets
                        // past the test for an open document and fails at the lookup for PDF. The
                        // message then names PDF, the type of the open document.
                        t.Open("PDF");
                        t.Unregister(ZRInterfaceType_OFFICIAL, ZRDocType_PDF);
                    },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->UpdateOfficialMetadata(c, Options())); },
                    true, kRecorded, NotSupported("UPDATEOFFICIALMETADATA", "PDF"), "false"},
        OutcomeCase{"MetadataFlagClear",
                    [](ProxyFixture& t) {
                        // The flag is cleared under OFD, the type of the document just opened; the
                        // operation tests the flag of that type, so clearing another type's flag
                        // would not refuse this call.
                        t.Open("OFD");
                        t.ClearFlag(ZRInterfaceType_OFFICIAL, ZRDocType_OFD, M::kGetOfficialFromMetadata);
                    },
                    [](IZRApiOfficial* f, IZRApiContext* c) { return Shown(f->GetOfficialFromMetadata(c, Options())); },
                    true, kRecorded, NotSupported("GETOFFICIALFROMMETADATA", "OFD"), "null"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.label); });

// Checks the static method table itself, without a host or plugin.
TEST(OfficialMethods, DescriptionsNameTheProxy) {
    const ZRProxyMethodSet set = ZRApiOfficial_Proxy::Methods();
    // One entry for each operation in the position table above. Fatal, so that the loop does not
    // run over a table of the wrong size.
    ASSERT_EQ(set.count, 6u);
    for (size_t i = 0; i < set.count; ++i) {
        // With a start of 0, rfind looks at the beginning of the string and nowhere else, so a
        // result of 0 means that the name starts with this prefix.
        EXPECT_EQ(std::string(set.methods[i].traceName).rfind("ZRApiOfficial_Proxy::", 0), 0u);
        // Method indexes count from 1, so the six entries carry 1 to 6, while the plugin positions
        // of the same operations run from 2 to 7. Mixing up the two numberings would test the
        // wrong flag.
        EXPECT_EQ(set.methods[i].methodIndex, i + 1);
    }
}

}  // namespace
