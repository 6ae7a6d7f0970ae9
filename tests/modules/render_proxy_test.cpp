// The render proxy through the real library and the render probe plugin: the
// common order of each operation, the page it loads, what the plugin sees of the
// page per contents, the warnings of a failed preparation, and threads.
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "OfdWriter.h"
#include "RenderProbeHost.h"
#include "modules/ZRApiRender_Proxy.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Page.h"
#include "zrofdapi/IZRApiRender_Dev.h"

using namespace zrtest;

namespace {

using M = IZRApiRender_Dev;
using Options = IZRApiRender::Options;
using Contents = IZRApiRender::RenderContents;

// Lets the tests pass bit combinations such as 0xFF without writing the cast each time.
Contents C(unsigned bits) { return static_cast<Contents>(bits); }

class RenderProxyTest : public ::testing::Test {
protected:
    // Builds a host for each test and puts the probe in a known state. With three pages, the
    // indexes 0 to 2 exist, so the index 7 used later is out of range.
    void SetUp() override {
        host.reset(new RenderProbeHost(&log));
        probe = host->probe;
        {
            // The page scripts and the call list are shared with the plugin, which may run on
            // several threads, so they are changed under the probe's mutex. The two counters below
            // are atomic and need no lock.
            std::lock_guard<std::mutex> lock(probe->mutex);
            probe->pages.clear();
            probe->pageCount = 3;
            probe->calls.clear();
        }
        probe->parses = 0;
        probe->annotLoads = 0;
        render = host->render;
        ctx = host->ctx;
    }
    // Borrowed pages belong to a document of this host, so they have to be given back before the
    // host is destroyed.
    void TearDown() override {
        ReleaseBorrowed();
        host.reset();
    }

    // Returns a value, so it cannot use a fatal check; a null document is reported with its type
    // and still returned.
    IG_Document* Open(const char* type) {
        IG_Document* d = host->Open(type);
        EXPECT_NE(d, nullptr) << type;
        return d;
    }
    // Sets how a page of the probe behaves. The tests call it before they open the document, so
    // the script is in place when the page is loaded.
    void Script(int index, RenderProbePageScript s) {
        std::lock_guard<std::mutex> lock(probe->mutex);
        probe->pages[index] = s;
    }
    // The page `index` of the open document, borrowed for the test.
    IG_Page* Borrow(int index) {
        // The manager holds the page, and the pointer returned stays usable until ReleaseBorrowed
        // or the end of the test. It can be null if the page does not load.
        m_borrowed.emplace_back(new IG_PageManager(ctx->GetDocument(), index, false));
        return m_borrowed.back()->GetPage();
    }
    void ReleaseBorrowed() { m_borrowed.clear(); }
    // Takes the messages out until none is left. A second call therefore shows just what was added
    // since the first, which the warning tests rely on.
    std::vector<std::string> Queued() {
        std::vector<std::string> out;
        while (const char* m = ctx->NextMessage()) out.push_back(m);
        return out;
    }

