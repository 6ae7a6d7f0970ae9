// The signature proxy through the real library and the probe plugin: every place
// reaches its plugin position with its arguments and document type, the signatures
// under a point, the certificate operations, and the document's save lock.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "TestCerts.h"
#include "modules/ZRApiSign_Proxy.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiSign.h"
#include "zrofdapi/IZRApiSign_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiSign_Dev;
// Handle on a JSON object. A default-built Options is null, and that is how the tests pass no
// options.
typedef IZRApiSign::Options Options;
typedef IZRApiSign::SignInfos SignInfos;

std::string NotSupported(const char* method, const char* type) { return NotSupportedMessage("SIGN", method, type); }

// Tests compare this text exactly, so the order of the keys in a JSON object counts as well as
// their values.
std::string Printed(const ZRJson* json) { return ZRJsonFactory::Print(json).c_str(); }

// A latch with bounded waits.
class Latch {
public:
    // The latch stays open for good, so a waiter that comes after Open() returns at once.
    void Open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // True when opened within `ms`.
    bool WaitFor(int ms) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers both an Open() that came before the wait and a spurious wakeup. On
        // timeout the result is the value of m_open, false if nobody opened it.
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Milliseconds. It is an upper bound for a broken run and costs no time when the code works,
// because the waits end as soon as the event arrives.
constexpr int kLong = 10000;  // what must happen happens well within this
// Milliseconds. This one is really spent on each check that something stays blocked, so raising it
// slows the passing run.
constexpr int kShort = 200;   // what must not happen has had this long

class SignProxyTest : public ProxyFixture {
protected:
    void SetUp() override {
        // The base goes first: m_host, used on the next line, belongs to it.
        ProxyFixture::SetUp();
        sign = m_host->api->GetSign();
        ASSERT_NE(sign, nullptr);
    }
    void TearDown() override {
        // Hooks set by a test may hold references to its local variables, which are gone by now,
        // so the hook is dropped before the base takes the rest down.
        probe->SetHook(nullptr);
        ProxyFixture::TearDown();
    }
    // A second context holding a document of its own.
    IZRApiContext* OtherWithDocument() {
        IZRApiContext* other = Other();
        // EXPECT and not ASSERT, because the function returns a value and ASSERT can only be used
        // in void functions.
        EXPECT_NE(m_host->dom->OpenFromFile(other, m_host->File("other.bin").c_str(), ConstJson("{\"DocType\":\"OFD\"}")),
                  nullptr);
        // Opening the document goes through the probe too. Its calls are dropped here so that the
        // test counts only those it makes itself.
        probe->TakeCalls();
        return other;
    }
    bool Save(IZRApiContext* c) { return m_host->dom->SaveToFile(c, m_host->Path("saved.bin").c_str(), Options()); }

