// The special-font manager through the root object, on the stand-in font library.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "services/WMFontLibrary.h"
#include "tests/plugins/kqwm4lreader/KqwmControl.h"
#include "zrofdapi/WMFontMgr.h"

namespace {

using zrtest::Level;

const char* const kGoodMap = R"({"version": "1.0",
  "names": {"SIMSUN": "SimSun", "SIM+SUN": "SimPlus", "A+B+C": "Abc", "FOO": "Foo", "F": "Eff", "B": "Bee"},
  "fontfiles": {"SimSun": "fonts/simsun.ttf", "SimPlus": "fonts/plus.ttf", "Abc": "abc.ttf",
                "Foo": "foo.ttf", "Eff": "f.ttf"}})";

class WMFontTest : public zrtest::ApiTest {
protected:
    void TearDown() override {
        zrtest::ApiTest::TearDown();
        if (m_held) dlclose(m_held);
    }

    // The stand-in library (`variant`: "full" or "nocharembed") and, unless null, the map.
    void Install(const std::string& variant = "full", const char* map = kGoodMap) {
        const std::string lib = m_folder.path("kqwm4lreader.so");
        ASSERT_EQ(symlink((zrtest::PluginBuildDir() + "/kqwm-" + variant + "/kqwm4lreader.so").c_str(), lib.c_str()), 0);
        if (map) m_folder.dir().write("fontmap.json", map);
        m_held = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_held, nullptr) << dlerror();
        auto fn = reinterpret_cast<KqwmControlFn>(dlsym(m_held, KQWM_CONTROL_ENTRY));
        ASSERT_NE(fn, nullptr);
        m_control = fn();
        m_control->Reset();
    }
    void Start() {
        m_folder.AddCores();
        InitIn(m_folder.path());
        m_log.Clear();
    }
    WMFontMgr* Get(const char* name, const char* option = "", int value = 0) {
        return dev()->GetWMFontMgr(name, option, value);
    }
    void Release(WMFontMgr* m) { dev()->ReleaseWMFontMgr(m); }
    std::string Dir() const { return m_folder.path() + "/"; }

    zrtest::ApiFolder m_folder;
    void* m_held = nullptr;
    KqwmControl* m_control = nullptr;
};

// ---- font names

struct NameCase {
    const wchar_t* given;
    const char* mapped;  // null: not found
    const char* file;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << CCA_StringConverter::unicode_to_utf8(c.given).str(); }

class WMFontNameTest : public WMFontTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(WMFontNameTest, NormalisesAndLooksUp) {
    Install();
    Start();
    WMFontMgr* mgr = Get("SimSun");
    ASSERT_NE(mgr, nullptr);
    const NameCase& c = GetParam();
    CCA_String mapped("untouched"), file("untouched");
    const CCA_String given = CCA_StringConverter::unicode_to_utf8(c.given);
    if (c.mapped) {
        EXPECT_TRUE(mgr->GetFontInfo(c.given, mapped, file));
        EXPECT_EQ(mapped.str(), c.mapped);
        EXPECT_EQ(file.str(), Dir() + c.file);
        EXPECT_TRUE(m_log.Has(Level::Trace, "WM GetFontInfo success, fontname is " + given.str() + " - " +
                                                 c.mapped + " - " + Dir() + c.file));
    } else {
        EXPECT_FALSE(mgr->GetFontInfo(c.given, mapped, file));
        EXPECT_EQ(mapped.str(), "untouched");
        EXPECT_EQ(file.str(), "untouched");
        EXPECT_TRUE(m_log.Has(Level::Trace,
                              "WM GetFontInfo failed: font names not found in fontmap.json;  fontnames is " + given.str()));
    }
    Release(mgr);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WMFontNameTest,
    ::testing::Values(NameCase{L"ABCDEF+SimSun", "SimSun", "fonts/simsun.ttf"},
                      NameCase{L"Sim Sun", "SimSun", "fonts/simsun.ttf"},
                      NameCase{L"simsun", "SimSun", "fonts/simsun.ttf"},
                      NameCase{L"ABCDEF+Sim+Sun", "SimPlus", "fonts/plus.ttf"},
                      NameCase{L"A+B+C", "Abc", "abc.ttf"},
                      NameCase{L"sysfFoo", "Foo", "foo.ttf"},
                      NameCase{L"Asysf", "Eff", "f.ttf"},  // "sysf" anywhere drops the first four
                      NameCase{L" A + B ", nullptr, nullptr},  // "B" maps to a name without a file
                      NameCase{L"   ", nullptr, nullptr}, NameCase{L"", nullptr, nullptr},
                      NameCase{L"Unknown", nullptr, nullptr},
                      NameCase{L"\u00e9simsun", nullptr, nullptr}));  // only ASCII is upper-cased