    RecordingLogger log;
    std::unique_ptr<RenderProbeHost> host;
    RenderProbeControl* probe = nullptr;
    IZRApiRender* render = nullptr;
    IZRApiContext* ctx = nullptr;

private:
    std::vector<std::unique_ptr<IG_PageManager>> m_borrowed;
};

// ---- the eight operations, by number

// Operation `op` (1 to 8) on `page` (1-4) or page index `index` (5-8), with contents 0x7 where it takes them.
uintptr_t RunOperation(IZRApiRender* r, int op, IZRApiContext* c, IG_Page* page, int index, const Options& o = Options()) {
    // The numbers passed differ from each other, so two swapped arguments would show up in the
    // recorded values. The overloads that answer a bool give 1 or 0 here, the others their handle.
    switch (op) {
        case 1: return r->RenderPage(c, page, 11, 12, 13, o);
        case 2: return r->RenderPage(c, page, 11, 12, C(0x7), 13, 14, o);
        case 3: return r->RenderPage(c, page, 11, o);
        case 4: return r->RenderPage(c, page, C(0x7), 11, 12, o);
        case 5: return r->RenderPage(c, index, 11, 12, 13, o);
        case 6: return r->RenderPage(c, index, 11, 12, C(0x7), 13, 14, o);
        case 7: return r->RenderPage(c, index, 11, o);
        default: return r->RenderPage(c, index, C(0x7), 11, 12, o);
    }
}
// The operation's output decides the method name in the error messages, and the forms by page and
// by index share it: 1 and 5 give RENDER_TO_DEVICE, 4 and 8 give RENDER_TO_DIB.
const char* MethodOf(int op) { return op == 3 || op == 4 || op == 7 || op == 8 ? "RENDER_TO_DIB" : "RENDER_TO_DEVICE"; }

TEST_F(RenderProxyTest, EveryOperationReachesItsSlotWithItsValues) {
    Open("OFD");
    // Holds one seal filter, which makes it countable whether the options were read into the
    // parameters.
    const Options options(ZRJsonFactory::Parse("{\"RenderSeal\":[{}]}"));
    // Ordered by plugin slot, starting at slot 2, which is why the lookup below subtracts 2.
    const std::vector<std::vector<long long>> values = {{11, 12, 13}, {11, 12, 13, 14}, {11}, {11, 12}};
    for (int op = 1; op <= 8; ++op) {
        SCOPED_TRACE(op);
        IG_Page* page = op <= 4 ? Borrow(1) : nullptr;
        const uintptr_t answer = RunOperation(render, op, ctx, page, 1, options);
        const std::vector<RenderProbeCall> calls = probe->TakeCalls();
        ASSERT_EQ(calls.size(), 1u);
        // The page and index forms end in the same four slots: operations 1 and 5 reach slot 2,
        // operations 4 and 8 reach slot 5.
        const int slot = (op - 1) % 4 + 2;
        EXPECT_EQ(calls[0].slot, slot);
        EXPECT_EQ(calls[0].pageIndex, 1);
        EXPECT_EQ(calls[0].values, values[static_cast<size_t>(slot - 2)]);
        EXPECT_EQ(calls[0].options, options.get()) << "the host's own options object";
        // Slots 3 and 5 are the ones that take contents. The others report 0.
        EXPECT_EQ(calls[0].contents, slot == 3 || slot == 5 ? 0x7u : 0u);
        // The options give one seal filter. Where the operation takes contents, the standard seal
        // filter is added to it, which makes two.
        EXPECT_EQ(calls[0].params.SealFilters.size(), slot == 3 || slot == 5 ? 2u : 1u);
        EXPECT_EQ(answer, slot == 4 ? 0x1004u : slot == 5 ? 0x1005u : 1u);
        // For the operations by index the test has no page of its own to compare, so the page
        // index checked above has to do.
        if (page) {
            EXPECT_EQ(calls[0].page, page);
        }
        ReleaseBorrowed();
    }
    EXPECT_EQ(log.Count(Level::Trace, "ZRApiRender_Proxy::RenderPage"), 8);
}

// ---- the common order

enum class Setup { NullContext, NoDocument, NoInterface, FlagClear, Ceb, BadIndex, Invalid, NullPage };

// One operation in one situation, with the code and message it should leave and whether the plugin
// should be reached.
struct OrderCase {
    int op;
    Setup setup;
    ZRErrorCode code;
    std::string message;  // "%M" stands for the operation's method name
    bool forwarded;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << "op" << c.op << "/" << static_cast<int>(c.setup); }

class RenderOrderTest : public RenderProxyTest, public ::testing::WithParamInterface<OrderCase> {};

// Sets up the situation, leaves an earlier error in the context, runs the operation once and
// checks the answer, the record, the trace and the plugin calls.
TEST_P(RenderOrderTest, Row) {
    const OrderCase& c = GetParam();
    // The call gets target, while ctx stays valid, so the record can still be inspected after a
    // call with a null context.
    IZRApiContext* target = ctx;
    IG_Page* page = nullptr;
    int index = 0;
    switch (c.setup) {
        case Setup::NullContext: target = nullptr; break;
        case Setup::NoDocument: break;
        case Setup::NoInterface:
            Open("PDF");
            ASSERT_EQ(host->dev()->UnregisterInterface(probe->Interface(ZRInterfaceType_RENDER, ZRDocType_PDF)), ZR_OK);
            break;
        case Setup::FlagClear:
            Open("OFD");
            // Both flags are cleared, so the same setup fits the operations that render to a
            // device and those that render to a DIB.
            probe->Interface(ZRInterfaceType_RENDER, ZRDocType_OFD)->SetSupportMethod(M::kRenderToDib, false);
            probe->Interface(ZRInterfaceType_RENDER, ZRDocType_OFD)->SetSupportMethod(M::kRenderToDevice, false);
            break;
        case Setup::Ceb: Open("CEB"); break;
        case Setup::BadIndex: Open("OFD"); index = 7; break;
        // Page 2 is within the three pages, but its script makes it fail to load. This differs
        // from the index 7 above, which has no page at all, yet both give the same kind of error.
        case Setup::Invalid: Script(2, {false, false, true}); Open("OFD"); index = 2; break;
        case Setup::NullPage: Open("OFD"); break;
    }
    // Operations by index keep a null page, and so does the row without a document, where there is
    // nothing to borrow from. That row still expects "Document not open", so the document is
    // tested before the page.
    if (c.setup != Setup::NullContext && c.setup != Setup::NullPage && c.op <= 4 && ctx->GetDocument())
        page = Borrow(0);
    // Counted after the borrowing, so that a borrowed page is not mistaken for one the operation
    // loaded.
    const int livePages = probe->livePages.load();
    // An error from before the call makes clearing visible: a row that expects ZR_OK passes just
    // when the operation has removed this one.
    ctx->SetError(ZR_E_INVALID_PARAM, "earlier");
    log.Clear();
    probe->parses = 0;

    const uintptr_t answer = RunOperation(render, c.op, target, page, index);

    std::string message = c.message;
    // Rows that concern a method carry "%M"; it is two characters long and is replaced by the name
    // that fits the operation.
    const size_t at = message.find("%M");
    if (at != std::string::npos) message.replace(at, 2, MethodOf(c.op));
    const std::vector<RenderProbeCall> calls = probe->TakeCalls();
    EXPECT_EQ(calls.size(), c.forwarded ? 1u : 0u);
    if (!c.forwarded) {
        EXPECT_EQ(answer, 0u);
    }
    // With a null context there is nothing to write to, so the earlier error must still be there.
    // The code in the row is not used in this case.
    if (c.setup == Setup::NullContext) {
        EXPECT_EQ(ctx->GetErrorCode(), ZR_E_INVALID_PARAM) << "earlier error kept";
    } else {
        EXPECT_EQ(ctx->GetErrorCode(), c.code);
        EXPECT_EQ(std::string(ctx->GetErrorMessage()), message);
    }
    EXPECT_EQ(log.Count(Level::Trace, "ZRApiRender_Proxy::RenderPage"), 1);
    // For CEB the operation ends before a page is loaded or parsed, with an answer of 0 and no
    // error.
    if (c.setup == Setup::Ceb) {
        EXPECT_EQ(probe->livePages.load(), livePages) << "no page loaded";
        EXPECT_EQ(probe->parses.load(), 0);
    }
    // Operation 4 logs the failed preparation, while 1 and 2 stop without this line and 3 does not
    // prepare the page at all.
    if (c.setup == Setup::NullPage) {
        EXPECT_EQ(log.Count(Level::Trace, "PreparePage() fail"), c.op == 4 ? 1 : 0);
    }
}

// Five situations apply to each operation. The forms by index add two kinds of load error, and the
// forms by page add the null page, so the table has 4 x 7 + 4 x 6 = 52 rows.
std::vector<OrderCase> OrderCases() {
    std::vector<OrderCase> out;
    const std::string notSupported = "Interface(RENDER) not support the method(%M) on DocType(";
    for (int op = 1; op <= 8; ++op) {
        out.push_back({op, Setup::NullContext, ZR_OK, "", false});
        out.push_back({op, Setup::NoDocument, ZR_E_DOCUMENT_NOT_OPEN, "Document not open", false});
        out.push_back({op, Setup::NoInterface, ZR_E_NOT_SUPPORTED, notSupported + "PDF)", false});
        out.push_back({op, Setup::FlagClear, ZR_E_NOT_SUPPORTED, notSupported + "OFD)", false});
        out.push_back({op, Setup::Ceb, ZR_OK, "", false});
        if (op >= 5) {
            out.push_back({op, Setup::BadIndex, ZR_E_LOAD_PAGE, "Load page(7) error", false});
            out.push_back({op, Setup::Invalid, ZR_E_LOAD_PAGE, "Load page(2) error", false});
        } else {
            // A null page: nothing forwarded for 1, 2 and 4; 3 hands it on unchanged.
            out.push_back({op, Setup::NullPage, ZR_OK, "", op == 3});
        }
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rows, RenderOrderTest, ::testing::ValuesIn(OrderCases()));

// The row table shows that the call gets through; this checks that the plugin really sees null and
// that its answer, 0x1004 for slot 4, comes back.
TEST_F(RenderProxyTest, OperationThreeHandsANullPageOnUnchanged) {
    Open("OFD");
    EXPECT_EQ(render->RenderPage(ctx, static_cast<IG_Page*>(nullptr), 1, Options()), 0x1004u);
    const std::vector<RenderProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].page, nullptr);
}

