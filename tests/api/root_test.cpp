// The root object: creation, Init and its result, core components, setters,
// teardown order and the special-font package check.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "sealkit/sealkit.h"
#include "zrbase/CCA_Dib.h"
#include "zrofdapi/IG_PointSelector.h"
#include "zrofdapi/IZRApiConfig.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/OecPluginRegistry.h"

using namespace zrtest;

namespace {

// Counts its own deletions.
struct CountedHost : ZRHostObject {
    explicit CountedHost(int* deleted) : m_deleted(deleted) {}
    ~CountedHost() override { ++*m_deleted; }
    int* m_deleted;
};

struct CountedSelector : IG_PointSelector {
    explicit CountedSelector(int* deleted) : m_deleted(deleted) {}
    ~CountedSelector() override { ++*m_deleted; }
    bool IsPointOnPath(CCA_GPoint, float, CCA_Path*, float, bool, CA_FillMode) override { return true; }
    int* m_deleted;
};

// What the device creator was last asked for, and how often it was called.
struct DeviceRequest {
    int width = 0, height = 0;
    CA_DibFormat format = CA_DibFormat_Invalid;
    unsigned flags = 0;
    void* userData = nullptr;
    int calls = 0;
};
DeviceRequest g_request;

// A device creator that records its request and answers the user data as the device.
ICA_Device* RecordingCreator(int width, int height, CA_DibFormat format, unsigned flags, void* userData) {
    g_request = DeviceRequest{width, height, format, flags, userData, g_request.calls + 1};
    return reinterpret_cast<ICA_Device*>(userData);
}

void ExpectRequest(int width, int height, CA_DibFormat format, unsigned flags, void* userData) {
    EXPECT_EQ(g_request.width, width);
    EXPECT_EQ(g_request.height, height);
    EXPECT_EQ(g_request.format, format);
    EXPECT_EQ(g_request.flags, flags);
    EXPECT_EQ(g_request.userData, userData);
}

std::string Hex(const CCA_String& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int k = 0; k < bytes.GetLength(); ++k) {
        const unsigned char c = static_cast<unsigned char>(bytes[k]);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The member names of an object, sorted.
std::vector<std::string> Keys(const ZRJson* object) {
    std::vector<std::string> out;
    for (int k = 0; object && k < object->MemberCount(); ++k) out.push_back(object->MemberName(k));
    std::sort(out.begin(), out.end());
    return out;
}

typedef std::vector<std::string> Names;

}  // namespace

TEST(RootCreate, NullLoggerGivesNull) { EXPECT_EQ(ZRApi_Create(nullptr), nullptr); }

TEST(RootCreate, DestroyNullsTheCallersPointer) {
    RecordingLogger log;
    IZRApi* api = ZRApi_Create(&log);
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->GetLogger(), &log);
    ZRApi_Destroy(api);
    EXPECT_EQ(api, nullptr);
    ZRApi_Destroy(api);  // a null pointer is left alone
    EXPECT_TRUE(log.Has(Level::Trace, "ZRApi_Impl::ZRApi_Impl"));
    EXPECT_TRUE(log.Has(Level::Trace, "ZRApi_Impl::~ZRApi_Impl"));
}

TEST(RootCreate, LastLoggerWins) {
    RecordingLogger first, second;
    IZRApi* a = ZRApi_Create(&first);
    IZRApi* b = ZRApi_Create(&second);
    EXPECT_EQ(a->GetLogger(), &second);
    ZRApi_Destroy(b);
    ZRApi_Destroy(a);
    EXPECT_TRUE(second.Has(Level::Trace, "ZRApi_Impl::~ZRApi_Impl"));
}

TEST_F(ApiTest, Version) {
    EXPECT_STREQ(m_api->GetVersion(nullptr, nullptr), "5.11.25.0303.2052");
    int major = 0, minor = 0;
    EXPECT_STREQ(m_api->GetVersion(&major, nullptr), "5.11.25.0303.2052");
    EXPECT_EQ(major, 5);
    EXPECT_STREQ(m_api->GetVersion(&major, &minor), "5.11.25.0303.2052");
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 11);
}

