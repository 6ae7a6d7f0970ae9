// The seal-system proxy through the real library and the probe plugin: each of
// its operations reaches the plugin operation of the same name and position
// without a document, the outcomes of the common order, and its exceptions.
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "modules/ZRApiOES_Proxy.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiOES.h"
#include "zrofdapi/IZRApiOES_Dev.h"

using namespace zrtest;

namespace {

using Options = IZRApiOES::Options;
using Json = IZRApiOES::Json;

// The public operations in the order the seal-system interface gives them.
const char* const kPartOrder[] = {
    "GetOESPlugins", "GetOESPlugin", "OpenOESSession", "GetOESSession", "CloseOESSession", "GetSealList",
    "GetUserSealList", "GetSeal", "GetSealImage", "GetSealInfo", "Sign", "Verify", "VerifySignatureInFile",
    "GetSignDateTime", "GetSignMethod", "GetDigestMethod", "Digest", "Degist_Init", "Degist_Update",
    "Degist_Final", "GetPKCS1Info", "PrintCheck", "RegisterDoc", "OES_Init", "OES_SetOesEnv", "OES_CancelSeal",
    "OES_ProtectSign", "IsExistOES_ProtectSign", "GetSignInfo", "GetProtocolVersion", "GetCertList", "GetCert",
    "GetRawSignInfo", "RawSign", "GetTimeStamp", "GetTimeStampInfo", "GetTimeStampInfo (second form)",
    "VerifyTimeStamp", "GetESLSealImage", "GetESLSealImage (second form)", "IsNeedLogout", "GetOESType",
    "SetHandler", "GetVersion", "GetName", "GetCompany", "GetDescription", "GetWebsite", "GetDllPath",
    "GetExtend", "GetSealImageByType", "GetSealImage2", "GetSealImageFromSignValue", "GetSignImage",
    "GetSignedValueType", "SetOESCallback", "CheckFuncExistEx", "Login", "Logout", "GetParamNameList",
    "SetExtendParam", "GetImageListByID", "SignBM", "VerifyBM", "SetSignState", "VerifyCertChains",
    "VerifyCertCRL", "ImportTrustCert", "DeleteTrustCert", "QueryTrustCert", "GetTrustCertChains",
    "GetTrustCertFromStore", "UpdateTrustCertChains", "SetSessionManagerConf", "AddDrawImageInfo",
    "ClearDrawImageInfo", "IsSaveSealData", "VerifyPKCS1"
};

// The plugin position of the public operation at `place` (from 1): OES_Init comes
// first, at 2, the others follow in order.
int ExpectedPosition(int place) {
    // OES_Init stands at place 24 of kPartOrder but at plugin position 2, so it splits the rest in
    // two. Places 1 to 23 shift by two, which gives GetOESPlugins 3 and RegisterDoc 25. From place
    // 25 on, the entry at 24 no longer counts, so the shift is one: OES_SetOesEnv gets 26 and the
    // last, VerifyPKCS1 at place 78, gets 79.
    const int init = 24;
    if (place == init) return 2;
    return place < init ? place + 2 : place + 1;
}

// The call is a plain function pointer, which works because the lambda that the macro writes
// captures nothing. Everything it needs must therefore come in through its three parameters.
struct Operation {
    const char* name;
    const char* kind;
    void (*call)(IZRApiOES*, IZRApiContext*, const Options&);
};

// Every public operation, called with `ctx` and `options` where it takes them and
// zero, empty or null elsewhere.
#define ZR_TEST_OES_OPERATION(A, kind, slot, R, op, params, args)                                  \
    {#op, #kind, [](IZRApiOES* oes, IZRApiContext* context, const Options& given) {                \
         CallWithArguments([oes] params { return oes->op args; }, [&](auto& value) {               \
             using T = std::decay_t<decltype(value)>;                                              \
             if constexpr (std::is_same<T, IZRApiContext*>::value) value = context;                \
             if constexpr (std::is_same<T, Options>::value) value = given;                         \
         });                                                                                       \
     }},
// One row per entry of ZR_OES_OPERATIONS, in the order of that list; the test counts rows to find
// the place, so the order matters as much as the names. The macro visits each argument by its
// decayed type: a context or an Options is replaced by the given one, and other types keep their
// initial value. That is how one loop can call operations of very different signatures.
const Operation kOperations[] = {ZR_OES_OPERATIONS(ZR_TEST_OES_OPERATION, _)};
#undef ZR_TEST_OES_OPERATION