// ---- what the plugin sees of the page, per contents

struct StateCase {
    unsigned contents;
    bool parsed;
    bool annotLoaded;
};

class RenderStateTest : public RenderProxyTest, public ::testing::WithParamInterface<StateCase> {};

// Uses operation 8 on page 0 of a fresh host, so the page starts out unprepared and what the
// plugin sees comes from this one call.
TEST_P(RenderStateTest, ByContents) {
    const StateCase& c = GetParam();
    Open("OFD");
    render->RenderPage(ctx, 0, C(c.contents), 0, 0, Options());
    const std::vector<RenderProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].parsed, c.parsed);
    EXPECT_EQ(calls[0].annotLoaded, c.annotLoaded);
}

// Bits 0x1, 0x2 and 0x80 call for the parsed content, and 0x2, 0x4, 0x10, 0x20 and 0x40 for the
// annotations. Bit 0x8 needs neither, and 0xFF needs both.
INSTANTIATE_TEST_SUITE_P(Contents, RenderStateTest,
                         ::testing::Values(StateCase{0x1, true, false}, StateCase{0x2, true, true},
                                           StateCase{0x4, false, true}, StateCase{0x8, false, false},
                                           StateCase{0x10, false, true}, StateCase{0x20, false, true},
                                           StateCase{0x40, false, true}, StateCase{0x80, true, false},
                                           StateCase{0xFF, true, true}, StateCase{0x0, false, false}));

