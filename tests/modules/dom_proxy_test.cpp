// The DOM proxy through the real library and the separately built DOM probe
// plugin: the common order of a proxy method, every slot of the plugin interface,
// and the deviations of single methods.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ProxyTestSupport.h"
#include "modules/ZRApiDom_Proxy.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom_Dev.h"

using namespace zrtest;

namespace {

typedef ZRSharedPtr<const ZRJson> Options;
using M = IZRApiDom_Dev;

Options Opt(const char* json) { return Options(ZRJsonFactory::Parse(json)); }

std::string NotSupported(const std::string& method, const std::string& type) {
    return NotSupportedMessage("DOM", method.c_str(), type.c_str());
}

// The operations that only the proxy class declares. The class is internal to the
// library (its type information is not exported), so these calls go without the
// sanitizer's dynamic-type check, which would need it.
#define ZR_NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))
struct ProxyOnly {
    ZR_NO_VPTR_CHECK static ZRApiDom_Proxy* Of(IZRApiDom* dom) { return static_cast<ZRApiDom_Proxy*>(dom); }
    ZR_NO_VPTR_CHECK static bool Encrypt(IZRApiDom* dom, IZRApiContext* c, IG_SecType t, Options o) {
        return Of(dom)->Encrypt(c, t, o);
    }
    ZR_NO_VPTR_CHECK static ZRSharedPtr<ZRJson> GetSecExtendProperty(IZRApiDom* dom, IZRApiContext* c,
                                                                      IG_SecType t) {
        return Of(dom)->GetSecExtendProperty(c, t);
    }
    ZR_NO_VPTR_CHECK static ZRSharedPtr<ZRJson> GetSecProperty(IZRApiDom* dom, IZRApiContext* c, IG_SecType t) {
        return Of(dom)->GetSecProperty(c, t);
    }
    ZR_NO_VPTR_CHECK static CCA_String GetDecryptSeed(IZRApiDom* dom, IZRApiContext* c, IG_SecType t) {
        return Of(dom)->GetDecryptSeed(c, t);
    }
    ZR_NO_VPTR_CHECK static int GetFileType(IZRApiDom* dom, IZRApiContext* c) { return Of(dom)->GetFileType(c); }
    ZR_NO_VPTR_CHECK static int GetDecryptMode(IZRApiDom* dom, IZRApiContext* c) {
        return Of(dom)->GetDecryptMode(c);
    }
};

std::string Answer(bool b) { return b ? "true" : "false"; }
std::string Answer(IG_Document* d) { return d ? "document" : "null"; }
std::string Answer(const ZRSharedPtr<ZRJson>& j) { return j ? j->GetString("Op", "?") : "null"; }
std::string Answer(const CCA_String& s) { return s.c_str(); }
std::string Answer(int i) { return std::to_string(i); }

class DomProxyTest : public ProxyFixture {
protected:
    void SetUp() override {
        ProxyFixture::SetUp();
        dom = m_host->dom;
    }

    // Opens an empty document of `type` in `c` and forgets the calls that made it.
    IG_Document* Open(const char* type, IZRApiContext* c = nullptr) {
        if (!c) c = ctx;
        const std::string options = std::string("{\"DocType\":\"") + type + "\"}";
        IG_Document* d = dom->OpenFromFile(c, m_host->File("doc.bin").c_str(), Opt(options.c_str()));
        EXPECT_NE(d, nullptr) << type;
        probe->TakeCalls();
        return d;
    }
    void ExpectCleared(IZRApiContext* c) {
        EXPECT_EQ(c->GetErrorCode(), ZR_OK);
        EXPECT_STREQ(c->GetErrorMessage(), "");
        EXPECT_EQ(c->NextMessage(), nullptr);
    }
    int ProxyTraceLines() const { return static_cast<int>(Traces("ZRApiDom_Proxy::").size()); }

    IZRApiDom* dom = nullptr;
};

// ---- the common order, one row per outcome, through GetMetadata

enum class Setup { NullContext, NoDocument, NoInterface, FlagClear, NotServed, Forwarded };

struct OrderCase {
    const char* label;
    Setup setup;
    ZRErrorCode code;
    const char* message;
    bool forwarded;
};

class CommonOrderTest : public DomProxyTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CommonOrderTest, GetMetadata) {
    const OrderCase& c = GetParam();
    IZRApiContext* target = ctx;
    switch (c.setup) {
        case Setup::NullContext:
            target = nullptr;
            break;
        case Setup::NoDocument:
            break;
        case Setup::NoInterface:
            Open("CEB");
            ASSERT_EQ(m_host->dev()->UnregisterInterface(probe->Dom(ZRDocType_CEB)), ZR_OK);
            break;
        case Setup::FlagClear:
            Open("OFD");
            probe->Dom(ZRDocType_OFD)->SetSupportMethod(M::kGetMetadata, false);
            break;
        case Setup::NotServed:
            Open("CEB");
            break;
        case Setup::Forwarded:
            Open("OFD");
            break;
    }
    RecordEarlierError(ctx);
    m_log.Clear();
    const Options options = Opt("{\"Key\":1}");