TEST_F(ApiTest, BeforeInit) {
    EXPECT_STREQ(m_api->GetAPIDirPath(), "");
    EXPECT_STREQ(m_api->GetPluginDir(), "");
    EXPECT_EQ(m_api->GetDom(), nullptr);
    EXPECT_EQ(m_api->GetX2Y(), nullptr);
    EXPECT_EQ(m_api->GetStandardCheck(), nullptr);
    EXPECT_NE(m_api->GetDQTHandle(), nullptr);  // made with the root object
    EXPECT_NE(m_api->GetConfig(), nullptr);
    EXPECT_NE(dev()->GetPointSelector(), nullptr);
    EXPECT_NE(dev()->GetOecPluginRegistry(), nullptr);
    EXPECT_EQ(m_api->CheckWMFontPackage(), 255);
}

// ---- Init with the library's own folder (the real core components lie there)

TEST_F(ApiTest, InitWithNullParamUsesTheLibraryFolder) {
    ZRSharedPtr<ZRJson> r = m_api->Init(ZRSharedPtr<ZRJson>());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    EXPECT_EQ(Keys(r.get()), (Names{"ErrorCode", "Plugins", "WarnMessage"}));
    ASSERT_NE(r->GetArray("WarnMessage"), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Empty init param"));

    const std::string apiDir = RealPath(LibDir()) + "/";
    EXPECT_EQ(m_api->GetAPIDirPath(), apiDir);
    EXPECT_EQ(m_api->GetPluginDir(), apiDir + "plugins");
    EXPECT_TRUE(m_log.Has(Level::Info, "API path(" + apiDir + ")"));
    EXPECT_TRUE(m_log.Has(Level::Info, "PluginDir is empty, will use default"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Init api component ofdcore success, Version: 5.11.25"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Init api component pdfcore success, Version: 5.11.25"));
    EXPECT_TRUE(m_log.Has(Level::Trace, "Init api component ofdcore"));
    EXPECT_EQ(m_api->GetConfig()->GetString("OecDir"), CCA_String((apiDir + "plugins").c_str()));
}

TEST_F(ApiTest, InitWithANonObjectParamIsTreatedAsEmpty) {
    ZRSharedPtr<ZRJson> r = m_api->Init(ParseJson("[\"/nowhere\"]"));
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    EXPECT_TRUE(m_log.Has(Level::Warning, "Empty init param"));
    EXPECT_EQ(m_api->GetAPIDirPath(), RealPath(LibDir()) + "/");
}

TEST_F(ApiTest, SecondInitReturnsTheFirstResult) {
    ZRSharedPtr<ZRJson> first = m_api->Init(ZRSharedPtr<ZRJson>());
    const std::string pluginDir = m_api->GetPluginDir();
    m_log.Clear();
    ZRSharedPtr<ZRJson> second = InitIn("/somewhere/else", "{\"PluginDir\": \"/x\"}");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetUInt("ErrorCode"), 0x1000001u);
    second->SetUInt("ErrorCode", first->GetUInt("ErrorCode"));
    EXPECT_TRUE(second->Equals(*first)) << second->ToString().c_str() << " vs " << first->ToString().c_str();
    EXPECT_TRUE(m_log.Has(Level::Warning, "API already init"));
    EXPECT_FALSE(m_log.HasText("Init api component ofdcore"));
    EXPECT_EQ(m_api->GetPluginDir(), pluginDir);
}

TEST_F(ApiTest, InterfaceTypeNames) {
    EXPECT_STREQ(m_api->GetInterfaceTypeName(1), "Unknown");  // filled by Init
    m_api->Init(ZRSharedPtr<ZRJson>());
    const char* names[] = {"Unknown", "DOM", "FORM", "RENDER", "ANNOT", "INVOICE", "SIGN",
                           "OES", "OCR", "CONVERT", "OEC", "OFFICIAL", "DATAEXTRACTION", "STANDARDCHECK"};
    for (int t = 0; t < 14; ++t) EXPECT_STREQ(m_api->GetInterfaceTypeName(static_cast<unsigned char>(t)), names[t]);
    EXPECT_STREQ(m_api->GetInterfaceTypeName(14), "Unknown");
    EXPECT_STREQ(m_api->GetInterfaceTypeName(255), "Unknown");
    EXPECT_STREQ(m_api->GetDocTypeName(ZRDocType_OFD), "OFD");
    EXPECT_EQ(m_api->GetSupportedConversions()->ToString(), CCA_String("{}"));
}