    IZRApiSign* sign = nullptr;
};

// ---- places 1 to 31: position, arguments, document type, method name

enum class Source { Options, Document, NoDocument };

// One expected route from a public method to the plugin. The tests below run once for each row, so
// a new public method needs a row here as well as its entry in the operations macro.
struct Place {
    // Counts from 1; the method itself is kInvocations[place - 1].
    int place;
    // The slot the probe reports. It is not the place number: place 15 lands on position 23, and
    // places 4 and 5 share position 5.
    int position;
    const char* operation;
    // The support flag that guards the method. Some places share one, for example 27 and 28 both
    // use kCanSign, so clearing it refuses both.
    unsigned char index;
    // Where the document type comes from. Options: a document must be open, and a DocType in the
    // options wins over its type. Document: only the open document counts. NoDocument: as Options,
    // but a DocType in the options is enough even with nothing open.
    Source source;
    // The method name as the refusal message spells it. It is empty for places 6 and 21 to 25,
    // whose message carries no name, and place 28 reports CANSIGN and not its own name.
    const char* name;  // in messages
};

// The public places in order (SignInfosByPoint is place 5).
const Place kPlaces[] = {
    {1, 2, "GetSignCount", M::kGetSignCount, Source::Options, "GETSIGNCOUNT"},
    {2, 3, "Verify", M::kVerify, Source::NoDocument, "VERIFY"},
    {3, 4, "DecryptSeal", M::kDecryptSeal, Source::Options, "DECRYPTSEAL"},
    {4, 5, "GetSignInfo", M::kGetSignInfo, Source::Options, "GETSIGNINFO"},
    {5, 5, "GetSignInfo", M::kGetSignInfo, Source::Options, "GETSIGNINFO"},
    {6, 6, "GetSignatureValue", M::kGetSignatureValue, Source::Options, ""},
    {7, 7, "ProcessSign", M::kProcessSign, Source::Options, "PROCESSSIGN"},
    {8, 8, "ProcessRawSign", M::kProcessRawSign, Source::Options, "PROCESSRAWSIGN"},
    {9, 9, "ProcessAddTimeStamp", M::kProcessAddTimeStamp, Source::Options, "PROCESSADDTIMESTAMP"},
    {10, 10, "Sign", M::kSign, Source::Options, "SIGN"},
    {11, 11, "RawSign", M::kRawSign, Source::Options, "RAWSIGN"},
    {12, 12, "RawSign", M::kRawSign, Source::Options, "RAWSIGN"},
    {13, 13, "AddTimeStamp", M::kAddTimeStamp, Source::Options, "ADDTIMESTAMP"},
    {14, 14, "ApplySign", M::kApplySign, Source::Options, "APPLYSIGN"},
    {15, 23, "RemoveSignatures", M::kRemoveSignatures, Source::Options, "REMOVESIGNATURES"},
    {16, 24, "RemoveSignatureByID", M::kRemoveSignatureByID, Source::Options, "REMOVESIGNATUREBYID"},
    {17, 25, "RemoveSignatureByID", M::kRemoveSignatureByID, Source::Options, "REMOVESIGNATUREBYID"},
    {18, 15, "MakeSignatureXMLDigest", M::kMakeSignatureXMLDigest, Source::Options, "MAKESIGNATUREXMLDIGEST"},
    {19, 16, "RemoveSignatureNode", M::kRemoveSignatureNode, Source::Document, "REMOVESIGNATURENODE"},
    {20, 17, "AddSignedValue", M::kAddSignedValue, Source::Document, "ADDSIGNEDVALUE"},
    {21, 18, "HalfSignDocDigest", M::kHalfSignDocDigest, Source::Options, ""},
    {22, 19, "HalfSignAddSignedValue", M::kHalfSignAddSignedValue, Source::Document, ""},
    {23, 20, "AddCommonSeal", M::kAddCommonSeal, Source::NoDocument, ""},
    {24, 21, "AddAcrossPageSeal", M::kAddAcrossPageSeal, Source::NoDocument, ""},
    {25, 22, "AddAcrossPageRawSign", M::kAddAcrossPageRawSign, Source::Options, ""},
    {26, 26, "CanEdit", M::kCanEdit, Source::Options, "CANEDIT"},
    {27, 27, "CanSign", M::kCanSign, Source::Options, "CANSIGN"},
    {28, 28, "GetDocModifyPermission", M::kCanSign, Source::Document, "CANSIGN"},
    {29, 29, "CheckUnsignCertificate", M::kCheckUnsignCertificate, Source::Options, "CHECKUNSIGNCERTIFICATE"},
    {30, 30, "CheckSignedCertificate", M::kCheckSignedCertificate, Source::Options, "CHECKSIGNEDCERTIFICATE"},
    {31, 31, "CertificateFix", M::kCertificateFix, Source::Options, "CERTIFICATEFIX"},
};

// Each public method called with generated arguments: numbers from 101 up, the
// given options; `expected` gets each argument as the probe shows it.
struct Invocation {
    const char* name;
    // Calls the method and returns its result as text, so that methods with different return types
    // fit one table. The vector must not be null: the call appends to it unconditionally.
    std::function<std::string(IZRApiSign*, IZRApiContext*, const Options&, std::vector<std::string>*)> call;
};

// Makes one table entry from a row of the operations macro. The generic lambda sees each argument
// by reference before the call, picks a value by type and notes the text the probe should show for
// it. Numbers are all different, 101, 102 and so on, so swapped arguments are noticed. The context
// is filled in but not noted, and a type without a branch keeps its default value and is not noted
// either.
#define ZR_TEST_SIGN_CALL(A, kind, tag, R, op, params, args)                                                  \
    Invocation{#op, [](IZRApiSign* s, IZRApiContext* context, const Options& given,                          \
                       std::vector<std::string>* expected) {                                                 \
                   std::string answer;                                                                       \
                   intptr_t next = 101;                                                                      \
                   CallWithArguments([&] params { answer = Shown(s->op args); return 0; }, [&](auto& value) { \
                       using T = std::decay_t<decltype(value)>;                                              \
                       if constexpr (std::is_same<T, IZRApiContext*>::value) {                               \
                           value = context;                                                                  \
                       } else if constexpr (std::is_same<T, Options>::value) {                               \
                           value = given;                                                                    \
                           expected->push_back(given ? Printed(given.get()) : "null");                       \
                       } else if constexpr (std::is_same<T, intptr_t>::value || std::is_same<T, int>::value) { \
                           value = static_cast<T>(next++);                                                   \
                           expected->push_back(std::to_string(value));                                       \
                       } else if constexpr (std::is_same<T, SignInfos>::value) {                             \
                           expected->push_back("signinfos:0");                                               \
                       } else if constexpr (std::is_same<T, CCA_String>::value) {                            \
                           expected->push_back("");                                                          \
                       }                                                                                     \
                   });                                                                                       \
                   return answer;                                                                            \
               }},