    const ZRSharedPtr<ZRJson> result = dom->GetMetadata(target, options);

    EXPECT_EQ(m_log.Count(Level::Trace, "ZRApiDom_Proxy::GetMetadata"), 1);
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    if (c.setup == Setup::NullContext) {
        ExpectEarlierErrorKept(ctx);
        EXPECT_EQ(ProxyTraceLines(), 1);
        EXPECT_EQ(m_log.Texts(Level::Error).size(), 0u);
    } else {
        EXPECT_EQ(ctx->GetErrorCode(), c.code);
        EXPECT_STREQ(ctx->GetErrorMessage(), c.message);
        EXPECT_EQ(ctx->NextMessage(), nullptr) << "the earlier queue is cleared";
    }
    if (c.code != ZR_OK) {
        EXPECT_TRUE(m_log.Has(Level::Error, std::string("errcode: ") + std::to_string(c.code) +
                                                 ", errormsg: " + c.message));
    }
    if (c.forwarded) {
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].position, 14);
        EXPECT_EQ(calls[0].name, "GetMetadata");
        EXPECT_EQ(calls[0].options, options.get()) << "options reach the plugin unchanged";
        EXPECT_EQ(Answer(result), "GetMetadata");
    } else {
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(result.isNull());
        EXPECT_GT(result.use_count(), 0) << "the empty result still owns a control block";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CommonOrderTest,
    ::testing::Values(
        OrderCase{"NullContext", Setup::NullContext, ZR_OK, "", false},
        OrderCase{"NoDocument", Setup::NoDocument, ZR_E_DOCUMENT_NOT_OPEN, "Document not open", false},
        OrderCase{"NoInterface", Setup::NoInterface, ZR_E_NOT_SUPPORTED,
                  "Interface(DOM) not support the method(GETMETADATA) on DocType(CEB)", false},
        OrderCase{"FlagClear", Setup::FlagClear, ZR_E_NOT_SUPPORTED,
                  "Interface(DOM) not support the method(GETMETADATA) on DocType(OFD)", false},
        OrderCase{"TypeNotServed", Setup::NotServed, ZR_OK, "", false},
        OrderCase{"Forwarded", Setup::Forwarded, ZR_OK, "", true}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.label); });

TEST_F(DomProxyTest, UnnamedMethodIndexGivesAnEmptyName) {
    Open("OFD");
    probe->Dom(ZRDocType_OFD)->SetSupportMethod(M::kDesensitization, false);
    EXPECT_FALSE(dom->Desensitization(ctx, Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_STREQ(ctx->GetErrorMessage(), "Interface(DOM) not support the method() on DocType(OFD)");
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, NullOptionsReachThePluginAsNull) {
    Open("OFD");
    EXPECT_TRUE(dom->PtVector(ctx, Options()));
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, nullptr);
}

// ---- every slot: each public method reaches the plugin operation of its name

enum class Doc { None, Ofd };

struct SlotCase {
    const char* method;
    Doc doc;
    int position;
    const char* operation;
    const char* answer;             // the proxy's result, as the plugin gave it
    std::vector<std::string> args;  // what the plugin received after the context ("*": any, "<ptr>": a pointer)
};

// The operation list as the probe serves it: slot, name, parameters.
struct Operation {
    int slot;
    const char* name;
    const char* params;
};
#define ZR_TEST_OPERATION(slot, R, op, params, args) {slot, #op, #params},
const Operation kOperations[] = {ZR_DOM_OPERATIONS(ZR_TEST_OPERATION)};
#undef ZR_TEST_OPERATION

const Operation* OperationAt(int slot) {
    for (const Operation& o : kOperations)
        if (o.slot == slot) return &o;
    return nullptr;
}

// The arguments as the probe recorded them, pointers shown as "<ptr>".
std::vector<std::string> Shown(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args) out.push_back(a.rfind("0x", 0) == 0 ? "<ptr>" : a);
    return out;
}

void ExpectArgs(const std::vector<std::string>& expected, const std::vector<std::string>& received) {
    const std::vector<std::string> shown = Shown(received);
    ASSERT_EQ(expected.size(), shown.size());
    for (size_t i = 0; i < expected.size(); ++i)
        if (expected[i] != "*") {
            EXPECT_EQ(expected[i], shown[i]) << "argument " << i;
        }
}

