// Plugin loading through Init with real plugin libraries: the "Plugins" and
// "WarnMessage" results, name order, GetPlugin, the plugins' registrations and
// the teardown order.
#include <dlfcn.h>

#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/ZRApi_Impl.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrofdapi/IZRApi_DevInterface.h"

using namespace zrtest;

// Runs Init on folders filled with small test plugins and compares three views of the outcome: the
// result JSON, the recorded log and what the dynamic loader still holds in memory. Libraries are
// loaded folder by folder, then initialised in name order, and the plugins register their
// interfaces during that step. Destroy runs the way back: uninit, release of what the plugins
// made, unloading, then the core components. Tests that check this order clear the log before
// Destroy, because lines are searched from its start. The last test uses the plugin base classes
// without a library, to check who owns a registered interface.
static_assert(!std::is_copy_constructible<IZRApiPlugin>::value, "plugin objects are not copied");
static_assert(!std::is_copy_assignable<IZRApiPlugin>::value, "plugin objects are not copied");

namespace {

struct PluginEntry {
    std::string name;
    bool status;
    bool operator==(const PluginEntry& o) const { return name == o.name && status == o.status; }
};

// Lets the test framework print an entry as name:status when a comparison of lists fails.
std::ostream& operator<<(std::ostream& os, const PluginEntry& e) { return os << e.name << ":" << e.status; }

// Keeps the order of the array, since name order is part of what is tested. A missing "Plugins"
// member gives an empty list, but the result itself must not be null.
std::vector<PluginEntry> PluginsOf(const ZRJson* result) {
    std::vector<PluginEntry> out;
    const ZRJson* plugins = result->GetArray("Plugins");
    for (int k = 0; plugins && k < plugins->Size(); ++k)
        out.push_back({plugins->At(k)->GetString("Name"), plugins->At(k)->GetBool("Status")});
    return out;
}

bool IsLoaded(const std::string& file) {
    // RTLD_NOLOAD asks without loading. A handle that is found counts as one more reference, so it
    // is closed at once; otherwise the question itself would keep the library in memory and spoil
    // later checks.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

class PluginsTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Core components that register nothing: the test plugins' DOM for OFD is the only one.
        m_folder.AddCore("ofdcore", "plain");
        m_folder.AddCore("pdfcore");
    }
    // Init with "PluginDir" set to these folders of the API folder.
    ZRSharedPtr<ZRJson> InitWith(const std::vector<std::string>& folders) {
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", m_folder.path().c_str());
        // The array sits inside param, so the folders appended to it are passed on with param.
        ZRJson* dirs = param->ArrayMember("PluginDir");
        for (const std::string& f : folders) dirs->AppendString(m_folder.path(f).c_str());
        return m_api->Init(param);
    }
    // Each line in this order in the log (each after the one before).
    void ExpectInOrder(const std::vector<std::string>& lines) {
        // Starting at -1 makes the first search begin at index 0. Each later search begins one
        // behind the last hit, so a text that is listed twice must also appear twice in the log.
        int at = -1;
        for (const std::string& line : lines) {
            const int next = m_log.IndexOf(line, at + 1);
            EXPECT_GT(next, at) << line;
            // A line that is not found leaves the position where it was, so the lines after it are
            // still checked from the last hit.
            if (next > at) at = next;
        }
    }
    // Needed for the method-support queries, which are made on the implementation class.
    ZRApi_Impl* impl() const { return static_cast<ZRApi_Impl*>(m_api); }

    ApiFolder m_folder;
};

}  // namespace

