// Plugins and components that throw: their entry points, their interface methods
// and their model hooks. The host sees a failure code with a message, never the
// exception, and nothing that was made on the way leaks.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "OfdWriter.h"
#include "tests/plugins/hostile/Hostile.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom.h"

using namespace zrtest;

namespace {

// Loads plugins and core components that throw on purpose and checks that the library turns each
// exception into an error code, a log line and, for calls on a context, a message. The first tests
// cover init and uninit, where one failing library must not stop the others. The later ones set a
// throwing step through the plugin's control object, call the document interface and compare the
// recorded failure and the open packages and descriptors. The last test makes an allocation really
// fail in a child process. Both kinds of failure appear throughout: an ordinary exception, whose
// text is passed on, and exhausted memory.
std::string PluginEntry(const ZRJson* result, const std::string& name) {
    const ZRJson* plugins = result ? result->GetArray("Plugins") : nullptr;
    for (int k = 0; plugins && k < plugins->Size(); ++k) {
        const ZRJson* p = plugins->At(k);
        if (name == p->GetString("Name")) return p->HasMember("Status") ? (p->GetBool("Status") ? "true" : "false") : "?";
    }
    return "absent";
}

// Gives the code in decimal, as the log lines show it: 0x2000005 becomes "33554437". The largest
// 32-bit value has ten digits, so the buffer is large enough.
std::string Hex(uint32_t code) {
    char text[32];
    std::snprintf(text, sizeof text, "%u", code);
    return text;
}

// ---- entry points

struct InitCase {
    const char* plugin;
    // Expected in decimal inside the warning, not in the result's "ErrorCode", which stays 0.
    ZRErrorCode code;
    const char* failure;  // what follows "ZRInitPlugin of plugin(<name>): "
};

class ThrowingInit : public ApiTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(ThrowingInit, GivesStatusFalseAndAWarning) {
    const InitCase& c = GetParam();
    ApiFolder folder;
    folder.AddCores();
    folder.AddPlugin("plugins", c.plugin);
    // A well-behaved neighbour in the same folder shows that the loading goes on after the
    // exception.
    folder.AddPlugin("plugins", "zr_tp_trivial");
    ZRSharedPtr<ZRJson> result = InitIn(folder.path());
    ASSERT_TRUE(result);
    // The default of -1 keeps a missing member from passing as success.
    EXPECT_EQ(result->GetInt("ErrorCode", -1), 0);
    EXPECT_EQ(PluginEntry(result.get(), c.plugin), "false");
    EXPECT_EQ(PluginEntry(result.get(), "zr_tp_trivial"), "true");
    EXPECT_TRUE(m_log.Has(Level::Error, "ZRInitPlugin of plugin(" + std::string(c.plugin) + "): " + c.failure));
    EXPECT_TRUE(m_log.Has(Level::Warning, "Initialize plugin(" + std::string(c.plugin) + ") fail, errorcode(" +
                                              Hex(c.code) + ")"));
    // A plugin whose init failed is listed in the result but cannot be reached by name.
    EXPECT_EQ(dev()->GetPlugin(c.plugin), nullptr);
}

// An ordinary exception brings its own text along in brackets, while exhausted memory has a
// separate code and a fixed text.
INSTANTIATE_TEST_SUITE_P(
    Plugins, ThrowingInit,
    ::testing::Values(InitCase{"zr_hostile_initthrows", ZR_E_EXCEPTION, "the call ended with an exception (init refused)"},
                      InitCase{"zr_hostile_initoom", ZR_E_OUT_OF_MEMORY, "out of memory"}));

using EntryPoints = ApiTest;

// The plugin registers its interface first and throws afterwards, so the registration has to be
// taken back. Otherwise the registry would still offer an interface of a plugin that failed to
// start.
TEST_F(EntryPoints, InitThatThrowsAfterRegisteringLeavesNoInterface) {
    ApiFolder folder;
    folder.AddCores("probe");
    folder.AddPlugin("plugins", "zr_hostile_registerthrows");
    ZRSharedPtr<ZRJson> result = InitIn(folder.path());
    EXPECT_EQ(PluginEntry(result.get(), "zr_hostile_registerthrows"), "false");
    EXPECT_EQ(dev()->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD), nullptr);
    IZRApiContext* ctx = m_api->NewContext(0);
    // The file really exists, so opening it cannot fail for want of a file. The code expected
    // below is the one for a missing interface.
    const std::string file = folder.dir().write("doc.ofd", "bytes");
    EXPECT_EQ(m_api->GetDom()->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>()), nullptr);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    m_api->DestroyContext(ctx);
}