// Runs a public method by name on `ctx`.
class SlotRunner : public DomProxyTest {
protected:
    // Calls the public method named by the case on `ctx`.
    std::string Run(const std::string& m) {
        static char buffer[] = "bytes of a document";
        static int handle = 0;
        const Options o = m_options;
        const CCA_String outPath = m_host->Path("out.ofd").c_str();
        const std::string other = m_host->Path("other.ofd");
        const std::wstring wother(other.begin(), other.end());
        if (m == "OpenFromFile/wide") {
            const std::string file = m_host->File("doc.ofd");
            return Answer(dom->OpenFromFile(ctx, std::wstring(file.begin(), file.end()).c_str(), Opt("{}")));
        }
        if (m == "OpenFromFile/utf8") return Answer(dom->OpenFromFile(ctx, m_host->File("doc.ofd").c_str(), Opt("{}")));
        if (m == "OpenFromBuffer")
            return Answer(dom->OpenFromBuffer(ctx, buffer, sizeof buffer, 0, Opt("{\"DocType\":\"OFD\"}")));
        if (m == "OpenFromStream") {
            ICA_StreamReader* reader =
                CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(buffer), sizeof buffer, false);
            return Answer(dom->OpenFromStream(ctx, reader, true, Opt("{\"DocType\":\"OFD\"}")));
        }
        if (m == "OpenFromNetStream") return Answer(dom->OpenFromNetStream(ctx, &handle, Opt("{\"DocType\":2}")));
        if (m == "CreateDocument/target") return Answer(dom->CreateDocument(ctx, static_cast<void*>(&handle), o));
        if (m == "CreateDocument/wide") return Answer(dom->CreateDocument(ctx, wother.c_str(), o));
        if (m == "CreateDocument/utf8") return Answer(dom->CreateDocument(ctx, other.c_str(), o));
        if (m == "ExtractDocument") return Answer(dom->ExtractDocument(ctx, Open("OFD", Other()), o));
        if (m == "SplitDocument") return Answer(dom->SplitDocument(ctx, ctx->GetDocument(), o));
        if (m == "Close") return Answer(dom->Close(ctx));
        if (m == "Save") return Answer(dom->Save(ctx, o));
        if (m == "SaveAs/wide") return Answer(dom->SaveAs(ctx, wother.c_str(), o));
        if (m == "SaveAs/utf8") return Answer(dom->SaveAs(ctx, other.c_str(), o));
        if (m == "SaveToFile/wide") return Answer(dom->SaveToFile(ctx, wother.c_str(), o));
        if (m == "SaveToFile/utf8") return Answer(dom->SaveToFile(ctx, other.c_str(), o));
        if (m == "SaveToStream") {
            std::unique_ptr<ICA_StreamWriter> writer(CreateMemoryStreamWriter());
            return Answer(dom->SaveToStream(ctx, writer.get(), o));
        }
        if (m == "GetMetadata") return Answer(dom->GetMetadata(ctx, o));
        if (m == "GetPageInfo") return Answer(dom->GetPageInfo(ctx, 0, o));
        if (m == "ConvertToSearchableDoc") return Answer(dom->ConvertToSearchableDoc(ctx, o));
        if (m == "PtVector") return Answer(dom->PtVector(ctx, o));
        if (m == "Desensitization") return Answer(dom->Desensitization(ctx, o));
        if (m == "Encrypt/3") return Answer(dom->Encrypt(ctx, IG_SecType_None, IG_SecAlg_None, "key", o));
        if (m == "EncryptToFile") return Answer(dom->EncryptToFile(ctx, outPath, IG_SecType_None, IG_SecAlg_None, "k", o));
        if (m == "Decrypt") return Answer(dom->Decrypt(ctx, "key", o));
        if (m == "DecryptToFile") return Answer(dom->DecryptToFile(ctx, outPath, o));
        if (m == "GetAbstract") return Answer(dom->GetAbstract(ctx, IG_SecType_None));
        if (m == "GetRandKey") return Answer(dom->GetRandKey(ctx));
        if (m == "QuerySecurity") return Answer(dom->QuerySecurity(ctx, 1, 2, 3));
        if (m == "GetDocSecAttribute/stream") {
            std::unique_ptr<ICA_StreamReader> reader(
                CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(buffer), sizeof buffer, false));
            m_options = Opt("{\"DocType\":\"OFD\"}");
            return Answer(dom->GetDocSecAttribute(ctx, reader.get(), m_options));
        }
        if (m == "GetDocSecAttribute/path") return Answer(dom->GetDocSecAttribute(ctx, "a/b.ofd", o));
        if (m == "DocTextractor") return Answer(dom->DocTextractor(ctx, o));
        if (m == "EnhanceImage") return Answer(dom->EnhanceImage(ctx, o));
        if (m == "ProcessFile") return Answer(dom->ProcessFile(ctx, "a.ofd", "b.ofd", IG_SecType_None, 1, "k"));
        if (m == "GetEncDocCertInfo") {
            ZRSharedPtr<ZRJson> info;
            const bool ok = dom->GetEncDocCertInfo(ctx, "a.ofd", info);
            return ok ? Answer(info) : "false";
        }
        if (m == "OptimizeToFile") return Answer(dom->OptimizeToFile(ctx, "a.ofd", "b.ofd", o));
        if (m == "SplitPage") return Answer(dom->SplitPage(ctx, "a.ofd", "pages"));
        if (m == "AddEdition") return Answer(dom->AddEdition(ctx, o));
        if (m == "AddEditionByMode") return Answer(dom->AddEditionByMode(ctx, o));
        if (m == "Encrypt/1") return Answer(ProxyOnly::Encrypt(dom, ctx, IG_SecType_None, o));
        if (m == "GetSecExtendProperty") return Answer(ProxyOnly::GetSecExtendProperty(dom, ctx, IG_SecType_None));
        if (m == "GetSecProperty") return Answer(ProxyOnly::GetSecProperty(dom, ctx, IG_SecType_None));
        if (m == "GetDecryptSeed") return Answer(ProxyOnly::GetDecryptSeed(dom, ctx, IG_SecType_None));
        if (m == "GetFileType") return Answer(ProxyOnly::GetFileType(dom, ctx));
        if (m == "GetDecryptMode") return Answer(ProxyOnly::GetDecryptMode(dom, ctx));
        ADD_FAILURE() << "no such method " << m;
        return "";
    }

    Options m_options = Opt("{\"Key\":\"value\"}");
};

