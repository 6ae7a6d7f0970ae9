// Supercompression access: the host's object, the one the "supercompression"
// library's entry makes, or the built-in default, chosen once per root object,
// with real libraries in the plugin folders.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "zrofdapi/IZRApiSupercompression.h"

using namespace zrtest;

namespace {

// A host's object: operation n answers 200 + n.
class HostSupercompression : public IZRApiSupercompression {
public:
    int Operation1(int32_t, ZRSharedPtr<ZRJson>) override { return 201; }
    int Operation2(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return 202; }
    int Operation3(int32_t, int32_t, CCA_String, ZRSharedPtr<ZRJson>) override { return 203; }
    int Operation4(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return 204; }
    int Operation5(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return 205; }
};

// The five answers of an object, each given a JSON value that must come back released.
std::vector<int> Answers(IZRApiSupercompression* sc) {
    ZRSharedPtr<ZRJson> json = ZRJsonFactory::CreateObject();
    std::vector<int> out = {sc->Operation1(1, json), sc->Operation2(1, 2, 3, json),
                            sc->Operation3(1, 2, CCA_String("text"), json), sc->Operation4(1, 2, 3, json),
                            sc->Operation5(1, 2, 3, json)};
    EXPECT_EQ(json.use_count(), 1);
    return out;
}
const std::vector<int> kDefaultAnswers = {0, 0, 0, 0, 0};
const std::vector<int> kLibraryAnswers = {101, 102, 103, 104, 105};
const std::vector<int> kHostAnswers = {201, 202, 203, 204, 205};

// What a loaded supercompression library tells about itself.
struct LibraryState {
    bool loaded = false;
    int entryCalls = 0, operationCalls = 0, deleted = 0;
    IZRApi_Dev* api = nullptr;
};

// Keeps a library file loaded (when it is) while the test reads its state.
class HeldLibrary {
public:
    explicit HeldLibrary(const std::string& file, int flags = RTLD_NOW | RTLD_NOLOAD)
        : m_handle(file.empty() ? nullptr : dlopen(file.c_str(), flags)) {}
    ~HeldLibrary() {
        if (m_handle) dlclose(m_handle);
    }
    HeldLibrary(const HeldLibrary&) = delete;
    HeldLibrary& operator=(const HeldLibrary&) = delete;