// The order is that of the macro, and the tests index this array by place number, so the two must
// stay in step.
const Invocation kInvocations[] = {ZR_SIGN_PUBLIC_OPERATIONS(ZR_TEST_SIGN_CALL, _)};
#undef ZR_TEST_SIGN_CALL

// Guards the indexing by place: if the macro gained a row in the middle, the later places would
// call the wrong method and their failures would be hard to read.
TEST(SignPlaces, TheTableFollowsThePublicOrder) {
    // The 31 places plus three entries without a row in kPlaces. The size is asserted first
    // because the loop indexes the array without a check.
    ASSERT_EQ(sizeof kInvocations / sizeof *kInvocations, 34u);
    for (const Place& p : kPlaces) {
        const std::string invoked = kInvocations[p.place - 1].name;
        // The operation column holds what the plugin sees. For place 5 that is GetSignInfo, while
        // the public method is SignInfosByPoint.
        EXPECT_EQ(invoked, p.place == 5 ? "SignInfosByPoint" : p.operation) << p.place;
    }
}

class SignPlaceTest : public SignProxyTest, public ::testing::WithParamInterface<Place> {
protected:
    // Calls the place and answers the probe's calls.
    std::vector<ProbeCall> Run(const Options& options, std::vector<std::string>* expected = nullptr,
                               std::string* answer = nullptr) {
        std::vector<std::string> args;
        // The callee needs a vector to append to, so a caller that does not care about the
        // arguments gets the local one.
        const std::string a = kInvocations[GetParam().place - 1].call(sign, ctx, options, expected ? expected : &args);
        if (answer) *answer = a;
        // Taking the calls also clears them, so several runs in one test do not add up.
        return probe->TakeCalls();
    }
    std::string ReachedType(const Options& options) {
        const std::vector<ProbeCall> calls = Run(options);
        // Anything but exactly one call gives a text that matches no type name, for example
        // "calls: 0", so the comparison fails and shows the reason.
        if (calls.size() != 1) return "calls: " + std::to_string(calls.size());
        return m_host->api->GetDocTypeName(calls[0].docType);
    }
};

// The normal route with an open OFD document: one plugin call in the right slot, arguments
// unchanged and in order, and no error left on the context.
TEST_P(SignPlaceTest, ReachesItsPositionWithItsArguments) {
    const Place& p = GetParam();
    Open("OFD");
    const Options options = ConstJson("{\"K\":1}");
    std::vector<std::string> expected;
    std::string answer;
    const std::vector<ProbeCall> calls = Run(options, &expected, &answer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].interfaceType, ZRInterfaceType_SIGN);
    EXPECT_EQ(calls[0].position, p.position);
    EXPECT_EQ(calls[0].name, p.operation);
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
    // A method that returns bool must hand on the plugin's success.
    EXPECT_NE(answer, "false");
    if (p.place == 5) {
        // The plugin gets a fresh array and a copy of the options with the page.
        ASSERT_EQ(calls[0].args.size(), 2u);
        // The caller's array and the point stay with the proxy; only the array and the options go
        // to the plugin.
        EXPECT_EQ(calls[0].args[0], "signinfos:0");
        // The page is the first generated number, 101, and it is appended behind the caller's own
        // key.
        EXPECT_EQ(calls[0].args[1], "{\"K\":1,\"PageIndex\":101}");
        EXPECT_NE(calls[0].options, options.get());
        return;
    }
    EXPECT_EQ(calls[0].args, expected);
    if (p.source != Source::Document) {
        // The pointers are compared, not the text: the plugin must receive the caller's own object
        // and not a copy. The rows that take the type from the document are left out.
        EXPECT_EQ(calls[0].options, options.get());
    }
    EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
}

TEST_P(SignPlaceTest, TheDocTypeOptionWinsOverTheDocument) {
    const Place& p = GetParam();
    Open("OFD");
    const bool fromOption = p.source != Source::Document;
    // Options are not taken by the document rows: their calls get none.
    EXPECT_EQ(ReachedType(ConstJson("{\"DocType\":\"PDF\"}")), fromOption ? "PDF" : "OFD");
    EXPECT_EQ(ReachedType(ConstJson("{\"DocType\":\"CEB\"}")), fromOption ? "CEB" : "OFD");
    // An unknown name, a value that is not a string, a missing key and JSON that is not an object
    // all count as no DocType, so the type of the open document is used.
    for (const char* fallback : {"{\"DocType\":\"NoSuchType\"}", "{\"DocType\":5}", "{\"Other\":1}", "[\"PDF\"]"})
        EXPECT_EQ(ReachedType(ConstJson(fallback)), "OFD") << fallback;
    EXPECT_EQ(ReachedType(Options()), "OFD");
}