TEST_F(EntryPoints, ThrowingUninitDoesNotStopTheOthers) {
    ApiFolder folder;
    folder.AddCores();
    folder.AddPlugin("plugins", "zr_hostile_uninitthrows");
    folder.AddPlugin("plugins", "zr_tp_trivial");
    ZRSharedPtr<ZRJson> result = InitIn(folder.path());
    EXPECT_EQ(PluginEntry(result.get(), "zr_hostile_uninitthrows"), "true");
    // Uninit runs here, inside the test and not in TearDown, so that its log lines can be checked
    // afterwards.
    Destroy();
    EXPECT_TRUE(m_log.Has(Level::Error, "ZRUninitPlugin of plugin(zr_hostile_uninitthrows): the call ended with an "
                                        "exception (uninit refused)"));
    // Uninitialised after it (name order), and the components after all plugins.
    EXPECT_TRUE(m_log.Has(Level::Info, "plugin zr_tp_trivial: uninit"));
    EXPECT_TRUE(m_log.Has(Level::Info, "ofdcore: uninit"));
}

TEST_F(EntryPoints, ThrowingCoreInitFailsThatComponentOnly) {
    ApiFolder folder;
    folder.AddCore("ofdcore", "initthrows");
    folder.AddCore("pdfcore");
    ZRSharedPtr<ZRJson> result = InitIn(folder.path());
    ASSERT_TRUE(result);
    // One component that fails does not fail Init as a whole: the code stays 0 and the failure is
    // reported through "ErrorMessage".
    EXPECT_EQ(result->GetInt("ErrorCode", -1), 0);
    EXPECT_STREQ(result->GetString("ErrorMessage"),
                 ("Init ofdcore fail, Version: 5.11.25, errorcode(" + std::to_string(ZR_E_EXCEPTION) + ")").c_str());
    EXPECT_TRUE(m_log.Has(Level::Error, "ZRInitOFDCore: the call ended with an exception (ofdcore refuses to start)"));
    // The component that did not throw is still started.
    EXPECT_TRUE(m_log.Has(Level::Info, "pdfcore: init"));
}

TEST_F(EntryPoints, ThrowingCoreUninitStillFreesTheOther) {
    ApiFolder folder;
    folder.AddCore("ofdcore", "uninitthrows");
    folder.AddCore("pdfcore");
    ZRSharedPtr<ZRJson> result = InitIn(folder.path());
    EXPECT_EQ(result->GetInt("ErrorCode", -1), 0);
    Destroy();
    EXPECT_TRUE(m_log.Has(Level::Error, "ZRUninitOFDCore: the call ended with an exception (ofdcore refuses to stop)"));
    EXPECT_TRUE(m_log.Has(Level::Info, "pdfcore: uninit"));
}

// ---- interface methods and model hooks

class HostileModel : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_folder.AddCores("probe");
        const std::string plugins = m_folder.AddPlugin("plugins", "zr_hostile_model");
        ZRSharedPtr<ZRJson> result = InitIn(m_folder.path());
        ASSERT_EQ(PluginEntry(result.get(), "zr_hostile_model"), "true");
        // With RTLD_NOLOAD the loader returns a handle only for a library that is already loaded.
        // The control object obtained through it therefore belongs to the same copy the API works
        // with. The call also adds a reference, which TearDown gives back.
        m_plugin = dlopen((plugins + "/zr_hostile_model.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        auto entry = m_plugin ? reinterpret_cast<HostileControlFn>(dlsym(m_plugin, HOSTILE_CONTROL_ENTRY)) : nullptr;
        ASSERT_NE(entry, nullptr);
        control = entry();
        dom = m_api->GetDom();
        ctx = m_api->NewContext(0);
        file = m_folder.dir().write("doc.ofd", "bytes of a document");
    }
    void TearDown() override {
        // Throwing is switched off first, so that closing the context and the API does not run
        // into a step still set to throw. The null checks matter because TearDown also runs when
        // an ASSERT in SetUp has failed.
        if (control) control->Throw("", HostileThrow::Nothing);
        if (ctx) m_api->DestroyContext(ctx);
        ApiTest::TearDown();
        // Comes last: this reference keeps the plugin's code in memory until the API has been
        // taken down.
        if (m_plugin) dlclose(m_plugin);
    }

    ApiFolder m_folder;
    void* m_plugin = nullptr;
    HostileControl* control = nullptr;
    IZRApiDom* dom = nullptr;
    IZRApiContext* ctx = nullptr;
    std::string file;
};

struct OpenCase {
    // The hook that throws; the name is handed to the control object as it is.
    const char* step;
    HostileThrow what;
    ZRErrorCode code;
    const char* message;
};