    LibraryState State() const {
        LibraryState s;
        typedef void (*StateFn)(int*, int*, int*, IZRApi_Dev**);
        auto fn = m_handle ? reinterpret_cast<StateFn>(dlsym(m_handle, "ZRTestSupercompressionState")) : nullptr;
        if (!fn) return s;
        s.loaded = true;
        fn(&s.entryCalls, &s.operationCalls, &s.deleted, &s.api);
        return s;
    }

private:
    void* m_handle;
};

const char* const kRemoteLine = "ZRApi_Impl::GetSupercompression use remote supercompression.";
const char* const kLocalLine = "ZRApi_Impl::GetSupercompression use local supercompression.";
const char* const kNoLocalLine = "ZRApi_Impl::GetSupercompression no local supercompression.";
const char* const kNoLibLine = "ZRApi_Impl::GetSupercompression GetPluginLib error, dynamicLoadLib is null .";
const char* const kLoaderLine =
    "Dynamic library(ZRInitSupercompression) not export function(ZRInitPlugin), so it's not a plugin ";
const char* const kNoEntryLine =
    "Dynamic library(supercompression) not export function(ZRInitSupercompression), so it's not a plugin .";

// An expected log line; `prefix` lines may go on with the loader's own text.
struct Expected {
    Level level;
    std::string text;
    bool prefix = false;
};

enum class Want { Default, Library, Host };

struct Placement {
    std::string folder, built;  // the test plugin `built` as <folder>/supercompression.so
    bool copy = false;          // a file of its own (the plain library is used elsewhere too)
};

struct ChoiceCase {
    const char* name;
    std::vector<Placement> plugins;
    bool initFirst;      // Init before the first call (else after it)
    bool hostBefore;     // the host's object set before the first call
    Want want;           // what the first call answers
    std::vector<Expected> lines;  // logged by the first call, in order
    int entryCalls;      // of the first library in load order
};

class SupercompressionTest : public ApiTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_folder.AddCore("ofdcore", "plain");
        m_folder.AddCore("pdfcore");
    }
    void Place(const std::vector<Placement>& plugins) {
        for (const Placement& p : plugins) {
            const bool asLibrary = p.built != "zr_tp_trivial";
            m_folder.AddPlugin(p.folder, p.built, asLibrary ? "supercompression" : "trivial", p.copy);
            if (std::find(m_dirs.begin(), m_dirs.end(), p.folder) == m_dirs.end()) m_dirs.push_back(p.folder);
        }
    }
    void Init() {
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", m_folder.path().c_str());
        ZRJson* dirs = param->ArrayMember("PluginDir");
        for (const std::string& d : m_dirs) dirs->AppendString(m_folder.path(d).c_str());
        ZRSharedPtr<ZRJson> result = m_api->Init(param);
        ASSERT_EQ(result->GetInt("ErrorCode", -1), 0);
    }
    std::string Library(const std::string& folder) const { return m_folder.path(folder + "/supercompression.so"); }
    void ExpectLines(const std::vector<Expected>& expected, const std::string& what) {
        const std::vector<LogLine> lines = m_log.Lines();
        ASSERT_EQ(lines.size(), expected.size()) << what;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].level, expected[i].level) << what << ": line " << i;
            if (expected[i].prefix)
                EXPECT_EQ(lines[i].text.rfind(expected[i].text, 0), 0u) << what << ": " << lines[i].text;
            else
                EXPECT_EQ(lines[i].text, expected[i].text) << what;
        }
    }

    ApiFolder m_folder;
    std::vector<std::string> m_dirs;
    HostSupercompression m_host;
};

TEST_P(SupercompressionTest, ChoosesOnceAndTracesEachStep) {
    const ChoiceCase& s = GetParam();
    Place(s.plugins);
    if (s.initFirst) Init();
    if (s.hostBefore) m_api->SetSupercompression(&m_host);
    m_log.Clear();
    IZRApiSupercompression* first = dev()->GetSupercompression();
    ASSERT_NE(first, nullptr);
    ExpectLines(s.lines, "first call");
    if (!s.initFirst) Init();

    const std::string firstLibrary = s.plugins.empty() ? "" : Library(s.plugins.front().folder);
    HeldLibrary held(firstLibrary);
    const LibraryState state = held.State();
    switch (s.want) {
        case Want::Default:
            EXPECT_EQ(Answers(first), kDefaultAnswers);
            break;
        case Want::Library:
            EXPECT_EQ(Answers(first), kLibraryAnswers);
            EXPECT_EQ(state.api, dev());  // the entry was given the root object
            break;
        case Want::Host:
            EXPECT_EQ(first, &m_host);
            break;
    }
    EXPECT_EQ(state.entryCalls, s.entryCalls);

    for (int call = 0; call < 2; ++call) {
        m_log.Clear();
        EXPECT_EQ(dev()->GetSupercompression(), first);
        ExpectLines({{Level::Trace, kRemoteLine}}, "later call");
    }
    EXPECT_EQ(held.State().entryCalls, s.entryCalls);  // the entry is never called again

    // A host's object set later wins from then on; a null one changes nothing.
    if (s.want != Want::Host) {
        m_api->SetSupercompression(&m_host);
        EXPECT_EQ(dev()->GetSupercompression(), &m_host);
    }
    m_api->SetSupercompression(nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "ZRApi_Impl::SetSupercompression supercom is null."));
    EXPECT_EQ(dev()->GetSupercompression(), &m_host);
    EXPECT_EQ(Answers(dev()->GetSupercompression()), kHostAnswers);
}