class OESProxyTest : public ProxyFixture {
protected:
    // The base must run first, because m_host is used on the next line. A fatal failure here makes
    // GoogleTest skip the test body, so the tests can use oes without a null test of their own.
    void SetUp() override {
        ProxyFixture::SetUp();
        oes = m_host->api->GetOES();
        ASSERT_NE(oes, nullptr);
    }
    IZRApiOES* oes = nullptr;
};

// Walks both tables side by side. A new operation needs a row in each, at the same place, or the
// positions after it are off by one.
TEST_F(OESProxyTest, EveryOperationReachesItsPositionWithoutADocument) {
    // Must be fatal: the loop indexes kPartOrder by the row count of kOperations, and a shorter
    // name table would be read past its end.
    ASSERT_EQ(sizeof kOperations / sizeof *kOperations, sizeof kPartOrder / sizeof *kPartOrder);
    // The key K is a marker. It turns up in the recorded text of an argument when the operation
    // takes options, and the loop looks for it there.
    const Options options(ZRJsonFactory::Parse("{\"K\":3}"));
    int place = 0;
    for (const Operation& op : kOperations) {
        ++place;
        SCOPED_TRACE(op.name);
        // Compares just the first part of the label, as long as the operation's name. For
        // "GetTimeStampInfo (second form)" the first 16 characters are compared, so the note that
        // tells two overloads apart does not count.
        EXPECT_EQ(std::string(op.name), std::string(kPartOrder[place - 1]).substr(0, std::string(op.name).size()));
        m_log.Clear();
        op.call(oes, ctx, options);
        const std::vector<ProbeCall> calls = probe->TakeCalls();
        // All arguments but context and options are zero here, so this operation gets a null
        // session and cannot show its position in this loop. ASessionReachesThePluginUnchanged
        // checks it with a handle. The place was already counted above, so skipping the row keeps
        // later rows aligned.
        if (std::string(op.name) == "CloseOESSession") {
            // A null session ends the call after its trace line.
            EXPECT_TRUE(calls.empty());
            continue;
        }
        if (std::string(op.name) == "GetSealImageByType") {
            EXPECT_TRUE(Traces("ZRApiOES_Proxy::").empty()) << "no trace line";
        } else {
            EXPECT_EQ(Traces("ZRApiOES_Proxy::"), std::vector<std::string>{std::string("ZRApiOES_Proxy::") + op.name});
        }
        // Fatal, since the lines below read calls[0].
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_OES);
        // No document is open in this test, and the seal system is looked up under the type ANY.
        EXPECT_EQ(calls[0].docType, ZRDocType_ANY);
        EXPECT_EQ(calls[0].name, op.name);
        EXPECT_EQ(calls[0].position, ExpectedPosition(place));
        // The options sit at a different argument place in each signature, so the marker finds
        // them by content. Operations without options have no such argument, and the pointer
        // comparison is skipped for them.
        for (const std::string& a : calls[0].args) {
            if (a.find("\"K\"") != std::string::npos) {
                EXPECT_EQ(calls[0].options, options.get()) << "the same options object";
            }
        }
        EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
    }
}

// Covers what the zero arguments of the loop above cannot: a handle that is not null, and a filled
// OESVerifyInfo. The handle is a made-up address that the test itself does not dereference; the
// probe reports it as text.
TEST_F(OESProxyTest, ASessionReachesThePluginUnchanged) {
    void* session = reinterpret_cast<void*>(0x5150);
    EXPECT_TRUE(oes->CloseOESSession(ctx, session));
    std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // CloseOESSession is at place 5 of kPartOrder, and 5 + 2 gives 7.
    EXPECT_EQ(calls[0].position, 7);
    EXPECT_EQ(calls[0].args, std::vector<std::string>{"0x5150"});

    OESVerifyInfo info;
    // These three members are the ones that appear in the probe's text, as verify:first/last/1.
    // Different values in each show that they arrive in their own places.
    info.text1 = "first";
    info.text8 = "last";
    info.flag = 1;
    EXPECT_TRUE(oes->Verify(ctx, session, info, Options()));
    calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The empty Options() is recorded as the text "null", and its pointer, checked next, is null
    // as well. The proxy does not put an empty object in its place.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"0x5150", "verify:first/last/1", "null"}));
    EXPECT_EQ(calls[0].options, nullptr);
}

// ---- outcomes