TEST_P(SignPlaceTest, WithoutADocument) {
    const Place& p = GetParam();
    RecordEarlierError();
    // With neither a document nor a DocType no plugin can be chosen, so nothing may reach the
    // probe. Which error results depends on the row.
    EXPECT_TRUE(Run(Options()).empty());
    if (p.source == Source::NoDocument) {
        // These rows do not insist on a document, so the call gets as far as looking up a plugin
        // and fails there, with "Unknown" in place of the type.
        ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported(p.name, "Unknown"));
        EXPECT_EQ(ReachedType(ConstJson("{\"DocType\":\"OFD\"}")), "OFD");
        EXPECT_EQ(ReachedType(ConstJson("{\"DocType\":\"PDF\"}")), "PDF");
    } else {
        ExpectRecorded(ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
        // The option does not stand in for the document.
        EXPECT_TRUE(Run(ConstJson("{\"DocType\":\"OFD\"}")).empty());
        EXPECT_EQ(ctx->GetErrorCode(), ZR_E_DOCUMENT_NOT_OPEN);
    }
}

TEST_P(SignPlaceTest, AClearFlagOrNoInterfaceNamesTheMethod) {
    const Place& p = GetParam();
    Open("PDF");
    // The interface stays registered and only this method's flag is cleared, so the refusal must
    // come from the flag check.
    ClearFlag(ZRInterfaceType_SIGN, ZRDocType_PDF, p.index);
    std::string answer;
    EXPECT_TRUE(Run(Options(), nullptr, &answer).empty());
    // The empty result in each of the forms a return type can take as text: false, zero, an empty
    // string or null.
    EXPECT_TRUE(answer == "false" || answer == "0" || answer == "" || answer == "null") << answer;
    ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported(p.name, "PDF"));
    // OPG has no signature interface.
    if (p.source != Source::Document) {
        // The document rows are skipped because DocType does not affect them: they would still go
        // to PDF.
        EXPECT_TRUE(Run(ConstJson("{\"DocType\":\"OPG\"}")).empty());
        ExpectRecorded(ZR_E_NOT_SUPPORTED, NotSupported(p.name, "OPG"));
    }
}

TEST_P(SignPlaceTest, ANullContextGivesTheEmptyResult) {
    std::string answer = "unset";
    std::vector<std::string> args;
    // Called directly because Run always passes ctx. No error code is checked, as there is no
    // context to hold one.
    answer = kInvocations[GetParam().place - 1].call(sign, nullptr, Options(), &args);
    EXPECT_TRUE(answer == "false" || answer == "0" || answer == "" || answer == "null") << answer;
    EXPECT_TRUE(probe->TakeCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Places, SignPlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<Place>& info) {
                             // The number keeps the names unique, which gtest requires: the
                             // operation alone repeats, as in Place4GetSignInfo and
                             // Place5GetSignInfo.
                             return "Place" + std::to_string(info.param.place) + info.param.operation;
                         });

// The reverse check of the table: each plugin operation must be reached by some place, so one
// added to ZR_SIGN_OPERATIONS without a row in kPlaces fails here.
TEST_F(SignProxyTest, EveryOperationHasItsRowInThePlaceTable) {
    std::vector<std::pair<int, std::string>> operations, placed;
// Expanded once for each plugin operation, giving pairs of slot and name in the macro's order.
// Place 5 is left out below because it would give slot 5 twice.
#define ZR_TEST_SIGN_SLOT(slot, R, op, params, args) operations.emplace_back(slot, #op);
    ZR_SIGN_OPERATIONS(ZR_TEST_SIGN_SLOT)
#undef ZR_TEST_SIGN_SLOT
    for (const Place& p : kPlaces)
        if (p.place != 5) placed.emplace_back(p.position, p.operation);
    // kPlaces follows the public order, where position 23 comes before 15, so it is sorted by
    // position to match the macro. The macro's own rows must already be in slot order.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, operations);
}

// ---- signatures under a point

StampAnnot Stamp(float x, float y, int w, int h) {
    StampAnnot s;
    s.X = x;
    s.Y = y;
    s.Width = w;
    s.Height = h;
    return s;
}

// The id goes into text1, which is where Ids reads it back.
SignInfo Signature(const char* id, std::initializer_list<StampAnnot> stamps) {
    SignInfo info;
    info.text1 = id;
    for (const StampAnnot& s : stamps) info.stamps.Add(s);
    return info;
}