const Expected kTraceLocal{Level::Trace, kLocalLine};
const Expected kWarnNoLocal{Level::Warning, kNoLocalLine};

INSTANTIATE_TEST_SUITE_P(
    Setups, SupercompressionTest,
    ::testing::Values(
        ChoiceCase{"NoLibrary", {{"p", "zr_tp_trivial"}}, true, false, Want::Default, {kWarnNoLocal}, 0},
        ChoiceCase{"LibraryWithEntry", {{"p", "zr_tp_supercompression"}}, true, false, Want::Library, {kTraceLocal}, 1},
        ChoiceCase{"LibraryWithoutEntry",
              {{"p", "zr_tp_plain", true}},
              true,
              false,
              Want::Default,
              {{Level::Warning, kLoaderLine, true}, {Level::Warning, kNoEntryLine}},
              0},
        ChoiceCase{"EntryAnswersNull", {{"p", "zr_tp_supercompression_null"}}, true, false, Want::Default,
              {kTraceLocal, kWarnNoLocal}, 1},
        ChoiceCase{"EntryThrows",
              {{"p", "zr_tp_supercompression_throws"}},
              true,
              false,
              Want::Default,
              {kTraceLocal, {Level::Error, "ZRInitSupercompression: the call ended with an exception", true}, kWarnNoLocal},
              1},
        ChoiceCase{"TwoFoldersFirstAnswersNull",
              {{"a", "zr_tp_supercompression_null"}, {"b", "zr_tp_supercompression"}},
              true,
              false,
              Want::Default,
              {kTraceLocal, kWarnNoLocal},
              1},
        ChoiceCase{"TwoFoldersFirstHasTheObject",
              {{"a", "zr_tp_supercompression"}, {"b", "zr_tp_supercompression_null"}},
              true,
              false,
              Want::Library,
              {kTraceLocal},
              1},
        ChoiceCase{"BeforeInit", {{"p", "zr_tp_supercompression"}}, false, false, Want::Default,
              {{Level::Error, kNoLibLine}}, 0},
        ChoiceCase{"HostObjectFirst", {{"p", "zr_tp_supercompression"}}, true, true, Want::Host,
              {{Level::Trace, kRemoteLine}}, 0}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Only the first library of the load order is asked; the second is never called.
TEST_F(SupercompressionTest, SecondLibraryIsNotAsked) {
    Place({{"a", "zr_tp_supercompression_null"}, {"b", "zr_tp_supercompression"}});
    Init();
    ASSERT_NE(dev()->GetSupercompression(), nullptr);
    HeldLibrary second(Library("b"));
    ASSERT_TRUE(second.State().loaded);
    EXPECT_EQ(second.State().entryCalls, 0);
}

TEST_F(SupercompressionTest, ThreadsMakingTheFirstCallGetOneObject) {
    Place({{"p", "zr_tp_supercompression"}});
    Init();
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<IZRApiSupercompression*> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            seen[static_cast<size_t>(t)] = dev()->GetSupercompression();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::set<IZRApiSupercompression*>(seen.begin(), seen.end()).size(), 1u);
    HeldLibrary held(Library("p"));
    EXPECT_EQ(held.State().entryCalls, 1);
    EXPECT_EQ(Answers(seen[0]), kLibraryAnswers);
}

TEST_F(SupercompressionTest, TeardownLeavesTheLibrarysObjectToItsLibrary) {
    Place({{"p", "zr_tp_supercompression"}});
    Init();
    ASSERT_NE(dev()->GetSupercompression(), nullptr);
    HeldLibrary held(Library("p"), RTLD_NOW);  // stays loaded past the root object
    Destroy();
    m_api = nullptr;
    const LibraryState state = held.State();
    ASSERT_TRUE(state.loaded);
    EXPECT_EQ(state.entryCalls, 1);
    EXPECT_EQ(state.deleted, 0);
}

}  // namespace