class EverySlotTest : public SlotRunner, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(EverySlotTest, ReachesTheOperationOfItsName) {
    const SlotCase& c = GetParam();
    if (c.doc == Doc::Ofd) Open("OFD");
    const std::string answer = Run(c.method);
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u) << c.method << ": " << ctx->GetErrorMessage();
    EXPECT_EQ(calls[0].position, c.position);
    EXPECT_EQ(calls[0].name, c.operation);
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
    EXPECT_EQ(answer, c.answer);
    ExpectArgs(c.args, calls[0].args);
    // The operations the proxy reaches itself get the host's options object.
    const Operation* op = OperationAt(c.position);
    ASSERT_NE(op, nullptr);
    EXPECT_STREQ(op->name, c.operation);
    const bool direct = c.position == 8 || c.position >= 14;
    const bool takesOptions = std::string(op->params).find("Options options") != std::string::npos;
    if (direct && takesOptions) {
        EXPECT_EQ(calls[0].options, m_options.get());
    }
}

const char kOpt[] = "{\"Key\":\"value\"}";

// Every slot the proxy reaches, by the public method that reaches it.
const SlotCase kSlotCases[] = {
    {"OpenFromFile/wide", Doc::None, 2, "OpenPackage", "document", {"*", "*"}},
    {"OpenFromFile/utf8", Doc::None, 2, "OpenPackage", "document", {"*", "*"}},
    {"OpenFromBuffer", Doc::None, 3, "OpenPackageFromStream", "document", {"<ptr>", "*"}},
    {"OpenFromStream", Doc::None, 3, "OpenPackageFromStream", "document", {"<ptr>", "*"}},
    {"OpenFromNetStream", Doc::None, 4, "OpenPackageFromNetStream", "document", {"<ptr>", "*"}},
    {"CreateDocument/target", Doc::None, 5, "CreatePackage", "document", {"<ptr>", "*"}},
    {"CreateDocument/wide", Doc::None, 6, "CreatePackageAtPath", "document", {"*", "*"}},
    {"CreateDocument/utf8", Doc::None, 6, "CreatePackageAtPath", "document", {"*", "*"}},
    {"ExtractDocument", Doc::None, 7, "ExtractDocument", "null", {"<ptr>", "*"}},
    {"SplitDocument", Doc::Ofd, 8, "SplitDocument", "true", {"<ptr>", kOpt}},
    {"Close", Doc::Ofd, 9, "Close", "true", {}},
    {"Save", Doc::Ofd, 10, "Save", "true", {"*"}},
    {"SaveAs/wide", Doc::Ofd, 11, "SaveAs", "true", {"*", "*"}},
    {"SaveAs/utf8", Doc::Ofd, 11, "SaveAs", "true", {"*", "*"}},
    {"SaveToFile/wide", Doc::Ofd, 12, "SaveToFile", "true", {"*", "*"}},
    {"SaveToFile/utf8", Doc::Ofd, 12, "SaveToFile", "true", {"*", "*"}},
    {"SaveToStream", Doc::Ofd, 13, "SaveToStream", "true", {"<ptr>", "*"}},
    {"GetMetadata", Doc::Ofd, 14, "GetMetadata", "GetMetadata", {kOpt}},
    {"GetPageInfo", Doc::Ofd, 15, "GetPageInfo", "GetPageInfo", {"0", kOpt}},
    {"ConvertToSearchableDoc", Doc::Ofd, 16, "ConvertToSearchableDoc", "true", {kOpt}},
    {"PtVector", Doc::Ofd, 17, "PtVector", "true", {kOpt}},
    {"Encrypt/3", Doc::Ofd, 18, "Encrypt", "true", {"0", "0", "key", kOpt}},
    {"Encrypt/1", Doc::Ofd, 19, "Encrypt", "true", {"0", kOpt}},
    {"DecryptToFile", Doc::Ofd, 20, "DecryptToFile", "true", {"*", kOpt}},
    {"Desensitization", Doc::Ofd, 21, "Desensitization", "true", {kOpt}},
    {"EncryptToFile", Doc::Ofd, 22, "EncryptToFile", "true", {"*", "0", "0", "k", kOpt}},
    {"Decrypt", Doc::Ofd, 23, "Decrypt", "true", {"key", kOpt}},
    {"GetAbstract", Doc::None, 24, "GetAbstract", "GetAbstract", {"0"}},
    {"GetRandKey", Doc::None, 25, "GetRandKey", "GetRandKey", {}},
    {"GetSecExtendProperty", Doc::None, 26, "GetSecExtendProperty", "GetSecExtendProperty", {"0"}},
    {"GetSecProperty", Doc::None, 27, "GetSecProperty", "GetSecProperty", {"0"}},
    {"GetDecryptSeed", Doc::None, 28, "GetDecryptSeed", "GetDecryptSeed", {"0"}},
    {"GetFileType", Doc::None, 29, "GetFileType", "29", {}},
    {"GetDecryptMode", Doc::None, 30, "GetDecryptMode", "30", {}},
    {"QuerySecurity", Doc::None, 32, "QuerySecurity", "32", {"1", "2", "3"}},
    {"GetDocSecAttribute/stream", Doc::None, 33, "GetDocSecAttribute", "true", {"<ptr>", "{\"DocType\":\"OFD\"}"}},
    {"GetDocSecAttribute/path", Doc::None, 34, "GetDocSecAttribute", "true", {"a/b.ofd", kOpt}},
    {"DocTextractor", Doc::Ofd, 35, "DocTextractor", "DocTextractor", {kOpt}},
    {"EnhanceImage", Doc::Ofd, 36, "EnhanceImage", "true", {kOpt}},
    {"GetEncDocCertInfo", Doc::None, 37, "GetEncDocCertInfo", "GetEncDocCertInfo", {"a.ofd", "null"}},
    {"OptimizeToFile", Doc::None, 38, "OptimizeToFile", "true", {"a.ofd", "b.ofd", kOpt}},
    {"ProcessFile", Doc::None, 39, "ProcessFile", "true", {"a.ofd", "b.ofd", "0", "1", "k"}},
    {"SplitPage", Doc::None, 40, "SplitPage", "true", {"a.ofd", "pages"}},
    {"AddEdition", Doc::None, 41, "AddEdition", "true", {kOpt}},
    {"AddEditionByMode", Doc::None, 42, "AddEditionByMode", "true", {kOpt}},
};