TEST_F(PluginsTest, OneFolderOfEveryKind) {
    const std::string dir = m_folder.AddPlugin("p", "zr_tp_alpha", "alpha");
    m_folder.AddPlugin("p", "zr_tp_beta", "beta");
    m_folder.AddPlugin("p", "zr_tp_nouninit", "nouninit");
    m_folder.AddPlugin("p", "zr_tp_initfail", "initfail");
    // A dot in the name tests that only the ending is cut off: x.y.so gives the plugin x.y.
    m_folder.AddPlugin("p", "x.y");
    m_folder.AddPlugin("p", "zr_tp_plain", "plain");
    m_folder.AddPlugin("p", "zr_tp_supercompression", "supercompression");
    // A file without the library ending is passed over, while broken.so below has the right name
    // and fails only when it is loaded.
    m_folder.dir().write("p/readme.txt", "not a library");
    m_folder.dir().write("p/broken.so", "not a library either");

    ZRSharedPtr<ZRJson> r = InitWith({"p"});
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    // A plugin that fails in init is listed with false. The libraries that never became plugins
    // are not listed: plain and nouninit lack an entry point, broken cannot be loaded, and
    // supercompression is loaded but not initialised.
    EXPECT_EQ(PluginsOf(r.get()), (std::vector<PluginEntry>{
                                      {"alpha", true}, {"beta", true}, {"initfail", false}, {"x.y", true}}));
    EXPECT_EQ(Strings(r->GetArray("WarnMessage")), std::vector<std::string>());
    EXPECT_FALSE(r->HasMember("ErrorMessage"));
    EXPECT_EQ(m_api->GetPluginDir(), dir);

    EXPECT_TRUE(m_log.Has(Level::Info, "Plugins dir (" + dir + ")"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Load plugin(" + dir + "/alpha) success"));
    EXPECT_TRUE(m_log.Has(Level::Trace, "Found dynamic library x.y.so"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Load plugin(" + dir + "/x.y) success"));
    bool brokenWarned = false;
    // The text after this prefix comes from the system's loader and can vary, so only the start of
    // the line is compared. rfind with position 0 tests for a prefix.
    for (const auto& w : m_log.Texts(Level::Warning)) brokenWarned |= w.rfind("Load dynamic library(broken) fail. ", 0) == 0;
    EXPECT_TRUE(brokenWarned);
    EXPECT_TRUE(m_log.Has(Level::Warning,
                          "Dynamic library(plain) not export function(ZRInitPlugin), so it's not a plugin ."));
    EXPECT_TRUE(m_log.Has(Level::Warning,
                          "Dynamic library(nouninit) not export function(ZRUninitPlugin), so it's not a plugin ."));
    // The library record's own line names the symbol it was asked for, then the loader's text.
    int resolveLines = 0;
    for (const auto& w : m_log.Texts(Level::Warning))
        resolveLines += w.rfind("Dynamic library(ZRInitPlugin) not export function(ZRInitPlugin), so it's not a plugin ", 0) == 0 ||
                        w.rfind("Dynamic library(ZRUninitPlugin) not export function(ZRInitPlugin), so it's not a plugin ", 0) == 0;
    // Two libraries are turned down for a missing entry point, plain and nouninit, and each of
    // them leaves one such line.
    EXPECT_EQ(resolveLines, 2);
    // The code is decimal here: 33554437 is 0x2000005.
    EXPECT_TRUE(m_log.Has(Level::Warning, "Initialize plugin(initfail) fail, errorcode(33554437)"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Initialize plugin(alpha) success, Version: 5.11.25.0303.2052"));
    // An unusual version only causes a warning. The plugin still counts as initialised, with the
    // version it gave.
    EXPECT_TRUE(m_log.Has(Level::Warning, "Cannot get plugin(beta) valid version"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Initialize plugin(beta) success, Version: 1.2"));
    EXPECT_FALSE(m_log.HasText("supercompression: ZRInitPlugin called"));
    ExpectInOrder({"Init plugin(alpha)", "plugin alpha: init", "Init plugin(beta)", "Init plugin(initfail)",
                   "Init plugin(x.y)", "plugin x.y: init"});
    // A library without ZRUninitPlugin is unloaded at once; the failed plugin stays.
    EXPECT_FALSE(IsLoaded(m_folder.path("p/nouninit.so")));
    EXPECT_FALSE(IsLoaded(m_folder.path("p/plain.so")));
    EXPECT_TRUE(IsLoaded(m_folder.path("p/initfail.so")));
    // This library stays in memory although its init was not called, so being loaded does not mean
    // being a plugin in use.
    EXPECT_TRUE(IsLoaded(m_folder.path("p/supercompression.so")));

    // GetPlugin reaches initialised plugins only.
    IZRApiPlugin* alpha = dev()->GetPlugin("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_STREQ(alpha->GetName(), "alpha");
    // The plugin holds the same API object that the test reaches through dev().
    EXPECT_EQ(alpha->GetZRApi(), dev());
    int major = 0, minor = 0;
    EXPECT_STREQ(alpha->GetVersion(&major, &minor), "5.11.25.0303.2052");
    EXPECT_EQ(major, 5);
    EXPECT_EQ(minor, 11);
    EXPECT_EQ(alpha->InterfaceCount(), 3);
    ASSERT_NE(dev()->GetPlugin("x.y"), nullptr);
    // The failed plugin is in the result list and still loaded, yet it cannot be looked up.
    EXPECT_EQ(dev()->GetPlugin("initfail"), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "Not found. pluginName(initfail)"));
    EXPECT_EQ(dev()->GetPlugin("nouninit"), nullptr);
    EXPECT_EQ(dev()->GetPlugin("supercompression"), nullptr);

    // What the plugins registered, with the registry's codes.
    EXPECT_TRUE(m_log.Has(Level::Info, "plugin alpha: register DOM/OFD -> 0x0"));
    EXPECT_TRUE(m_log.Has(Level::Info, "plugin alpha: register CONVERT/OFD-PDF -> 0x0"));
    EXPECT_TRUE(m_log.Has(Level::Info, "plugin alpha: register CONVERT/plain -> 0x2000002"));
    // alpha comes before beta in name order and has taken the DOM/OFD place. The later
    // registration gets the notice code 0x1000007 and the first one stays.
    EXPECT_TRUE(m_log.Has(Level::Info, "plugin beta: register DOM/OFD -> 0x1000007"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Register interface success, interfaceType(FORM), docType(PDF)"));
    IZRApi_DevInterface* dom = dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD);
    ASSERT_NE(dom, nullptr);
    // Compares the pointers: the registry hands out alpha's own object, not a copy and not the one
    // from beta.
    EXPECT_EQ(dom, alpha->Interface(0));
    // The flags count from zero, so the count minus one is the last that can be asked for.
    EXPECT_TRUE(dom->CheckSupportMethod(IZRApi_DevInterface::kMethodFlagCount - 1));
    EXPECT_FALSE(dom->CheckSupportMethod(IZRApiDom_Dev::kOpenFromStream));  // beta's flags did not replace alpha's
    EXPECT_TRUE(impl()->IsInterfaceMethodSupported(ZRInterfaceType_DOM, ZRDocType_OFD, IZRApiDom_Dev::kOpenFromBuffer));
    EXPECT_FALSE(impl()->IsInterfaceMethodSupported(ZRInterfaceType_DOM, ZRDocType_OFD, ZRMethodNone));
    EXPECT_NE(dev()->GetInterface(ZRInterfaceType_RENDER, ZRDocType_ANY), nullptr);
    // ANY is a key of its own and no fallback: an interface registered for ANY is not found under
    // OFD.
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_RENDER, ZRDocType_OFD), nullptr);
    EXPECT_NE(dev()->GetX2YInterface(ZRDocType_OFD, ZRDocType_PDF), nullptr);
    EXPECT_TRUE(impl()->IsX2YMethodSupported(ZRDocType_OFD, ZRDocType_PDF, IZRApiX2Y_Dev::FileToFile));

    // Teardown: ZRUninitPlugin in name order; what plugins made is released after the
    // last of them and before any library is unloaded; then the core components.
    m_log.Clear();
    Destroy();
    // alpha's uninit removes the DOM/OFD entry, so beta finds nothing to remove and the log says
    // so. alpha's objects go only after x.y has finished, because their code lies in a library
    // that must still be loaded then. UnloadAllPlugins is logged twice, the second time from the
    // manager's destructor.
    ExpectInOrder({"ZRApi_Impl::~ZRApi_Impl", "ZRApiPluginMgr::UnloadAllPlugins", "plugin alpha: uninit",
                   "Unregister interface success, interfaceType(DOM), docType(OFD)", "plugin beta: uninit",
                   "Not found interface. interfaceType(DOM) docType(OFD).", "plugin x.y: uninit",
                   "plugin alpha: oec shutdown", "plugin alpha: oec deleted", "plugin alpha: selector deleted",
                   "ZRApiPluginMgr::~ZRApiPluginMgr", "ZRApiPluginMgr::UnloadAllPlugins",
                   "Free api component ofdcore", "Free api component pdfcore"});
    // Although UnloadAllPlugins runs twice, the plugin's uninit is called just once.
    EXPECT_EQ(m_log.Count(Level::Info, "plugin alpha: uninit"), 1);
    // A plugin whose init failed gets no uninit call, but its library is still unloaded, as the
    // loop below shows.
    EXPECT_FALSE(m_log.HasText("plugin initfail: uninit"));
    for (const char* file : {"alpha", "beta", "initfail", "x.y", "supercompression"})
        EXPECT_FALSE(IsLoaded(m_folder.path(std::string("p/") + file + ".so"))) << file;
}

// The names cross the folders on purpose: b lies in the first folder, a and c in the second.
// Loading follows the folder order, so b is loaded before a, while init and uninit run as a, b, c.
TEST_F(PluginsTest, NameOrderWhateverTheFolderOrder) {
    m_folder.AddPlugin("first", "zr_tp_trivial", "b", true);
    m_folder.AddPlugin("second", "zr_tp_trivial", "a", true);
    m_folder.AddPlugin("second", "zr_tp_trivial", "c", true);
    ZRSharedPtr<ZRJson> r = InitWith({"first", "second"});
    EXPECT_EQ(PluginsOf(r.get()), (std::vector<PluginEntry>{{"a", true}, {"b", true}, {"c", true}}));
    // With several folders given, the first one is reported.
    EXPECT_EQ(m_api->GetPluginDir(), m_folder.path("first"));
    ExpectInOrder({"Load plugin(" + m_folder.path("first") + "/b) success",
                   "Load plugin(" + m_folder.path("second") + "/a) success", "Init plugin(a)", "plugin a: init",
                   "Init plugin(b)", "plugin b: init", "Init plugin(c)"});
    m_log.Clear();
    Destroy();
    ExpectInOrder({"plugin a: uninit", "plugin b: uninit", "plugin c: uninit"});
}

TEST_F(PluginsTest, SameNameInTwoFolders) {
    m_folder.AddPlugin("one", "zr_tp_trivial", "dup", true);
    m_folder.AddPlugin("two", "zr_tp_trivial", "dup", true);
    ZRSharedPtr<ZRJson> r = InitWith({"one", "two"});
    EXPECT_EQ(PluginsOf(r.get()), (std::vector<PluginEntry>{{"dup", true}}));
    // The duplicate is not an error: it gets a warning in the result and in the log, and "Plugins"
    // lists the name once.
    EXPECT_EQ(Strings(r->GetArray("WarnMessage")), std::vector<std::string>{"Plugin(dup) already exists"});
    EXPECT_TRUE(m_log.Has(Level::Warning, "Plugin(dup) already exists"));
    EXPECT_EQ(m_log.Count(Level::Info, "plugin dup: init"), 1);
    // The second library stays loaded until the root goes.
    EXPECT_TRUE(IsLoaded(m_folder.path("two/dup.so")));
    Destroy();
    // One init call is matched by one uninit call, although two libraries carry the name.
    EXPECT_EQ(m_log.Count(Level::Info, "plugin dup: uninit"), 1);
    EXPECT_FALSE(IsLoaded(m_folder.path("two/dup.so")));
}

TEST_F(PluginsTest, EmptyAndMissingFolders) {
    MakeDirs(m_folder.path("empty"));
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", m_folder.path().c_str());
    ZRJson* dirs = param->ArrayMember("PluginDir");
    dirs->AppendString(m_folder.path("empty").c_str());
    dirs->AppendInt(5);  // not a folder: skipped
    // Passed with a slash at the end, unlike the empty folder above. Both log lines expected below
    // end in a single slash, so it is added only where it is missing.
    dirs->AppendString((m_folder.path("missing") + "/").c_str());
    ZRSharedPtr<ZRJson> r = m_api->Init(param);
    EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
    // The array is present even when nothing was found. The check is fatal because the next line
    // reads through the pointer.
    ASSERT_NE(r->GetArray("Plugins"), nullptr);
    EXPECT_EQ(r->GetArray("Plugins")->Size(), 0);
    EXPECT_TRUE(m_log.Has(Level::Warning, "No Dynamic library be found in " + m_folder.path("empty") + "/ directory"));
    EXPECT_TRUE(m_log.Has(Level::Warning, "No Dynamic library be found in " + m_folder.path("missing") + "/ directory"));
    // Two scans for three entries: the number caused none, the missing folder still did.
    EXPECT_EQ(m_log.Count(Level::Trace, "ZRDynamicLoadLibArray::ScanPlugin"), 2);
}

// Init gets no "PluginDir" at all here and falls back to the folder "plugins" below the API
// folder.
TEST_F(PluginsTest, DefaultFolderInsideTheApiFolder) {
    m_folder.AddPlugin("plugins", "zr_tp_trivial", "t");
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", m_folder.path().c_str());
    ZRSharedPtr<ZRJson> r = m_api->Init(param);
    EXPECT_EQ(PluginsOf(r.get()), (std::vector<PluginEntry>{{"t", true}}));
    EXPECT_EQ(m_api->GetPluginDir(), m_folder.path("plugins"));
    ASSERT_NE(dev()->GetPlugin("t"), nullptr);
}

// "PluginDir" of any kind ends as a folder list the manager scans: the default
// folder is put at its front unless a non-empty folder was named.
TEST_F(PluginsTest, PluginDirOfAnyKindIsScannedAsAList) {
    m_folder.AddPlugin("plugins", "zr_tp_trivial", "t", true);
    const std::string given = m_folder.path("given");
    m_folder.AddPlugin("given", "zr_tp_trivial", "g", true);
    // Each case puts a raw JSON value into the parameter text, so values of the wrong kind can be
    // passed as well.
    struct Case {
        const char* name;
        std::string value;  // JSON text of "PluginDir"
        std::vector<PluginEntry> plugins;
    };
    const std::vector<PluginEntry> fromDefault = {{"t", true}};
    const Case cases[] = {
        {"number", "42", fromDefault},
        {"object", "{\"a\": \"" + given + "\"}", fromDefault},
        {"bool", "true", fromDefault},
        {"null", "null", fromDefault},
        {"empty string", "\"\"", fromDefault},
        {"empty array", "[]", fromDefault},
        {"string", "\"" + given + "\"", {{"g", true}}},
        {"array with an empty first entry", "[\"\", \"" + given + "\"]", {{"g", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Init needs a new API object for each case, so the one from the round before (at first
        // the fixture's) is destroyed and another is made on the same log.
        Destroy();
        m_log.Clear();
        m_api = ZRApi_Create(&m_log);
        ZRSharedPtr<ZRJson> param = ParseJson("{\"PluginDir\": " + c.value + "}");
        ASSERT_TRUE(param);
        param->SetString("APIDirPath", m_folder.path().c_str());
        ZRSharedPtr<ZRJson> r = m_api->Init(param);
        EXPECT_EQ(r->GetInt("ErrorCode", -1), 0);
        // In the last case, ["", given], the empty entry does not bring in the default folder,
        // since a non-empty one follows. Only g is loaded, not t.
        EXPECT_EQ(PluginsOf(r.get()), c.plugins);
        EXPECT_FALSE(m_log.Has(Level::Warning, "PluginDir is empty"));
    }
}

// Folder names and loader texts go into log lines and results as they are.
TEST_F(PluginsTest, PercentSignsInFolderNamesAreKeptVerbatim) {
    // The folder is really called p%s%n%d. If a path were used as a format string, %s would read
    // an argument that is not there and %n would write through one.
    const std::string dir = m_folder.AddPlugin("p%s%n%d", "zr_tp_trivial", "t", true);
    m_folder.dir().write("p%s%n%d/broken.so", "not a library");
    ZRSharedPtr<ZRJson> r = InitWith({"p%s%n%d"});
    EXPECT_EQ(PluginsOf(r.get()), (std::vector<PluginEntry>{{"t", true}}));
    EXPECT_EQ(m_api->GetPluginDir(), dir);
    EXPECT_TRUE(m_log.Has(Level::Info, "Plugins dir (" + dir + ")"));
    EXPECT_TRUE(m_log.Has(Level::Info, "Load plugin(" + dir + "/t) success"));
    bool brokenWarned = false;
    // Here the loader's text is checked too: it names the full path, and the percent signs in it
    // must have survived.
    for (const auto& w : m_log.Texts(Level::Warning))
        brokenWarned |= w.rfind("Load dynamic library(broken) fail. ", 0) == 0 && w.find(dir) != std::string::npos;
    EXPECT_TRUE(brokenWarned);
}

TEST_F(PluginsTest, NoPluginsWithoutCoreComponents) {
    ApiFolder bare;
    bare.AddPlugin("p", "zr_tp_trivial", "t");
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", bare.path().c_str());
    param->ArrayMember("PluginDir")->AppendString(bare.path("p").c_str());
    ZRSharedPtr<ZRJson> r = m_api->Init(param);
    EXPECT_EQ(r->GetUInt("ErrorCode"), 0x2000008u);
    // Without core components the member is missing altogether, unlike the empty array that a scan
    // without any find gives.
    EXPECT_FALSE(r->HasMember("Plugins"));
    EXPECT_FALSE(m_log.HasText("plugin t: init"));
    EXPECT_EQ(dev()->GetPlugin("t"), nullptr);
}

// ---- the plugin base classes used directly

namespace {

// Counts its deletions in an outside counter, to show which interfaces the plugin frees and which
// remain with the caller.
struct Iface : IZRApi_DevInterface {
    Iface(unsigned char type, ZRDocType doc, int* deleted) : IZRApi_DevInterface(type, doc), m_deleted(deleted) {}
    ~Iface() override { ++*m_deleted; }
    int* m_deleted;
};

}  // namespace

TEST_F(PluginsTest, PluginObjects) {
    m_api->Init(ZRSharedPtr<ZRJson>());
    IZRApiPlugin bare(dev(), "bare");
    // Both number pointers may be null. A plain plugin object has no version of its own, so it
    // gives "0.0" along with the warning.
    EXPECT_STREQ(bare.GetVersion(nullptr, nullptr), "0.0");
    EXPECT_TRUE(m_log.Has(Level::Warning, "Cannot get plugin(bare) valid version"));
    IZRApiPlugin unnamed;
    EXPECT_STREQ(unnamed.GetName(), "");
    int deleted = 0;
    // On the stack on purpose: the registration below is refused and the object is not kept, so
    // the plugin does not try to delete it.
    Iface orphan(ZRInterfaceType_DOM, ZRDocType_PDF, &deleted);
    EXPECT_EQ(unnamed.RegisterInterface(&orphan), 0x2000002u);  // no API
    EXPECT_EQ(unnamed.InterfaceCount(), 0);

    IZRApiPluginCommon common(dev(), "common");
    EXPECT_EQ(common.GetLogger(), &m_log);
    EXPECT_STREQ(common.GetVersion(nullptr, nullptr), "5.11.25.0303.2052");
    auto* dom = new Iface(ZRInterfaceType_DOM, ZRDocType_SVG, &deleted);
    // Same type and document kind as dom, so the registry turns it down with the notice code, but
    // the plugin still takes ownership.
    auto* same = new Iface(ZRInterfaceType_DOM, ZRDocType_SVG, &deleted);
    // Type 0 is refused with a failure code. The object then stays with the caller, which is why
    // the test deletes it at the end.
    auto* bad = new Iface(0, ZRDocType_SVG, &deleted);
    EXPECT_EQ(common.RegisterInterface(dom), 0u);
    EXPECT_EQ(common.RegisterInterface(same), 0x1000007u);  // kept: the plugin frees it
    EXPECT_EQ(common.RegisterInterface(bad), 0x2000002u);   // not kept
    EXPECT_EQ(common.RegisterInterface(dom), 0x1000007u);   // listed twice, freed once
    // The list holds dom, same and dom again: refused duplicates are counted, the failed one is
    // not.
    EXPECT_EQ(common.InterfaceCount(), 3);
    common.UnregisterAllInterface();
    EXPECT_EQ(common.InterfaceCount(), 0);
    // Three list entries but two objects, so two deletions. Freeing entry by entry would delete
    // dom twice.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_SVG), nullptr);
    // Deleted after the count was checked, because this destructor raises the counter as well.
    delete bad;
}