// ---- acquire and release

TEST_F(WMFontTest, OneKeyIsSharedAndCounted) {
    Install();
    Start();
    WMFontMgr* a = Get("F1", nullptr, 3);
    WMFontMgr* b = Get("F1", "", 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->GetHandle(), 1u);
    EXPECT_EQ(a->GetKey().str(), "F1--3");
    WMFontMgr* c = Get("F1", "opt", 3);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(c->GetHandle(), 2u);

    auto inits = m_control->Calls("init");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[0].font, "F1");
    EXPECT_EQ(inits[0].option, "(null)");  // the caller's option is passed on as given
    EXPECT_EQ(inits[0].value, 3);
    EXPECT_EQ(inits[1].option, "opt");

    Release(a);
    EXPECT_TRUE(m_control->Calls("uninit").empty());
    Release(b);
    auto uninits = m_control->Calls("uninit");
    ASSERT_EQ(uninits.size(), 1u);
    EXPECT_EQ(uninits[0].handle, 1u);
    Release(b);  // no longer live: ignored
    EXPECT_EQ(m_control->Calls("uninit").size(), 1u);
    Release(c);
    EXPECT_EQ(m_control->Calls("uninit").size(), 2u);
}

TEST_F(WMFontTest, ARefusedInitUsesUpItsHandle) {
    Install();
    Start();
    m_control->initResult = 7;
    EXPECT_EQ(Get("F"), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "WMInit failed, 7"));
    m_control->initResult = 0;
    WMFontMgr* m = Get("F");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetHandle(), 2u);
    EXPECT_EQ(Get(nullptr), nullptr);
    EXPECT_EQ(Get(""), nullptr);
    Release(m);
}

TEST_F(WMFontTest, AFailingUninitStillDestroysTheManager) {
    Install();
    Start();
    WMFontMgr* m = Get("F");
    ASSERT_NE(m, nullptr);
    m_control->uninitResult = 5;
    Release(m);
    EXPECT_TRUE(m_log.Has(Level::Error, "WMUninit failed, 5 1"));
    // The key is free again: a new manager with a new handle.
    WMFontMgr* n = Get("F");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->GetHandle(), 2u);
    EXPECT_EQ(n->GetRefCount(), 1);
    m_control->uninitResult = 0;
    Release(n);
}

TEST_F(WMFontTest, NothingBeforeInit) {
    Install();
    EXPECT_EQ(Get("F"), nullptr);
    EXPECT_EQ(WMFontLibraryState(), 0);
    EXPECT_TRUE(m_control->Calls("init").empty());
}

// ---- initialisation failures

struct InitFailure {
    const char* name;
    const char* variant;
    const char* map;  // null: no file
    bool noLibrary;
    std::vector<std::string> errors;  // "%DIR%" stands for the API folder
};

void PrintTo(const InitFailure& f, std::ostream* os) { *os << f.name; }