INSTANTIATE_TEST_SUITE_P(
    Slots, EverySlotTest, ::testing::ValuesIn(kSlotCases),
    [](const ::testing::TestParamInfo<SlotCase>& info) {
        std::string name = info.param.method;
        for (char& ch : name)
            if (ch == '/') ch = '_';
        return name;
    });

// A new operation of the list needs its row in the table above; only the
// secret provider's NeedDecryptSeed is reached by no proxy method.
TEST(DomOperationList, EveryOperationHasItsRowInTheSlotTable) {
    for (const Operation& op : kOperations) {
        bool found = false;
        for (const SlotCase& c : kSlotCases) found = found || c.position == op.slot;
        EXPECT_TRUE(found || op.slot == 31) << "slot " << op.slot << " " << op.name;
    }
    EXPECT_EQ(kOperations[0].slot, 2);
    EXPECT_EQ(sizeof kOperations / sizeof *kOperations, 41u);
}

// ---- quiet methods: no trace line, the earlier error stays, the call goes through

struct QuietCase {
    const char* method;
    Doc doc;
};

TEST_F(SlotRunner, QuietMethodsWriteNoTraceAndKeepTheError) {
    const QuietCase cases[] = {
        {"GetRandKey", Doc::None},        {"QuerySecurity", Doc::None},
        {"GetDocSecAttribute/stream", Doc::None}, {"GetDocSecAttribute/path", Doc::None},
        {"EnhanceImage", Doc::Ofd},       {"ProcessFile", Doc::None},
        {"GetEncDocCertInfo", Doc::None}, {"OptimizeToFile", Doc::None},
        {"SplitPage", Doc::None},         {"GetSecExtendProperty", Doc::None},
        {"GetSecProperty", Doc::None},    {"GetDecryptSeed", Doc::None},
        {"GetFileType", Doc::None},       {"GetDecryptMode", Doc::None},
    };
    for (const QuietCase& c : cases) {
        SCOPED_TRACE(c.method);
        if (c.doc == Doc::Ofd && !ctx->GetDocument()) Open("OFD");
        RecordEarlierError(ctx);
        m_log.Clear();
        Run(c.method);
        EXPECT_EQ(ProxyTraceLines(), 0);
        ExpectEarlierErrorKept(ctx);
        EXPECT_EQ(probe->TakeCalls().size(), 1u);
    }
}