using OutcomeCase = ProxyOutcome<IZRApiOES>;
// Short names for the outcome column of the table. In the rows below, Kept goes with calls that
// stop without an error text, Recorded with calls that leave one, and Forwarded with calls that
// reach the plugin, where the text is the document type it was reached under.
constexpr ProxyExpect kKept = ProxyExpect::Kept;
constexpr ProxyExpect kRecorded = ProxyExpect::Recorded;
constexpr ProxyExpect kForwarded = ProxyExpect::Forwarded;
IZRApiContext* const kNoContext = nullptr;
// Any value but null will do. With null, CloseOESSession would stop early, so rows that should get
// as far as the plugin pass this one.
void* const kSession = reinterpret_cast<void*>(0x10);

// Takes the seal system's registration away before the call under test. It has the signature of a
// row's setup step and is also called directly with *this by tests outside the table.
void NoSealSystem(ProxyFixture& t) { t.Unregister(ZRInterfaceType_OES, ZRDocType_ANY); }

// GoogleTest builds a new fixture for each row, with its own SetUp, so the setup step of a row
// starts from a freshly prepared fixture.
class OESOutcomeTest : public OESProxyTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OESOutcomeTest, Row) { RunOutcome(oes, GetParam(), "ZRApiOES_Proxy::"); }

// A row gives its label, a setup step or null, the call, whether a trace line is expected, the
// outcome, the expected text, the answer as Shown prints it, and in some rows the error code. The
// label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, OESOutcomeTest,
    ::testing::Values(
        OutcomeCase{"SignNullContext", nullptr,
                    [](IZRApiOES* o, IZRApiContext*) {
                        CCA_String value;
                        return Shown(o->Sign(kNoContext, kSession, "seal", nullptr, 0, value, Options()));
                    },
                    true, kKept, "", "false"},
        OutcomeCase{"SignNoSealSystem", NoSealSystem,
                    [](IZRApiOES* o, IZRApiContext* c) {
                        // Without a registration the record holds the bare text "OES" and its own
                        // code ZR_E_NO_OES, unlike the longer "not support the method" text of a
                        // cleared flag.
                        CCA_String value;
                        return Shown(o->Sign(c, kSession, "seal", nullptr, 0, value, Options()));
                    },
                    true, kRecorded, "OES", "false", ZR_E_NO_OES},
        OutcomeCase{"GetNameNoSealSystem", NoSealSystem,
                    [](IZRApiOES* o, IZRApiContext* c) { return Shown(o->GetName(c, nullptr)); }, true, kRecorded,
                    "OES", "", ZR_E_NO_OES},
        OutcomeCase{"SignWithADocumentOpen", [](ProxyFixture& t) { t.Open("PDF"); },
                    [](IZRApiOES* o, IZRApiContext* c) {
                        // An open PDF does not steer the lookup: the call is still expected under
                        // ANY, not under PDF.
                        CCA_String value;
                        return Shown(o->Sign(c, kSession, "seal", nullptr, 0, value, Options()));
                    },
                    true, kForwarded, "ANY", "true"},
        OutcomeCase{"FlagsAreNotTested",
                    [](ProxyFixture& t) {
                        // Clears flags 1 to 254 one by one. Logout must still get through, which
                        // shows that it asks for none of them. The row TimeStampInfoFlagClear
                        // holds the contrasting case.
                        for (int m = 1; m < 255; ++m)
                            t.ClearFlag(ZRInterfaceType_OES, ZRDocType_ANY, static_cast<unsigned char>(m));
                    },
                    [](IZRApiOES* o, IZRApiContext* c) { return Shown(o->Logout(c, kSession)); }, true, kForwarded,
                    "ANY", "true"},
        OutcomeCase{"CloseNullSession", nullptr,
                    [](IZRApiOES* o, IZRApiContext* c) { return Shown(o->CloseOESSession(c, nullptr)); }, true, kKept,
                    "", "false"},
        // The first GetTimeStampInfo tests flag 30; the row has no names.
        OutcomeCase{"TimeStampInfoFlagClear",
                    [](ProxyFixture& t) {
                        // Since the proxy has no method name for this operation, the brackets in
                        // the expected message are empty: "method()".
                        t.ClearFlag(ZRInterfaceType_OES, ZRDocType_ANY, IZRApiOES_Dev::kGetTimeStampInfo);
                    },
                    [](IZRApiOES* o, IZRApiContext* c) {
                        Json info;
                        return Shown(o->GetTimeStampInfo(c, kSession, CCA_String("ts"), info));
                    },
                    true, kRecorded, "Interface(OES) not support the method() on DocType(ANY)", "false"},
        OutcomeCase{"TimeStampInfoSecondFormUntested",
                    [](ProxyFixture& t) {
                        t.ClearFlag(ZRInterfaceType_OES, ZRDocType_ANY, IZRApiOES_Dev::kGetTimeStampInfo);
                    },
                    [](IZRApiOES* o, IZRApiContext* c) {
                        // Passing a pointer, a length and options selects the second overload.
                        // With the same flag cleared as in the row before, it is still forwarded,
                        // so the flag guards just the form that fills a Json.
                        return Shown(o->GetTimeStampInfo(c, kSession, nullptr, 0, Options()));
                    },
                    true, kForwarded, "ANY", "GetTimeStampInfo"},
        OutcomeCase{"TimeStampInfoNoSealSystem", NoSealSystem,
                    [](IZRApiOES* o, IZRApiContext* c) {
                        Json info;
                        return Shown(o->GetTimeStampInfo(c, kSession, CCA_String("ts"), info));
                    },
                    true, kRecorded, "OES", "false", ZR_E_NO_OES},
        // GetSealImageByType: quiet, -2 for a bad call, -1 without a seal system.
        OutcomeCase{"ImageByTypeBadType", nullptr,
                    [](IZRApiOES* o, IZRApiContext* c) {
                        // Type 3 is what makes this call bad, because context and seal system are
                        // both in place. Type 0 gets past this test in
                        // SealImageByTypeWithoutSealSystemRecordsWithoutClearing, where the answer
                        // is -1.
                        CCA_String image;
                        return Shown(o->GetSealImageByType(c, kSession, "seal", image, 3, 0));
                    },
                    false, kKept, "", "-2"},
        OutcomeCase{"ImageByTypeNullContext", nullptr,
                    [](IZRApiOES* o, IZRApiContext*) {
                        CCA_String image;
                        return Shown(o->GetSealImageByType(kNoContext, kSession, "seal", image, 1, 0));
                    },
                    false, kKept, "", "-2"}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.label); });