// ---- Init in a private API folder

class InitTest : public ApiTest {
protected:
    ApiFolder m_folder;
};

TEST_F(InitTest, PluginDirForms) {
    struct Case {
        const char* name;
        std::string extra;      // further members of the init object
        std::string pluginDir;  // expected, "" for the default
    };
    const std::string given = m_folder.path("given");
    const Case cases[] = {
        {"absent", "{}", ""},
        {"empty string", "{\"PluginDir\": \"\"}", ""},
        {"string", "{\"PluginDir\": \"" + given + "\"}", given},
        {"array with an empty first entry", "{\"PluginDir\": [\"\", 5, \"" + given + "\", \"/other\"]}", given},
        {"empty array", "{\"PluginDir\": []}", ""},
        {"number", "{\"PluginDir\": 42}", ""},
        {"object", "{\"PluginDir\": {\"a\": \"/b\"}}", ""},
        {"backslashes", "{\"PluginDir\": \"C:\\\\plugins\\\\here\"}", "C:/plugins/here"},
    };
    m_folder.AddCores();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Destroy();
        m_log.Clear();
        m_api = ZRApi_Create(&m_log);
        ZRSharedPtr<ZRJson> r = InitIn(m_folder.path(), c.extra);
        EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
        EXPECT_EQ(Keys(r.get()), (Names{"ErrorCode", "Plugins", "WarnMessage"}));
        const std::string expected = c.pluginDir.empty() ? m_folder.path() + "/plugins" : c.pluginDir;
        EXPECT_EQ(m_api->GetPluginDir(), expected);
        EXPECT_EQ(m_log.Has(Level::Info, "PluginDir is empty, will use default"), c.pluginDir.empty());
        EXPECT_EQ(m_api->GetConfig()->GetString("OecDir"), CCA_String(expected.c_str()));
    }
}

TEST_F(InitTest, ApiDirGetsSlashesAndATrailingSlash) {
    m_folder.AddCores();
    std::string dir = m_folder.path();
    for (char& ch : dir)
        if (ch == '/') ch = '\\';
    ZRSharedPtr<ZRJson> r = InitIn(dir);
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    EXPECT_EQ(m_api->GetAPIDirPath(), m_folder.path() + "/");
}

TEST_F(InitTest, RelativeApiDirIsMadeAbsolute) {
    m_folder.AddCores();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string folder = m_folder.path();
    const size_t slash = folder.rfind('/');
    ASSERT_EQ(chdir(folder.substr(0, slash).c_str()), 0);
    ZRSharedPtr<ZRJson> r = InitIn(folder.substr(slash + 1));
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    EXPECT_EQ(RealPath(m_api->GetAPIDirPath()) + "/", RealPath(folder) + "/");
    EXPECT_EQ(m_api->GetAPIDirPath()[0], '/');
}

TEST_F(InitTest, RelativeApiDirWithoutACurrentDirectoryLoadsNothing) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string gone = m_folder.path("gone");
    MakeDirs(gone);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);  // the current directory is unknown now
    ZRSharedPtr<ZRJson> r = InitIn("lib");
    ASSERT_EQ(chdir(cwd), 0);
    // Not taken from the root folder: the folder stays relative and nothing loads from it.
    EXPECT_STREQ(m_api->GetAPIDirPath(), "lib/");
    EXPECT_EQ(r->GetUInt("ErrorCode"), 0x2000008u);
    EXPECT_STREQ(r->GetString("ErrorMessage"), "Load pdfcore fail. Library folder cannot be resolved");
}

TEST_F(InitTest, OecDirFromTheParam) {
    m_folder.AddCores();
    InitIn(m_folder.path(), "{\"OecDir\": \"/oec/here\"}");
    EXPECT_EQ(m_api->GetConfig()->GetString("OecDir"), CCA_String("/oec/here"));
}