TEST_F(DomProxyTest, QuietMethodsStillRecordARefusal) {
    probe->Dom(ZRDocType_OFD)->SetSupportMethod(M::kGetRandKey, false);
    RecordEarlierError(ctx);
    EXPECT_STREQ(dom->GetRandKey(ctx).c_str(), "");
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("GETRANDKEY", "OFD").c_str());
    EXPECT_EQ(ProxyTraceLines(), 0);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, QuietMethodWithoutContextGivesTheEmptyResult) {
    EXPECT_EQ(ProxyOnly::GetFileType(dom, nullptr), 0);
    EXPECT_TRUE(ProxyOnly::GetSecProperty(dom, nullptr, IG_SecType_None).isNull());
    EXPECT_EQ(ProxyTraceLines(), 0);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

// ---- deviations of single methods

TEST_F(DomProxyTest, IsSupportMethodAnswersTheRegistry) {
    EXPECT_TRUE(dom->IsSupportMethod(ZRDocType_OFD, M::kGetMetadata));
    EXPECT_FALSE(dom->IsSupportMethod(ZRDocType_CEBX, M::kGetMetadata)) << "nothing registered for CEBX";
    EXPECT_FALSE(dom->IsSupportMethod(ZRDocType_OFD, ZRMethodNone));
    EXPECT_FALSE(dom->IsSupportMethod(ZRDocType_Unknown, M::kGetMetadata));
    EXPECT_FALSE(dom->IsSupportMethod(static_cast<ZRDocType>(21), M::kGetMetadata));
    probe->Dom(ZRDocType_OFD)->SetSupportMethod(M::kGetMetadata, false);
    EXPECT_FALSE(dom->IsSupportMethod(ZRDocType_OFD, M::kGetMetadata));
}

TEST_F(DomProxyTest, IsSupportMethodIsTrueForPageInformationWithoutAsking) {
    probe->Dom(ZRDocType_OFD)->SetSupportMethod(M::kGetPageInfo, false);
    EXPECT_TRUE(dom->IsSupportMethod(ZRDocType_OFD, M::kGetPageInfo));
    EXPECT_TRUE(dom->IsSupportMethod(ZRDocType_CEBX, M::kGetPageInfo));
    EXPECT_TRUE(dom->IsSupportMethod(ZRDocType_Unknown, M::kGetPageInfo));
    // The call itself still tests the flag.
    Open("OFD");
    EXPECT_TRUE(dom->GetPageInfo(ctx, 0, Options()).isNull());
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("GETPAGEINFO", "OFD").c_str());
}

TEST_F(DomProxyTest, SaveOnAnEmptyContextIsRefusedByTheProxy) {
    EXPECT_FALSE(dom->Save(ctx, Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_DOCUMENT_NOT_OPEN);
    EXPECT_STREQ(ctx->GetErrorMessage(), "Document not open");
    EXPECT_EQ(ctx->NextMessage(), nullptr) << "the context's own refusal is not reached";
    EXPECT_FALSE(m_log.HasText("ZRApiContext_Impl::Save"));
}

TEST_F(DomProxyTest, CloseOnAnEmptyContextKeepsTheEarlierError) {
    RecordEarlierError(ctx);
    m_log.Clear();
    EXPECT_FALSE(dom->Close(ctx));
    ExpectEarlierErrorKept(ctx);
    EXPECT_EQ(m_log.Count(Level::Trace, "ZRApiDom_Proxy::Close"), 1);
    EXPECT_FALSE(dom->Close(nullptr));
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, SaveWaitsForTheDocumentsSaveLock) {
    IG_Document* d = Open("OFD");
    std::atomic<bool> released{false};
    std::atomic<bool> sawReleased{false};
    probe->SetHook([&](const ProbeCall& call) {
        if (call.name == "Save") sawReleased = released.load();
    });
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        d->GetMutexSave()->Lock();
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        released = true;
        d->GetMutexSave()->Unlock();
    });
    while (!locked) std::this_thread::yield();
    EXPECT_TRUE(dom->Save(ctx, Options()));
    holder.join();
    probe->SetHook(nullptr);
    EXPECT_TRUE(sawReleased) << "the plugin's save ran while another thread held the save lock";
    // The proxy gives the lock back: another thread can take it at once.
    std::thread after([&] {
        EXPECT_TRUE(d->GetMutexSave() != nullptr);
        d->GetMutexSave()->Lock();
        d->GetMutexSave()->Unlock();
    });
    after.join();
}