// The two calls use different pages on purpose: page 1 cannot look prepared because of what the
// first call did to page 0.
TEST_F(RenderProxyTest, FullPreparationAndNoneAsTheOperationsSay) {
    Open("OFD");
    render->RenderPage(ctx, 0, 1, 2, 3, Options());
    render->RenderPage(ctx, 1, 1, Options());
    const std::vector<RenderProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].parsed && calls[0].annotLoaded);
    EXPECT_FALSE(calls[1].parsed || calls[1].annotLoaded) << "operation 7 prepares nothing";
}

// ---- warnings

TEST_F(RenderProxyTest, FailedPreparationWarnsAndRenderingGoesOn) {
    // Makes both the parse and the annotation load of page 1 fail while the page itself still
    // loads.
    Script(1, {true, true, false});
    Open("OFD");
    EXPECT_TRUE(render->RenderPage(ctx, 1, 1, 2, 3, Options()));
    EXPECT_EQ(probe->TakeCalls().size(), 1u);
    EXPECT_EQ(ctx->GetErrorCode(), ZRToWarning(ZR_E_LOAD_ANNOT)) << "the last warning, no failure bit";
    // A warning's text goes to the message queue and the error message stays empty, so callers
    // have to read the queue to learn which step failed.
    EXPECT_STREQ(ctx->GetErrorMessage(), "");
    // The order shows that the content is parsed before the annotations are loaded, which is also
    // why the annotation warning is the code left at the end.
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Parse page(1) error", "Load page(1) annot error"}));

    // A kept failure warns again on every render.
    EXPECT_NE(render->RenderPage(ctx, 1, C(0x1), 0, 0, Options()), 0u);
    // Contents 0x1 needs the parse and not the annotations, so this time the parse warning is the
    // last and the sole one.
    EXPECT_EQ(ctx->GetErrorCode(), ZRToWarning(ZR_E_PARSE_PAGE));
    EXPECT_STREQ(ctx->GetErrorMessage(), "");
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Parse page(1) error"}));
    EXPECT_EQ(probe->parses.load(), 1) << "parsed once";
}