TEST_F(InitTest, NoCoreComponent) {
    ZRSharedPtr<ZRJson> r = InitIn(m_folder.path(), "{\"PluginDir\": \"" + m_folder.path("p") + "\"}");
    EXPECT_EQ(r->GetUInt("ErrorCode"), 0x2000008u);
    EXPECT_EQ(Keys(r.get()), (Names{"ErrorCode", "ErrorMessage", "WarnMessage"}));
    const std::string msg = r->GetString("ErrorMessage");
    EXPECT_EQ(msg.rfind("Load pdfcore fail. ", 0), 0u) << msg;
    EXPECT_NE(msg.find("pdfcore.so"), std::string::npos) << msg;
    EXPECT_EQ(Strings(r->GetArray("WarnMessage")).size(), 0u);
    EXPECT_FALSE(r->HasMember("Plugins"));
    EXPECT_EQ(m_log.Texts(Level::Warning).size(), 2u);
    EXPECT_TRUE(m_log.Has(Level::Warning, msg));
    // No plugin directory was taken; "OecDir" falls back to that empty directory.
    EXPECT_STREQ(m_api->GetPluginDir(), "");
    EXPECT_FALSE(m_log.HasText("ZRDynamicLoadLibArray::LoadAllPlugins"));
    EXPECT_EQ(m_api->GetConfig()->GetString("OecDir"), CCA_String(""));
    // The second Init reports the same failure text.
    ZRSharedPtr<ZRJson> again = m_api->Init(ZRSharedPtr<ZRJson>());
    EXPECT_EQ(again->GetUInt("ErrorCode"), 0x1000001u);
    EXPECT_EQ(std::string(again->GetString("ErrorMessage")), msg);
}

TEST_F(InitTest, PercentSignsInTheApiFolderAreKeptVerbatim) {
    const std::string dir = m_folder.path("api%s%n%d");
    MakeDirs(dir);
    ZRSharedPtr<ZRJson> r = InitIn(dir);
    EXPECT_EQ(r->GetUInt("ErrorCode"), 0x2000008u);
    EXPECT_TRUE(m_log.Has(Level::Info, "API path(" + dir + "/)"));
    const std::string msg = r->GetString("ErrorMessage");
    EXPECT_EQ(msg.rfind("Load pdfcore fail. ", 0), 0u) << msg;
    EXPECT_NE(msg.find(dir + "/pdfcore.so"), std::string::npos) << msg;
    EXPECT_TRUE(m_log.Has(Level::Warning, msg));
}