TEST_F(DomProxyTest, APluginExceptionDoesNotLeaveTheProxy) {
    IG_Document* d = Open("OFD");
    probe->SetHook([](const ProbeCall& call) {
        if (call.name == "PtVector" || call.name == "Save") throw std::runtime_error("plugin failure");
    });
    m_log.Clear();
    EXPECT_FALSE(dom->PtVector(ctx, Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_EXCEPTION);
    EXPECT_STREQ(ctx->GetErrorMessage(), "ZRApiDom_Proxy::PtVector: the call ended with an exception (plugin failure)");
    EXPECT_TRUE(m_log.Has(Level::Error, "errcode: 33554433, errormsg: ZRApiDom_Proxy::PtVector: the call ended with "
                                        "an exception (plugin failure)"));
    EXPECT_FALSE(dom->Save(ctx, Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_EXCEPTION);
    probe->SetHook(nullptr);
    // The save lock was given back on the way out.
    std::thread other([&] {
        d->GetMutexSave()->Lock();
        d->GetMutexSave()->Unlock();
    });
    other.join();
}

TEST_F(DomProxyTest, SaveOnATypeNotServedRecordsNothing) {
    Open("CEB");
    RecordEarlierError(ctx);
    EXPECT_FALSE(dom->Save(ctx, Options()));
    ExpectCleared(ctx);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, TypesServed) {
    Open("OPG");
    EXPECT_EQ(Answer(dom->GetMetadata(ctx, Options())), "GetMetadata");
    EXPECT_EQ(probe->TakeCalls().size(), 1u);
    dom->Close(ctx);
    Open("PDF");
    EXPECT_FALSE(dom->PtVector(ctx, Options()));
    ExpectCleared(ctx);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, CreateDocumentFromTheOptionAlone) {
    EXPECT_NE(dom->CreateDocument(ctx, static_cast<void*>(nullptr), Options()), nullptr);
    std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "CreatePackage");
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD) << "no \"DocType\" counts as OFD";
    dom->Close(ctx);
    probe->TakeCalls();

    // No support flag is tested.
    probe->Dom(ZRDocType_PDF)->SetSupportMethod(M::kCreateDocumentStream, false);
    EXPECT_NE(dom->CreateDocument(ctx, static_cast<void*>(nullptr), Opt("{\"DocType\":\"PDF\"}")), nullptr);
    calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].docType, ZRDocType_PDF);
    dom->Close(ctx);
    probe->TakeCalls();

    RecordEarlierError(ctx);
    EXPECT_EQ(dom->CreateDocument(ctx, static_cast<void*>(nullptr), Opt("{\"DocType\":\"CEB\"}")), nullptr);
    ExpectCleared(ctx);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, CreateDocumentAtAPathTakesTheExtension) {
    const std::string pdf = m_host->Path("new.pdf");
    EXPECT_NE(dom->CreateDocument(ctx, pdf.c_str(), Options()), nullptr);
    std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].docType, ZRDocType_PDF);
    dom->Close(ctx);
    probe->TakeCalls();

    const std::string unknown = m_host->Path("new.xyz");
    EXPECT_EQ(dom->CreateDocument(ctx, unknown.c_str(), Options()), nullptr);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("CREATEDOCUMENT_FILE", "Unknown").c_str());

    // The option wins over the extension; the file's content is not looked at.
    EXPECT_NE(dom->CreateDocument(ctx, unknown.c_str(), Opt("{\"DocType\":\"OFD\"}")), nullptr);
    calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].docType, ZRDocType_OFD);
}

TEST_F(DomProxyTest, DocumentFromTheArgument) {
    RecordEarlierError(ctx);
    EXPECT_EQ(dom->ExtractDocument(ctx, nullptr, Options()), nullptr);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_DOCUMENT_NOT_OPEN);
    EXPECT_STREQ(ctx->GetErrorMessage(), "Document not open");
    EXPECT_FALSE(dom->SplitDocument(ctx, nullptr, Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_DOCUMENT_NOT_OPEN);

    // The argument's type decides, not the context's document.
    IG_Document* pdf = Open("PDF", Other());
    Open("OFD");
    EXPECT_TRUE(dom->SplitDocument(ctx, pdf, Options()));
    const std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].docType, ZRDocType_PDF);
}

TEST_F(DomProxyTest, FixedTypeMethodsAskTheOfdInterface) {
    // No document.
    EXPECT_STREQ(dom->GetRandKey(ctx).c_str(), "GetRandKey");
    // A PDF document does not change the interface.
    Open("PDF");
    EXPECT_TRUE(dom->AddEdition(ctx, Options()));
    EXPECT_TRUE(dom->Decrypt(ctx, "key", Options()));
    for (const ProbeCall& call : probe->TakeCalls()) EXPECT_EQ(call.docType, ZRDocType_OFD) << call.name;

    // Without an OFD interface the message names OFD.
    ASSERT_EQ(m_host->dev()->UnregisterInterface(probe->Dom(ZRDocType_OFD)), ZR_OK);
    EXPECT_FALSE(dom->AddEditionByMode(ctx, Options()));
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("ADDEDITIONBYMODE", "OFD").c_str());
    const ZRSharedPtr<ZRJson> property = ProxyOnly::GetSecProperty(dom, ctx, IG_SecType_None);
    EXPECT_TRUE(property.isNull());
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("GETSECPROPERTY", "OFD").c_str());
}