// The page is prepared by hand first. The later render must report the parse that failed then, and
// say nothing about annotations that are already loaded.
TEST_F(RenderProxyTest, APageParsedWithAFailureAndLoadedAnnotsWarnsOnce) {
    Script(0, {true, false, false});
    Open("OFD");
    IG_Page* page = Borrow(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(ZRFailed(page->ParseContent()));
    EXPECT_EQ(page->LoadAnnot(), ZR_OK);
    EXPECT_NE(render->RenderPage(ctx, page, C(0xFF), 0, 0, Options()), 0u);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Parse page(0) error"}));
}

TEST_F(RenderProxyTest, WithoutDowngradeThePreparationStopsAtTheFailure) {
    Script(0, {true, false, false});
    Open("OFD");
    IG_Page* page = Borrow(0);
    // The last argument chooses the downgrade. With false, a failed step is recorded as an error
    // with its message and the preparation ends there, so the annotations stay unloaded.
    EXPECT_FALSE(PreparePageForRender(ctx, page, 0xFF, false));
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_PARSE_PAGE);
    EXPECT_STREQ(ctx->GetErrorMessage(), "Parse page(0) error");
    EXPECT_FALSE(page->AnnotIsLoaded());
    // A null page is refused even when the downgrade is on.
    EXPECT_FALSE(PreparePageForRender(ctx, nullptr, 0xFF, true));
}

// ---- the page loaded by index lives for the whole plugin call

TEST_F(RenderProxyTest, APageByIndexIsReleasedOnlyAfterThePluginReturns) {
    IG_Document* doc = Open("OFD");
    // With the cache off, nothing but the proxy's own hold keeps the page alive during the call,
    // which is what this test wants to see.
    doc->SetMaxCacheCount(0);
    std::atomic<int> aliveDuring{0};
    {
        std::lock_guard<std::mutex> lock(probe->mutex);
        // Runs within the plugin call, on the page that the proxy has just loaded.
        probe->hook = [&](const RenderProbeCall& call) {
            // The page is touched inside the call: a page freed early fails here under ASan.
            if (call.page) aliveDuring = const_cast<IG_Page*>(call.page)->Width() > 0 ? 1 : 0;
        };
    }
    const int before = probe->livePages.load();
    EXPECT_NE(render->RenderPage(ctx, 2, C(0x1), 0, 0, Options()), 0u);
    EXPECT_EQ(aliveDuring.load(), 1);
    EXPECT_EQ(probe->livePages.load(), before) << "without a cache the page goes after the call";
    {
        std::lock_guard<std::mutex> lock(probe->mutex);
        // The hook refers to a local variable of this test, while the probe lives on until
        // TearDown. It has to be removed before the variable goes out of scope.
        probe->hook = nullptr;
    }
}