class WMFontInitTest : public WMFontTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(WMFontInitTest, FailsWithItsLinesAndIsNotTriedAgain) {
    const InitFailure& f = GetParam();
    if (f.noLibrary) {
        if (f.map) m_folder.dir().write("fontmap.json", f.map);
    } else {
        Install(f.variant, f.map);
    }
    Start();
    EXPECT_EQ(Get("F"), nullptr);
    std::vector<std::string> want;
    for (std::string line : f.errors) {
        const size_t at = line.find("%DIR%");
        if (at != std::string::npos) line.replace(at, 5, Dir());
        want.push_back(line);
    }
    EXPECT_EQ(m_log.Texts(Level::Error), want);
    EXPECT_EQ(WMFontLibraryState(), -1);
    m_log.Clear();
    EXPECT_EQ(Get("F"), nullptr);
    EXPECT_TRUE(m_log.Texts(Level::Error).empty());
    if (m_control) {
        EXPECT_TRUE(m_control->Calls("init").empty());
    }
}

const char* const kFailed = "wm fonts init failed";

INSTANTIATE_TEST_SUITE_P(
    Failures, WMFontInitTest,
    ::testing::Values(
        InitFailure{"LibraryMissing", "full", kGoodMap, true, {"wm liarary load failed"}},
        InitFailure{"EntryMissing", "nocharembed", kGoodMap, false, {"wm liarary interface failed"}},
        InitFailure{"MapUnreadable", "full", nullptr, false, {"wm font config read failed, %DIR%fontmap.json", kFailed}},
        InitFailure{"BadJson", "full", "{\"version\": ", false, {"wm font config version is absent\n", kFailed}},
        InitFailure{"VersionAbsent", "full", R"({"names": {"A": "B"}, "fontfiles": {"B": "c"}})", false,
                    {"wm font config version is absent\n", kFailed}},
        InitFailure{"Version11", "full", R"({"version": "1.1", "names": {"A": "B"}, "fontfiles": {"B": "c"}})", false,
                    {"Unsupport version: 1.1", kFailed}},
        InitFailure{"EmptyNames", "full", R"({"version": "1.0", "names": {}, "fontfiles": {"B": "c"}})", false,
                    {"wm font config validate failed, key=names", kFailed}},
        InitFailure{"FontfilesArray", "full", R"({"version": "1.0", "names": {"A": "B"}, "fontfiles": ["c"]})", false,
                    {"wm font config validate failed, key=fontfiles", kFailed}}),
    [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

TEST_F(WMFontTest, ANewRootTriesAgainAfterAFailure) {
    Install("full", R"({"version": "1.1"})");
    Start();
    EXPECT_EQ(Get("F"), nullptr);
    Destroy();
    EXPECT_EQ(WMFontLibraryState(), 0);
    m_folder.dir().write("fontmap.json", kGoodMap);
    m_api = ZRApi_Create(&m_log);
    ASSERT_NE(m_api, nullptr);
    InitIn(m_folder.path());
    WMFontMgr* m = Get("F");
    ASSERT_NE(m, nullptr);
    Release(m);
}

TEST_F(WMFontTest, RelativeFolderLoadsNothing) {
    EXPECT_FALSE(InitWMFontLibrary("relative/dir", "kqwm4lreader"));
    EXPECT_EQ(WMFontLibraryState(), -1);
    EXPECT_TRUE(ShutdownWMFontLibrary());
    EXPECT_EQ(WMFontLibraryState(), 0);
    EXPECT_FALSE(InitWMFontLibrary("", "kqwm4lreader"));
    EXPECT_TRUE(ShutdownWMFontLibrary());
}

// ---- character codes

TEST_F(WMFontTest, GetUnicodeAnswersByResultAndFlag) {
    Install();
    Start();
    WMFontMgr* m = Get("F");
    ASSERT_NE(m, nullptr);
    unsigned short u = 0;
    const unsigned code = 0x10041;  // low 16 bits: 'A'

    m_control->embedResult = 3;
    EXPECT_FALSE(m->GetUnicode("F", code, u));
    EXPECT_TRUE(m_log.Has(Level::Trace, "WMGetUnicode failed, 3 65601 F"));

    m_control->embedResult = 0;
    m_control->found = 0;
    EXPECT_FALSE(m->GetUnicode("F", code, u));

    m_control->found = 1;
    m_control->unicode = 0x4E2D;
    EXPECT_TRUE(m->GetUnicode("F", code, u));
    EXPECT_EQ(u, 0x4E2D);
    EXPECT_TRUE(m_log.Has(Level::Trace, "WMGetUnicode success, ret = 0, A --- \xE4\xB8\xAD, F, 1"));

    m_control->unicode = 0xD800;  // a lone surrogate is written as U+FFFD
    EXPECT_TRUE(m->GetUnicode("F", 0xDC00u, u));
    EXPECT_TRUE(m_log.Has(Level::Trace, "WMGetUnicode success, ret = 0, \xEF\xBF\xBD --- \xEF\xBF\xBD, F, 1"));

    auto embeds = m_control->Calls("embed");
    ASSERT_EQ(embeds.size(), 4u);
    EXPECT_EQ(embeds[0].handle, m->GetHandle());
    EXPECT_EQ(embeds[0].code, code);
    Release(m);
}

// ---- shutdown

TEST_F(WMFontTest, ShutdownReleasesHeldHandlesAndLateCallsAreHarmless) {
    Install();
    Start();
    WMFontMgr* a = Get("A");
    WMFontMgr* b = Get("B");
    ASSERT_TRUE(a && b);
    Destroy();
    std::set<unsigned> released;
    for (const KqwmCall& c : m_control->Calls("uninit")) released.insert(c.handle);
    EXPECT_EQ(released, (std::set<unsigned>{1u, 2u}));
    EXPECT_EQ(a->GetHandle(), 0u);
    // A late release and a late call: nothing reaches the unloaded library.
    ReleaseWMFontMgr(a);
    unsigned short u = 0;
    EXPECT_FALSE(b->GetUnicode("B", 1u, u));
    CCA_String mapped, file;
    EXPECT_FALSE(b->GetFontInfo(L"SimSun", mapped, file));
    EXPECT_EQ(m_control->Calls("uninit").size(), 2u);
}

TEST_F(WMFontTest, ARetiredManagerCallsNothingOnceTheLibraryStartsAgain) {
    Install();
    Start();
    IZRApi* other = ZRApi_Create(&m_log);
    ASSERT_NE(other, nullptr);
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", m_folder.path().c_str());
    other->Init(param);
    WMFontMgr* old = Get("F");
    ASSERT_NE(old, nullptr);
    // The other root's shutdown retires this root's manager; a new request starts the library again.
    ZRApi_Destroy(other);
    EXPECT_EQ(old->GetHandle(), 0u);
    WMFontMgr* fresh = Get("F");
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->GetHandle(), 0u);
    m_control->found = 1;
    m_control->unicode = 0x4E2D;
    unsigned short u = 0;
    EXPECT_FALSE(old->GetUnicode("F", 65u, u));
    EXPECT_EQ(u, 0u);
    EXPECT_TRUE(fresh->GetUnicode("F", 65u, u));
    auto embeds = m_control->Calls("embed");
    ASSERT_EQ(embeds.size(), 1u);
    EXPECT_EQ(embeds[0].handle, fresh->GetHandle());
    Release(old);  // no longer live: ignored
    Release(fresh);
    EXPECT_EQ(m_control->Calls("uninit").size(), 2u);
}

// ---- threads

TEST_F(WMFontTest, ThreadsShareManagersFromTheFirstCall) {
    Install();
    Start();
    const int kThreads = 8, kRounds = 200;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string own = "Own" + std::to_string(t);
            for (int r = 0; r < kRounds; ++r) {
                WMFontMgr* shared = Get("Shared");
                WMFontMgr* mine = Get(own.c_str());
                if (!shared || !mine || shared == mine) ++wrong;
                unsigned short u = 0;
                if (mine && !mine->GetUnicode(own.c_str(), 65u, u)) ++wrong;
                Release(mine);
                Release(shared);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    // Every manager made was released once, with its own handle.
    auto inits = m_control->Calls("init");
    auto uninits = m_control->Calls("uninit");
    EXPECT_EQ(inits.size(), uninits.size());
    std::multiset<unsigned> made, gone;
    for (const KqwmCall& c : inits) made.insert(c.handle);
    for (const KqwmCall& c : uninits) gone.insert(c.handle);
    EXPECT_EQ(made, gone);
}

}  // namespace