class ThrowingOpen : public HostileModel, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(ThrowingOpen, RecordsTheFailureAndFreesThePackage) {
    const OpenCase& c = GetParam();
    // Counted before the first failing open, so a descriptor left behind by a later round shows as
    // a difference.
    const int descriptors = OpenDescriptors();
    control->Throw(c.step, c.what);
    // Repeats the failure on one context: a leak would add up over the rounds, and every round
    // must record the same code and message again.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(dom->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>()), nullptr);
        EXPECT_EQ(ctx->GetErrorCode(), c.code);
        EXPECT_STREQ(ctx->GetErrorMessage(), c.message);
    }
    // A package made before the throw, as in the LoadDocument and ParseDocument cases, has to be
    // freed although the caller received only null.
    EXPECT_EQ(control->LivePackages(), 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    // Once the plugin behaves, the same context opens the file.
    control->Throw("", HostileThrow::Nothing);
    EXPECT_NE(dom->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>()), nullptr);
    // A successful call also resets the code that the failed rounds left in the context.
    EXPECT_EQ(ctx->GetErrorCode(), ZR_OK);
}

// The name at the front of the message tells where the exception was caught. A throw in
// OpenPackage is reported by the proxy's OpenFromFile, one in the later steps by the model method
// that was running.
INSTANTIATE_TEST_SUITE_P(
    Steps, ThrowingOpen,
    ::testing::Values(
        OpenCase{"OpenPackage", HostileThrow::Error, ZR_E_EXCEPTION,
                 "ZRApiDom_Proxy::OpenFromFile: the call ended with an exception (hostile OpenPackage)"},
        OpenCase{"OpenPackage", HostileThrow::OutOfMemory, ZR_E_OUT_OF_MEMORY,
                 "ZRApiDom_Proxy::OpenFromFile: out of memory"},
        OpenCase{"LoadDocument", HostileThrow::Error, ZR_E_EXCEPTION,
                 "IG_Package::LoadDocument: the call ended with an exception (hostile LoadDocument)"},
        OpenCase{"LoadDocument", HostileThrow::OutOfMemory, ZR_E_OUT_OF_MEMORY, "IG_Package::LoadDocument: out of memory"},
        OpenCase{"ParseDocument", HostileThrow::Error, ZR_E_EXCEPTION,
                 "IG_Document::ParseDocument: the call ended with an exception (hostile ParseDocument)"}));

TEST_F(HostileModel, ThrowingPageHooksGiveNull) {
    IG_Document* document = dom->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>());
    ASSERT_NE(document, nullptr);
    control->Throw("LoadPage", HostileThrow::OutOfMemory);
    EXPECT_EQ(document->LoadPage(0), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "IG_Document::LoadPage: out of memory"));

    // Setting a new step replaces the earlier one, so LoadPage works again and gives the page on
    // which TextPage then fails.
    control->Throw("TextPage", HostileThrow::Error);
    IG_Page* page = document->LoadPage(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->TextPage(ZRSharedPtr<const ZRJson>()), nullptr);
    EXPECT_TRUE(m_log.Has(Level::Error, "IG_Page::TextPage: the call ended with an exception (hostile TextPage)"));
    document->ClosePage(page->PageIndex(), false);
}

// ---- memory that really runs out

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZR_SANITIZED 1
#else
// Virtual size of this process in bytes.
size_t AddressSpace() {
    // The first field of statm is the total program size, counted in pages and not in bytes, hence
    // the multiplication.
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
#endif

TEST(OutOfMemory, TextPageOfALongTextCodeUnderAnAddressSpaceLimit) {
#ifdef ZR_SANITIZED
    GTEST_SKIP() << "the sanitizers end the process on a failed allocation instead of throwing";
#else
    ApiFolder folder;
    folder.AddCores();
    OfdWriter writer = OfdWriter::Simple(1);
    // Long enough that building the text page needs far more memory than the limit set below
    // leaves free.
    writer.documents[0].pages[0].texts[0].text = std::string(999999, 'x');
    const std::string file = folder.path("long.ofd");
    ASSERT_TRUE(writer.writeFile(file));

    // The limit applies to a whole process, so it is set in a child and the test runner itself is
    // not affected.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingLogger log(false);
        IZRApi* api = ZRApi_Create(&log);
        ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
        param->SetString("APIDirPath", folder.path().c_str());
        api->Init(param);
        IZRApiContext* ctx = api->NewContext(0);
        IG_Document* document = api->GetDom()->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>());
        IG_Page* page = document ? document->LoadPage(0) : nullptr;
        // The child reports through its exit status: 3 for no page, 4 when the limit could not be
        // set, 2 when a text page came back after all, 5 when the log line is missing and 0 for
        // the expected failure. _exit skips destructors and exit handlers, so cleaning up the
        // shared folder stays with the parent.
        if (!page) _exit(3);
        // Room for small steps, none for a text page of a million characters.
        const rlimit limit{AddressSpace() + (4u << 20), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
        IG_TextPage* text = page->TextPage(ZRSharedPtr<const ZRJson>());
        _exit(text ? 2 : log.Has(Level::Error, "IG_Page::TextPage: out of memory") ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exception that left the library uncaught would abort the child, which shows here as an
    // end by signal and not as an exit status.
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