// Equal addresses alone could come from memory used again, so the parse count of 1 is checked as
// well: a newly loaded page would have been parsed a second time.
TEST_F(RenderProxyTest, WithACacheTheNextRenderReusesThePage) {
    IG_Document* doc = Open("OFD");
    doc->SetMaxCacheCount(4);
    render->RenderPage(ctx, 1, C(0x1), 0, 0, Options());
    render->RenderPage(ctx, 1, C(0x1), 0, 0, Options());
    const std::vector<RenderProbeCall> calls = probe->TakeCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].page, calls[1].page);
    EXPECT_EQ(probe->parses.load(), 1);
}

TEST_F(RenderProxyTest, EightThreadsShareOneParseAndOneAnnotationLoad) {
    IG_Document* doc = Open("OFD");
    // The cache is off, so sharing depends on the borrowed page below and not on the cache.
    doc->SetMaxCacheCount(0);
    // Recording is switched off because the calls themselves are not checked here; the counters
    // are enough.
    probe->recording = false;
    std::vector<std::thread> threads;
    std::atomic<int> rendered{0};
    // The one page stays borrowed so that every thread renders the same page object.
    IG_Page* held = Borrow(0);
    ASSERT_NE(held, nullptr);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                if (render->RenderPage(ctx, 0, C(0xFF), 0, 0, Options()) != 0) ++rendered;
        });
    }
    // All threads must have ended before the counters are read. Eight threads with 50 renders each
    // give 400.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(rendered.load(), 400);
    // The threads may all find the page unparsed at the same moment, yet the work must be done
    // once and its result shared; the same goes for the annotations below.
    EXPECT_EQ(probe->parses.load(), 1);
    EXPECT_EQ(probe->annotLoads.load(), 1);
}

// ---- a real OFD through the stand-in component, which serves no rendering

TEST(RenderRealOfd, TheStandInServesNoRendering) {
    RecordingLogger log;
    ApiFolder folder;
    folder.AddCores();
    IZRApi* api = ZRApi_Create(&log);
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    // Tells Init which folder to use, so the value must be set before the Init call.
    param->SetString("APIDirPath", folder.path().c_str());
    api->Init(param);
    IZRApiContext* ctx = api->NewContext(0);
    const std::string file = folder.path("real.ofd");
    ASSERT_TRUE(OfdWriter::Simple(1).writeFile(file));
    ASSERT_NE(api->GetDom()->OpenFromFile(ctx, file.c_str(), ZRSharedPtr<const ZRJson>()), nullptr);
    // This is operation 8, so the message below names RENDER_TO_DIB. The document itself opens,
    // and the refusal comes from the missing render interface for OFD.
    EXPECT_EQ(api->GetRender()->RenderPage(ctx, 0, C(0x1), 0, 0, Options()), 0u);
    EXPECT_EQ(ctx->GetErrorCode(), ZR_E_NOT_SUPPORTED);
    EXPECT_STREQ(ctx->GetErrorMessage(), "Interface(RENDER) not support the method(RENDER_TO_DIB) on DocType(OFD)");
    // Taken down in reverse order of creation: the document, then the context that holds it, then
    // the root object that made both.
    api->GetDom()->Close(ctx);
    api->DestroyContext(ctx);
    ZRApi_Destroy(api);
}

}  // namespace