TEST_F(InitTest, OneFailingCoreComponent) {
    struct Case {
        const char* variant;
        std::string messageStart;
    };
    const Case cases[] = {
        {"initfail", "Init ofdcore fail, Version: 5.11.25, errorcode(33554437)"},
        {"noinit", "Load ofdcore fail, Version: 5.11.25. "},
        {"noversion", "Load ofdcore fail. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        ApiFolder folder;
        folder.AddCore("ofdcore", c.variant);
        folder.AddCore("pdfcore");
        HeldComponent core(folder.path("ofdcore.so"), "ZROFDCoreCounters");
        ASSERT_TRUE(core.ok());
        const int initsBefore = core.inits();
        Destroy();
        m_log.Clear();
        m_api = ZRApi_Create(&m_log);
        ZRSharedPtr<ZRJson> r = InitIn(folder.path());
        EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
        EXPECT_EQ(Keys(r.get()), (Names{"ErrorCode", "ErrorMessage", "Plugins", "WarnMessage"}));
        const std::string msg = r->GetString("ErrorMessage");
        EXPECT_EQ(msg.rfind(c.messageStart, 0), 0u) << msg;
        if (c.messageStart.back() == ' ') {
            EXPECT_GT(msg.size(), c.messageStart.size());  // the loader's text follows
        }
        EXPECT_TRUE(m_log.Has(Level::Warning, msg));
        EXPECT_TRUE(m_log.Has(Level::Info, "Init api component pdfcore success, Version: 5.11.25"));
        EXPECT_EQ(core.inits() - initsBefore, std::string(c.variant) == "initfail" ? 1 : 0);
        // The failed component is unloaded at once: teardown does not free it.
        Destroy();
        EXPECT_FALSE(m_log.HasText("Free api component ofdcore"));
        EXPECT_TRUE(m_log.Has(Level::Info, "Free api component pdfcore"));
        EXPECT_EQ(core.uninits(), 0);
    }
}

TEST_F(InitTest, AMessageClassInitResultCountsAsSuccess) {
    m_folder.AddCore("ofdcore", "warning");
    ZRSharedPtr<ZRJson> r = InitIn(m_folder.path());
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    EXPECT_TRUE(m_log.Has(Level::Info, "Init api component ofdcore success, Version: 9.9"));
    // pdfcore is missing: its text is the result's ErrorMessage, the code stays 0.
    EXPECT_EQ(std::string(r->GetString("ErrorMessage")).rfind("Load pdfcore fail. ", 0), 0u);
}

TEST_F(InitTest, TeardownOrder) {
    m_folder.AddCores();
    HeldComponent ofd(m_folder.path("ofdcore.so"), "ZROFDCoreCounters");
    HeldComponent pdf(m_folder.path("pdfcore.so"), "ZRPDFCoreCounters");
    ASSERT_TRUE(ofd.ok() && pdf.ok());
    const int ofdInits = ofd.inits(), ofdUninits = ofd.uninits(), pdfUninits = pdf.uninits();
    InitIn(m_folder.path());
    EXPECT_EQ(ofd.inits() - ofdInits, 1);
    const int initLine = m_log.IndexOf("ofdcore: init");
    EXPECT_GE(initLine, 0);
    EXPECT_GT(m_log.IndexOf("pdfcore: init"), initLine);

    m_log.Clear();
    Destroy();
    const char* order[] = {
        "ZRApi_Impl::~ZRApi_Impl",    "ZRApiPluginMgr::UnloadAllPlugins", "ZRApiPluginMgr::~ZRApiPluginMgr",
        "Free api component ofdcore", "ofdcore: uninit",                  "Free api component pdfcore",
        "pdfcore: uninit",
    };
    int at = -1;
    for (const char* line : order) {
        const int next = m_log.IndexOf(line, at + 1);
        EXPECT_GT(next, at) << line;
        at = next;
    }
    EXPECT_EQ(ofd.uninits() - ofdUninits, 1);
    EXPECT_EQ(pdf.uninits() - pdfUninits, 1);
}

TEST_F(InitTest, MissingUninitEntry) {
    m_folder.AddCore("ofdcore", "nouninit");
    InitIn(m_folder.path());
    Destroy();
    EXPECT_TRUE(m_log.Has(Level::Info, "Free api component ofdcore"));
    EXPECT_TRUE(m_log.Has(Level::Error, "Uninit ofdcore fail"));
}

// ---- setters and stored values

TEST_F(ApiTest, HostObjects) {
    int deleted1 = 0, deleted2 = 0, deleted3 = 0;
    auto* a = new CountedHost(&deleted1);
    auto* b = new CountedHost(&deleted2);
    m_api->SetHostObject(a);
    m_api->SetHostObject(a);  // the same object again deletes nothing
    EXPECT_EQ(deleted1, 0);
    m_api->SetHostObject(b);
    EXPECT_EQ(deleted1, 1);
    EXPECT_EQ(dev()->GetHostObject(), b);

    auto* c = new CountedHost(&deleted3);
    m_api->SetHostObject2(c);
    m_api->SetHostObject2(c);
    EXPECT_EQ(deleted3, 0);
    EXPECT_EQ(dev()->GetHostObject2(), c);

    Destroy();
    EXPECT_EQ(deleted2, 1);  // the first host object goes with the root
    EXPECT_EQ(deleted3, 0);  // the second stays the host's
    delete c;
}

TEST_F(ApiTest, PointSelector) {
    EXPECT_NE(dev()->GetPointSelector(), nullptr);
    int deleted1 = 0, deleted2 = 0;
    auto* a = new CountedSelector(&deleted1);
    m_api->SetPointSelector(a);
    m_api->SetPointSelector(a);
    EXPECT_EQ(deleted1, 0);
    EXPECT_EQ(dev()->GetPointSelector(), a);
    m_api->SetPointSelector(nullptr);
    EXPECT_EQ(deleted1, 1);
    EXPECT_EQ(dev()->GetPointSelector(), nullptr);
    m_api->SetPointSelector(new CountedSelector(&deleted2));
    Destroy();
    EXPECT_EQ(deleted2, 1);
}

TEST_F(ApiTest, StoredValuesAndCallbacks) {
    EXPECT_EQ(dev()->GetHostValue(), 0);
    m_api->SetHostValue(42);
    EXPECT_EQ(dev()->GetHostValue(), 42);

    EXPECT_EQ(dev()->GetDeviceCreatorCallback(), nullptr);
    EXPECT_EQ(dev()->CreateDevice(1, 2, CA_DibFormat_Invalid, 3), nullptr);
    int token = 0;
    m_api->SetDeviceCreatorCallback(RecordingCreator, &token);
    EXPECT_EQ(dev()->GetDeviceCreatorCallback(), &RecordingCreator);
    EXPECT_EQ(dev()->CreateDevice(10, 20, CA_DibFormat_1bppRgb, 7), reinterpret_cast<ICA_Device*>(&token));
    ExpectRequest(10, 20, CA_DibFormat_1bppRgb, 7, &token);
}

// The creator set on the root object is the one the seal kit makes its devices
// with, user data and all; clearing it on the root object clears it there too.
TEST_F(ApiTest, DeviceCreatorIsHandedOnToTheSealKit) {
    int token = 0;
    m_api->SetDeviceCreatorCallback(RecordingCreator, &token);
    g_request = DeviceRequest();
    EXPECT_EQ(sealkit::CreateDevice(30, 40, CA_DibFormat_Argb, 5), reinterpret_cast<ICA_Device*>(&token));
    EXPECT_EQ(g_request.calls, 1);
    ExpectRequest(30, 40, CA_DibFormat_Argb, 5, &token);

    m_api->SetDeviceCreatorCallback(nullptr, &token);
    EXPECT_EQ(sealkit::CreateDevice(30, 40, CA_DibFormat_Argb, 5), nullptr);
    EXPECT_EQ(g_request.calls, 1);
}

TEST_F(ApiTest, DefaultDigestIsMd5) {
    ZRDigestCallback digest = dev()->GetDigestCallback();
    ASSERT_NE(digest, nullptr);
    CCA_String out;
    EXPECT_EQ(digest(&out, reinterpret_cast<const unsigned char*>("abc"), 3), &out);
    EXPECT_EQ(Hex(out), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digest(&out, nullptr, 0), &out);
    EXPECT_EQ(Hex(out), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(digest(nullptr, reinterpret_cast<const unsigned char*>("abc"), 3), nullptr);
    EXPECT_EQ(digest(&out, nullptr, 5), nullptr);
    EXPECT_EQ(digest(&out, reinterpret_cast<const unsigned char*>("abc"), -1), nullptr);

    ZRDigestCallback other = [](CCA_String* o, const unsigned char*, int) { return o; };
    m_api->SetDigestCallback(other);
    EXPECT_EQ(dev()->GetDigestCallback(), other);
}

TEST_F(ApiTest, Supercompression) {
    int a = 0, b = 0;  // opaque objects: the library only hands them out
    auto* first = reinterpret_cast<IZRApiSupercompression*>(&a);
    auto* second = reinterpret_cast<IZRApiSupercompression*>(&b);
    m_api->SetSupercompression(first);
    EXPECT_EQ(dev()->GetSupercompression(), first);
    EXPECT_TRUE(m_log.Has(Level::Trace, "ZRApi_Impl::GetSupercompression use remote supercompression."));
    m_api->SetSupercompression(nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "ZRApi_Impl::SetSupercompression supercom is null."));
    EXPECT_EQ(dev()->GetSupercompression(), first);
    m_api->SetSupercompression(second);
    EXPECT_EQ(dev()->GetSupercompression(), second);
}

TEST_F(ApiTest, GetPluginWithBadNames) {
    EXPECT_EQ(dev()->GetPlugin(nullptr), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Invalid param. pluginName(nullptr)"));
    EXPECT_EQ(dev()->GetPlugin(""), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Invalid param. pluginName()"));
    EXPECT_EQ(dev()->GetPlugin("nothing"), nullptr);  // before Init
    EXPECT_TRUE(m_log.Has(Level::Error, "Not found. pluginName(nothing)"));
    EXPECT_TRUE(m_log.Has(Level::Trace, "ZRApi_Impl::GetPlugin"));
}

TEST_F(ApiTest, Contexts) {
    IZRApiContext* ctx = m_api->NewContext(77);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->GetCreateValue(), 77);
    EXPECT_EQ(ctx->GetApi(), dev());
    EXPECT_EQ(ctx->GetDocument(), nullptr);
    EXPECT_EQ(ctx->SwitchDocument(0, -1, false), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Trace, "ZRApi_Impl::NewContext"));
    m_api->DestroyContext(ctx);
    EXPECT_EQ(ctx, nullptr);
    EXPECT_TRUE(m_log.Has(Level::Trace, "ZRApi_Impl::DestroyContext"));
    m_api->DestroyContext(ctx);  // null: only the caller's variable
    EXPECT_EQ(ctx, nullptr);
}

// ---- OEC plugin registry

namespace {

struct OecPlugin : CRF_OECPlugin {
    OecPlugin(RecordingLogger* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~OecPlugin() override { m_log->Info("oec deleted %s", m_name.c_str()); }
    void Shutdown() override { m_log->Info("oec shutdown %s", m_name.c_str()); }
    RecordingLogger* m_log;
    std::string m_name;
};

}  // namespace

TEST_F(ApiTest, OecRegistryReleasesItsPlugins) {
    OecPluginRegistry* reg = dev()->GetOecPluginRegistry();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->m_plugins.GetHashTableSize(), 17);
    EXPECT_EQ(reg->m_plugins.GetBlockSize(), 10);
    auto* a = new OecPlugin(&m_log, "a");
    reg->m_plugins.SetAt("a", a);
    reg->m_plugins.SetAt("alias", a);  // one plugin under two names is released once
    reg->m_plugins.SetAt("b", new OecPlugin(&m_log, "b"));
    reg->m_current = a;
    Destroy();
    for (const char* name : {"a", "b"}) {
        const int shut = m_log.IndexOf(std::string("oec shutdown ") + name);
        EXPECT_GE(shut, 0) << name;
        EXPECT_GT(m_log.IndexOf(std::string("oec deleted ") + name), shut) << name;
        EXPECT_EQ(m_log.Count(Level::Info, std::string("oec deleted ") + name), 1);
    }
}

// ---- special-font package

TEST_F(InitTest, WMFontPackageAnswers) {
    m_folder.AddCores();
    InitIn(m_folder.path());
    const TempDir& d = m_folder.dir();
    EXPECT_EQ(m_api->CheckWMFontPackage(), 255);
    d.write("kqwm4lreader.so", "x");
    EXPECT_EQ(m_api->CheckWMFontPackage(), 254);
    d.write("QNChInfo.txt", "x");
    EXPECT_EQ(m_api->CheckWMFontPackage(), 253);
    MakeDirs(m_folder.path("fontmap.json"));  // a folder cannot be opened as the map
    EXPECT_EQ(m_api->CheckWMFontPackage(), 253);
    rmdir(m_folder.path("fontmap.json").c_str());

    d.write("fonts/a.ttf", "x");
    struct Case {
        const char* map;
        int answer;
    };
    const Case cases[] = {
        {"not json", 252},
        {"{\"version\": \"1.0\"", 252},
        {"{}", 251},
        {"{\"fontfiles\": []}", 251},
        {"{\"fontfiles\": {}}", 251},
        {"{\"fontfiles\": {\"A\": \"fonts/missing.ttf\"}}", 251},
        {"{\"fontfiles\": {\"A\": \"fonts/a.ttf\", \"B\": 5}}", 251},
        {"{\"fontfiles\": {\"A\": \"fonts\"}}", 251},
        {"{\"fontfiles\": {\"A\": \"\"}}", 251},
        {"{\"version\": \"1.0\", \"fontfiles\": {\"A\": \"fonts/a.ttf\"}}", 0},
    };
    for (const Case& c : cases) {
        d.write("fontmap.json", c.map);
        EXPECT_EQ(m_api->CheckWMFontPackage(), c.answer) << c.map;
    }
}