TEST_F(DomProxyTest, DecryptNeedsAnOpenDocument) {
    EXPECT_FALSE(dom->Decrypt(ctx, "key", Options()));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_DOCUMENT_NOT_OPEN);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, TypesFromFilesAndStreams) {
    // Extension, no option.
    EXPECT_TRUE(dom->GetDocSecAttribute(ctx, "x/file.pdf", Options()));
    EXPECT_TRUE(dom->OptimizeToFile(ctx, "x/file.pdf", "x/out.pdf", Options()));
    // The option first.
    EXPECT_TRUE(dom->GetDocSecAttribute(ctx, "x/file.xyz", Opt("{\"DocType\":\"PDF\"}")));
    // GetEncDocCertInfo reads only the extension.
    ZRSharedPtr<ZRJson> info;
    EXPECT_TRUE(dom->GetEncDocCertInfo(ctx, "x/file.pdf", info));
    for (const ProbeCall& call : probe->TakeCalls()) EXPECT_EQ(call.docType, ZRDocType_PDF) << call.name;

    // An unresolved type fails the look-up naming Unknown.
    EXPECT_FALSE(dom->GetDocSecAttribute(ctx, "x/file.xyz", Options()));
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("GETDOCSECATTRIBUTE", "Unknown").c_str());
    EXPECT_FALSE(dom->GetEncDocCertInfo(ctx, "x/file", info));
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("GETENCDOCCERTINFO", "Unknown").c_str());

    // A stream is typed by its content when the option says nothing.
    const std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n";
    std::unique_ptr<ICA_StreamReader> reader(
        CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size(), false));
    EXPECT_TRUE(dom->GetDocSecAttribute(ctx, reader.get(), Options()));
    std::vector<ProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].docType, ZRDocType_PDF);
    // A served type only: CEB by option is turned away without a word.
    RecordEarlierError(ctx);
    EXPECT_FALSE(dom->GetDocSecAttribute(ctx, reader.get(), Opt("{\"DocType\":\"CEB\"}")));
    ExpectEarlierErrorKept(ctx);
    EXPECT_TRUE(probe->TakeCalls().empty());
}

TEST_F(DomProxyTest, DocTextractorWithoutInterfaceRecordsNothing) {
    Open("CEB");
    ASSERT_EQ(m_host->dev()->UnregisterInterface(probe->Dom(ZRDocType_CEB)), ZR_OK);
    RecordEarlierError(ctx);
    EXPECT_TRUE(dom->DocTextractor(ctx, Options()).isNull());
    ExpectCleared(ctx);
    // With the interface but without the flag it records the refusal.
    dom->Close(ctx);
    Open("OFD");
    probe->Dom(ZRDocType_OFD)->SetSupportMethod(M::kDocTextractor, false);
    EXPECT_TRUE(dom->DocTextractor(ctx, Options()).isNull());
    EXPECT_STREQ(ctx->GetErrorMessage(), NotSupported("", "OFD").c_str());
}

TEST_F(DomProxyTest, OpenGoesToTheContextWithoutChecks) {
    RecordEarlierError(ctx);
    m_log.Clear();
    const std::string file = m_host->File("doc.ofd");
    EXPECT_NE(dom->OpenFromFile(ctx, file.c_str(), Options()), nullptr);
    EXPECT_EQ(m_log.Count(Level::Trace, "ZRApiDom_Proxy::OpenFromFile"), 1);
    ExpectCleared(ctx);
    EXPECT_EQ(dom->OpenFromFile(nullptr, file.c_str(), Options()), nullptr);
    // A second document is the context's refusal.
    EXPECT_EQ(dom->OpenFromFile(ctx, file.c_str(), Options()), nullptr);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_DOCUMENT_EXISTS);
}

// Threads on their own contexts see only their own outcomes.
TEST_F(DomProxyTest, ConcurrentCallsKeepTheirOwnRecords) {
    probe->SetRecording(false);
    const int kThreads = 8;
    std::vector<IZRApiContext*> contexts;
    for (int t = 0; t < kThreads; ++t) {
        contexts.push_back(m_host->api->NewContext(t));
        if (t % 2 == 0) Open("OFD", contexts.back());
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            IZRApiContext* c = contexts[t];
            for (int k = 0; k < 300; ++k) {
                const bool forwarded = dom->ConvertToSearchableDoc(c, Options());
                const ZRErrorCode code = c->GetErrorCode();
                if (t % 2 == 0 ? (!forwarded || code != ZR_OK) : (forwarded || code != ZR_E_DOCUMENT_NOT_OPEN))
                    ++wrong;
                // The same context from a second call on another interface.
                if (dom->GetRandKey(c).IsEmpty()) ++wrong;
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    for (IZRApiContext* c : contexts) {
        if (c->GetDocument()) dom->Close(c);
        m_host->api->DestroyContext(c);
    }
}

TEST(DomProxyRoot, GetDomIsNullBeforeInitAndTheProxyAfter) {
    RecordingLogger log;
    IZRApi* api = ZRApi_Create(&log);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->GetDom(), nullptr);
    ZRApi_Destroy(api);

    ProbeHost host(&log);
    ASSERT_NE(host.dom, nullptr);
    EXPECT_EQ(host.api->GetDom(), host.dom);
}

}  // namespace