class SignByPointTest : public SignProxyTest {
protected:
    void SetUp() override {
        SignProxyTest::SetUp();
        Open("OFD");
        SignInfos scripted;
        // As x and y ranges, the first stamp of A covers 10 to 40 and 20 to 60, and the second, 15
        // to 25 and 25 to 35, lies wholly inside it. A point can therefore hit the same signature
        // twice.
        scripted.Add(Signature("A", {Stamp(10, 20, 30, 40), Stamp(15, 25, 10, 10)}));
        scripted.Add(Signature("B", {Stamp(100, 100, 10, 10)}));
        // Without stamps there is nothing to hit, so C must not turn up for any point.
        scripted.Add(Signature("C", {}));
        // The flag is the result the scripted plugin call reports: true here, false where a test
        // wants the plugin to fail.
        probe->ScriptSignInfos(scripted, true);
    }
    std::vector<std::string> Ids(const SignInfos& out) {
        std::vector<std::string> ids;
        for (const SignInfo& s : out) ids.push_back(s.text1.c_str());
        return ids;
    }
};

// Edges do not count as inside: for the first stamp of A a point needs 10 < x < 40 and 20 < y <
// 60. So (12, 22) gives A once, (20, 30) gives it twice, and (40, 30) gives nothing.
TEST_F(SignByPointTest, AppendsOnceForEachStampHoldingThePoint) {
    struct Row {
        float x, y;
        std::vector<std::string> ids;
    };
    const Row rows[] = {
        {20, 30, {"A", "A"}},  // inside both stamps of A
        {12, 22, {"A"}},
        {105, 105, {"B"}},
        {10, 30, {}},  // on an edge
        {40, 30, {}},
        {20, 20, {}},
        {20, 60, {}},
        {110, 105, {}},
        {0, 0, {}},
    };
    for (const Row& r : rows) {
        SignInfos out;
        // An entry already in the array shows that results are appended and that the array is not
        // cleared first.
        out.Add(Signature("kept", {}));
        ASSERT_TRUE(sign->SignInfosByPoint(ctx, 0, CCA_GPoint(r.x, r.y), out, Options())) << r.x << "," << r.y;
        std::vector<std::string> want{"kept"};
        want.insert(want.end(), r.ids.begin(), r.ids.end());
        EXPECT_EQ(Ids(out), want) << r.x << "," << r.y;
    }
    // Appended copies are whole.
    SignInfos out;
    ASSERT_TRUE(sign->SignInfosByPoint(ctx, 0, CCA_GPoint(105, 105), out, Options()));
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out[0].stamps.GetSize(), 1);
    EXPECT_EQ(out[0].stamps[0].X, 100.0f);
}

// Finding nothing is a success and a failing plugin is not, but both leave the caller's array as
// it was.
TEST_F(SignByPointTest, NoSignaturesOrAFailingPlugin) {
    SignInfos out;
    out.Add(Signature("kept", {}));
    probe->ScriptSignInfos(SignInfos(), true);
    EXPECT_TRUE(sign->SignInfosByPoint(ctx, 0, CCA_GPoint(20, 30), out, Options()));
    EXPECT_EQ(Ids(out), std::vector<std::string>{"kept"});

    SignInfos scripted;
    // The point used below lies inside this stamp, so only the plugin's failure can explain why A
    // is not appended.
    scripted.Add(Signature("A", {Stamp(10, 20, 30, 40)}));
    probe->ScriptSignInfos(scripted, false);
    EXPECT_FALSE(sign->SignInfosByPoint(ctx, 0, CCA_GPoint(20, 30), out, Options()));
    EXPECT_EQ(Ids(out), std::vector<std::string>{"kept"});
}

// The page travels as a PageIndex key. An existing value is replaced where it stands, 9 becoming 3
// as the first key, and options that are not an object are replaced by a new object with just that
// key.
TEST_F(SignByPointTest, ThePluginGetsItsOwnOptionsWithThePage) {
    struct Row {
        const char* host;  // null: no options
        const char* plugin;
    };
    const Row rows[] = {
        {nullptr, "{\"PageIndex\":3}"},
        {"{\"K\":\"v\"}", "{\"K\":\"v\",\"PageIndex\":3}"},
        {"{\"PageIndex\":9,\"DocType\":\"OFD\"}", "{\"PageIndex\":3,\"DocType\":\"OFD\"}"},
        {"[1,2]", "{\"PageIndex\":3}"},
        {"\"text\"", "{\"PageIndex\":3}"},
    };
    for (const Row& r : rows) {
        const Options host = r.host ? ConstJson(r.host) : Options();
        // Printed before the call, because afterwards a change to the host's object could no
        // longer be told apart.
        const std::string before = host ? Printed(host.get()) : "";
        SignInfos out;
        ASSERT_TRUE(sign->SignInfosByPoint(ctx, 3, CCA_GPoint(1, 1), out, host));
        const std::vector<ProbeCall> calls = probe->TakeCalls();
        ASSERT_EQ(calls.size(), 1u);
        // Argument 0 is the array, argument 1 the options.
        EXPECT_EQ(calls[0].args.at(1), r.plugin);
        if (host) {
            EXPECT_NE(calls[0].options, host.get());
            EXPECT_EQ(Printed(host.get()), before) << "the host's object is not changed";
        }
    }
}