TEST_F(OESProxyTest, SealImageByTypeWithoutSealSystemRecordsWithoutClearing) {
    NoSealSystem(*this);
    // A warning puts its text in the message queue, not in the error message. If the operation
    // cleared the record before writing its own error, this text would be gone when NextMessage is
    // asked below.
    ctx->SetError(ZR_W_NOT_SAVED, "queued");
    m_log.Clear();
    CCA_String image;
    EXPECT_EQ(oes->GetSealImageByType(ctx, kSession, "seal", image, 0, 0), -1);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NO_OES);
    EXPECT_STREQ(ctx->GetErrorMessage(), "OES");
    const char* queued = ctx->NextMessage();
    EXPECT_STREQ(queued ? queued : "(none)", "queued") << "the record was not cleared";
    EXPECT_TRUE(Traces("ZRApiOES_Proxy::").empty());
}

TEST_F(OESProxyTest, SupportIsAnsweredForAnyWhateverTheType) {
    EXPECT_TRUE(oes->IsSupportMethod(ZRDocType_OFD, IZRApiOES_Dev::kGetTimeStampInfo));
    EXPECT_TRUE(oes->IsSupportMethod(ZRDocType_PDF, IZRApiOES_Dev::kGetTimeStampInfo));
    // Clearing the flag under ANY changes the answer for OFD, so the type passed in plays no part
    // in the lookup.
    ClearFlag(ZRInterfaceType_OES, ZRDocType_ANY, IZRApiOES_Dev::kGetTimeStampInfo);
    EXPECT_FALSE(oes->IsSupportMethod(ZRDocType_OFD, IZRApiOES_Dev::kGetTimeStampInfo));
}

// Logs in twice, once with the seal system and once without, so that the log lines of both the
// forwarded and the refused call are searched. The error message left by the refused call is
// searched too.
TEST_F(OESProxyTest, NoSecretReachesTheLog) {
    oes->Login(ctx, kSession, CCA_String("pin-1234"), Options());
    NoSealSystem(*this);
    oes->Login(ctx, kSession, CCA_String("pin-1234"), Options());
    for (const LogLine& line : m_log.Lines()) EXPECT_EQ(line.text.find("pin-1234"), std::string::npos) << line.text;
    EXPECT_EQ(std::string(ctx->GetErrorMessage()).find("pin"), std::string::npos);
}

}  // namespace