// ---- certificates: answered by the utility library, the probe never called

const char* const kPassword = kTestCertPassword;

class SignCertTest : public SignProxyTest {
protected:
    static const TestCert& Cert() { return SharedTestCert(); }
};

// The document stays open, since these methods require one, but no signature plugin is left for
// its type. They must succeed all the same.
TEST_F(SignCertTest, AnsweredWithoutThePlugin) {
    Open("PDF");
    // No signature interface for PDF and every flag clear: not asked.
    Unregister(ZRInterfaceType_SIGN, ZRDocType_PDF);
    CertInfo info;
    EXPECT_TRUE(sign->ParseCert(ctx, Cert().pem.c_str(), info));
    // The input is PEM, while the certificate field holds the Base64 text of the DER form.
    EXPECT_EQ(std::string(info.certificate.c_str()), Cert().derBase64);
    CertInfo fromBundle;
    EXPECT_EQ(sign->ParsePrivateCert(ctx, Cert().pkcs12Base64.c_str(), kPassword, fromBundle), 0);
    EXPECT_EQ(std::string(fromBundle.subject.c_str()), "O=Test,CN=Test Signer");
    // A wrong password gives -2, a code different from the -1 for a missing document or context.
    EXPECT_EQ(sign->ParsePrivateCert(ctx, Cert().pkcs12Base64.c_str(), "wrong", fromBundle), -2);
    const std::string target = m_host->Path("exported.pem");
    EXPECT_EQ(sign->ExportPublicCert(ctx, Cert().pkcs12Base64.c_str(), kPassword, target.c_str()), 0);
    EXPECT_EQ(sign->ExportPublicCert(ctx, Cert().pkcs12Base64.c_str(), "wrong", target.c_str()), -2);
    EXPECT_FALSE(sign->ParseCert(ctx, "garbage", info));
    EXPECT_TRUE(probe->TakeCalls().empty());
    // One trace for each call in call order, failed ones included, which makes six.
    EXPECT_EQ(Traces("ZRApiSign_Proxy::"),
              (std::vector<std::string>{"ZRApiSign_Proxy::ParseCert", "ZRApiSign_Proxy::ParsePrivateCert",
                                        "ZRApiSign_Proxy::ParsePrivateCert", "ZRApiSign_Proxy::ExportPublicCert",
                                        "ZRApiSign_Proxy::ExportPublicCert", "ZRApiSign_Proxy::ParseCert"}));
    // The right password was passed above, and no log level may show it, not even in a trace of
    // the arguments.
    for (Level level : {Level::Error, Level::Warning, Level::Info, Level::Trace})
        for (const std::string& text : m_log.Texts(level)) EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
}

TEST_F(SignCertTest, NeedAnOpenDocument) {
    const std::string target = m_host->Path("never.pem");
    CertInfo info;
    // A marker: a refused call must return before it writes to the output structure.
    info.subject = "untouched";
    RecordEarlierError();
    EXPECT_FALSE(sign->ParseCert(ctx, Cert().pem.c_str(), info));
    ExpectRecorded(ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
    RecordEarlierError();
    EXPECT_EQ(sign->ParsePrivateCert(ctx, Cert().pkcs12Base64.c_str(), kPassword, info), -1);
    ExpectRecorded(ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
    RecordEarlierError();
    EXPECT_EQ(sign->ExportPublicCert(ctx, Cert().pkcs12Base64.c_str(), kPassword, target.c_str()), -1);
    ExpectRecorded(ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
    EXPECT_EQ(std::string(info.subject.c_str()), "untouched");
    // A null context gives the same results as a missing document, and must not be dereferenced to
    // record an error.
    EXPECT_EQ(sign->ParsePrivateCert(nullptr, Cert().pkcs12Base64.c_str(), kPassword, info), -1);
    EXPECT_EQ(sign->ExportPublicCert(nullptr, Cert().pkcs12Base64.c_str(), kPassword, target.c_str()), -1);
    EXPECT_FALSE(sign->ParseCert(nullptr, Cert().pem.c_str(), info));
    EXPECT_EQ(std::string(info.subject.c_str()), "untouched");
    // Saving fails too, which confirms that the calls above did not leave the context with a
    // document.
    EXPECT_FALSE(m_host->dom->SaveToFile(ctx, target.c_str(), Options())) << "still no document";
}

// ---- the save lock

// Holds the probe's operation `name` until released, and says when it was entered.
class Gate {
public:
    explicit Gate(std::string name) : m_name(std::move(name)) {}
    // For the probe's hook.
    void OnCall(const ProbeCall& call) {
        // The name is tested first, so other calls do not use up the gate. Only the first matching
        // call is held; later ones pass straight through.
        if (call.name != m_name || m_used.exchange(true)) return;
        // Signals before waiting: once entered is open, the test knows that the call is inside the
        // plugin and holds whatever lock the proxy took on the way.
        entered.Open();
        // The wait is bounded, because a test that stops at a failed ASSERT never opens release,
        // and a future from std::async blocks in its destructor until its task ends.
        release.WaitFor(kLong);
    }
    Latch entered;
    Latch release;

private:
    std::string m_name;
    // Atomic because calls can arrive from several threads at once, and exactly one may see false.
    std::atomic<bool> m_used{false};
};

class SignLockTest : public SignProxyTest {
public:
    void SetUp() override {
        SignProxyTest::SetUp();
        Open("OFD");
    }
    // Sets a hook that passes every call to `fn` and notes the names reached.
    void Hook(std::function<void(const ProbeCall&)> fn) {
        probe->SetHook([this, fn](const ProbeCall& call) {
            {
                // The lock covers only the push. fn runs outside it because it may block in a
                // Gate, or may save and so come back into this hook on the same thread, which
                // would deadlock on a std::mutex.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_reached.push_back(call.name);
            }
            if (fn) fn(call);
        });
    }
    // Counts calls that got into the plugin. A call still waiting for the save lock is not among
    // them.
    int Reached(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count(m_reached.begin(), m_reached.end(), name));
    }

    // The four locked places, each on `c`.
    static std::vector<std::pair<const char*, std::function<bool(IZRApiSign*, IZRApiContext*)>>> Locked() {
        // Each lambda reduces its result to bool, so that one loop can drive all four. The two
        // RemoveSignatureByID entries are its two overloads.
        return {
            {"GetSignInfo", [](IZRApiSign* s, IZRApiContext* c) { SignInfos out; return s->GetSignInfo(c, out, Options()); }},
            {"GetSignatureValue", [](IZRApiSign* s, IZRApiContext* c) { return bool(s->GetSignatureValue(c, Options())); }},
            {"RemoveSignatureByID",
             [](IZRApiSign* s, IZRApiContext* c) { return s->RemoveSignatureByID(c, 1, 2, 3, Options()); }},
            {"RemoveSignatureByID", [](IZRApiSign* s, IZRApiContext* c) { return s->RemoveSignatureByID(c, 1, Options()); }},
        };
    }

    // Guards m_reached, which the hook fills from the threads of the calls.
    std::mutex m_mutex;
    std::vector<std::string> m_reached;
};

TEST_F(SignLockTest, LockedMethodsWaitForASaveOfTheirDocument) {
    for (const auto& locked : Locked()) {
        SCOPED_TRACE(locked.first);
        // Shared, because the hook keeps its own copy. A new gate is made for each pass since a
        // gate holds only one call.
        auto gate = std::make_shared<Gate>("SaveToFile");
        m_reached.clear();
        Hook([gate](const ProbeCall& call) { gate->OnCall(call); });
        std::future<bool> save = std::async(std::launch::async, [&] { return Save(ctx); });
        // The locked method may start only when the save is known to be inside the plugin;
        // otherwise it could get the lock first and the test would prove nothing.
        ASSERT_TRUE(gate->entered.WaitFor(kLong));
        std::future<bool> waiting =
            std::async(std::launch::async, [&, fn = locked.second] { return fn(sign, ctx); });
        // Others go on meanwhile: an unlocked method on this document, a locked one on another.
        EXPECT_EQ(sign->GetSignCount(ctx, Options()), 2);
        SignInfos out;
        EXPECT_TRUE(sign->SignInfosByPoint(ctx, 0, CCA_GPoint(1, 1), out, Options()));
        // The first pass opens the second document and later passes use it again.
        IZRApiContext* other = Other()->GetDocument() ? Other() : OtherWithDocument();
        EXPECT_TRUE(locked.second(sign, other));
        // The locked method must still be blocked. This is checked before the gate is released,
        // while the save is still running.
        EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(kShort)), std::future_status::timeout);
        // SignInfosByPoint also reaches GetSignInfo.
        const int before = std::string(locked.first) == "GetSignInfo" ? 2 : 1;
        EXPECT_EQ(Reached(locked.first), before) << "only the calls that went on";
        gate->release.Open();
        EXPECT_TRUE(save.get());
        EXPECT_TRUE(waiting.get());
        EXPECT_EQ(Reached(locked.first), before + 1);
        probe->SetHook(nullptr);
        probe->TakeCalls();
    }
}

TEST_F(SignLockTest, TwoLockedMethodsNeverOverlapOnOneDocument) {
    auto gate = std::make_shared<Gate>("GetSignInfo");
    Hook([gate](const ProbeCall& call) { gate->OnCall(call); });
    std::future<bool> first = std::async(std::launch::async, [&] {
        SignInfos out;
        return sign->GetSignInfo(ctx, out, Options());
    });
    // Once GetSignInfo is inside the plugin it holds the lock, so the two calls started next have
    // to queue behind it.
    ASSERT_TRUE(gate->entered.WaitFor(kLong));
    std::future<bool> second =
        std::async(std::launch::async, [&] { return sign->RemoveSignatureByID(ctx, 5, Options()); });
    std::future<bool> save = std::async(std::launch::async, [&] { return Save(ctx); });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(kShort)), std::future_status::timeout);
    // No further wait is needed: the save was started before the 200 ms above went by.
    EXPECT_EQ(save.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // The futures alone show only that the calls have not finished. This shows that neither has
    // even entered the plugin.
    EXPECT_EQ(Reached("RemoveSignatureByID") + Reached("SaveToFile"), 0);
    gate->release.Open();
    // Both queued calls must go through after the release, but which of them is first is not
    // fixed.
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
    EXPECT_TRUE(save.get());
}

// Each way a locked method can end early must give the lock back, or the next save of the document
// would wait for ever.
TEST_F(SignLockTest, RefusalsAndExceptionsReleaseTheLock) {
    const std::vector<std::pair<const char*, std::function<void(SignLockTest&)>>> refusals = {
        {"flag clear", [](SignLockTest& t) { t.ClearFlag(ZRInterfaceType_SIGN, ZRDocType_OFD, M::kGetSignInfo); }},
        {"plugin throws",
         [](SignLockTest& t) {
             t.Hook([](const ProbeCall& call) {
                 // Only signature calls throw, so the save further down can still succeed with
                 // this hook in place.
                 if (call.interfaceType == ZRInterfaceType_SIGN) throw std::runtime_error("plugin failure");
             });
         }},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.first);
        refusal.second(*this);
        SignInfos out;
        EXPECT_FALSE(sign->GetSignInfo(ctx, out, Options()));
        EXPECT_NE(ctx->GetErrorCode(), ZR_OK);
        // No interface for the named type.
        EXPECT_FALSE(sign->GetSignInfo(ctx, out, ConstJson("{\"DocType\":\"OPG\"}")));
        EXPECT_FALSE(bool(sign->GetSignatureValue(ctx, ConstJson("{\"DocType\":\"OPG\"}"))));
        EXPECT_FALSE(sign->RemoveSignatureByID(ctx, 1, ConstJson("{\"DocType\":\"OPG\"}")));
        // On another thread on purpose: a thread that already holds the lock may enter it again,
        // so a save from this one would not notice a lock left behind.
        std::future<bool> save = std::async(std::launch::async, [&] { return Save(ctx); });
        ASSERT_EQ(save.wait_for(std::chrono::milliseconds(kLong)), std::future_status::ready);
        EXPECT_TRUE(save.get());
        probe->SetHook(nullptr);
        // Undoes the cleared flag and, with the line above, the throwing hook, so that each case
        // starts from a working plugin.
        probe->Interface(ZRInterfaceType_SIGN, ZRDocType_OFD)->SetSupportMethod(M::kGetSignInfo, true);
    }
}

// The save runs on the thread that already holds the document's lock, so the lock must allow
// re-entry by its owner. With a plain mutex this call would never return.
TEST_F(SignLockTest, APluginMaySaveFromInsideALockedCall) {
    // -1 means the hook never saw GetSignInfo, 0 that the inner save failed, 1 that it worked.
    std::atomic<int> saved{-1};
    // The inner save comes back through this hook under the name SaveToFile, which the test on the
    // name lets pass, so it does not recurse.
    Hook([&](const ProbeCall& call) {
        if (call.name == "GetSignInfo") saved = Save(ctx) ? 1 : 0;
    });
    SignInfos out;
    EXPECT_TRUE(sign->GetSignInfo(ctx, out, Options()));
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(Reached("SaveToFile"), 1);
}

}  // namespace
