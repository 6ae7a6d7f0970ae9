// Page table and page cache of a document: loading, sharing, counted closes,
// caching and eviction by weight and under scripted memory readings.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FakeModel.h"
#include "model/Document_Private.h"
#include "zrutility/ZRProcessMemory.h"

using zrtest::FakeDocument;
using zrtest::FakeJournal;
using zrtest::FakePage;
using zrtest::Level;

namespace {

constexpr uint64_t kMiB = 1024ull * 1024ull;
constexpr uint64_t kGiB = 1024ull * kMiB;
// Serves as the steady reading, so a page entering the cache causes neither a trim nor an eviction
// unless a test scripts something higher.
constexpr uint64_t kCalm = 200 * kMiB;  // far below every threshold

// Working-set readings and trims, scripted per test.
struct ScriptedMemory {
    // Guards the script and the counters. Read and Trim both take it, and it is not recursive, so
    // a test must release it before closing a page that goes into the cache.
    std::mutex mutex;
    std::deque<uint64_t> readings;  // consumed one per reading
    uint64_t steady = kCalm;        // once the script is used up
    bool fail = false;
    int reads = 0;
    int trims = 0;
    std::string events;  // 'R' per reading, 'T' per trim, in call order

    // The hooks are static functions without a context argument, so they reach their state through
    // this one process-wide instance.
    static ScriptedMemory& Get() {
        static ScriptedMemory m;
        return m;
    }
    // The instance outlives each test, so a leftover script, failure flag or counter would
    // otherwise leak into the next one.
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex);
        readings.clear();
        steady = kCalm;
        fail = false;
        reads = trims = 0;
        events.clear();
    }
    static bool Read(uint64_t* bytes) {
        ScriptedMemory& m = Get();
        std::lock_guard<std::mutex> lock(m.mutex);
        ++m.reads;
        m.events += 'R';
        // A failing reading is still counted and logged as 'R', but it leaves the script
        // untouched.
        if (m.fail) {
            *bytes = 0;
            return false;
        }
        if (m.readings.empty()) {
            *bytes = m.steady;
        } else {
            *bytes = m.readings.front();
            m.readings.pop_front();
        }
        return true;
    }
    static void Trim() {
        ScriptedMemory& m = Get();
        std::lock_guard<std::mutex> lock(m.mutex);
        ++m.trims;
        m.events += 'T';
    }
};

// Time as the document code sees it. It moves only when a test assigns it, which makes page ages
// and eviction scores reproducible.
std::atomic<int64_t> g_now{1000};
int64_t FakeClock() { return g_now.load(); }

class PageTableTest : public ::testing::Test {
protected:
    // Installs the scripted memory and clock and prepares the plugin side of the document. The
    // document is left unparsed, so each test calls ParseDocument itself when it needs pages.
    void SetUp() override {
        zrtest::ProcessLog().Clear();
        ScriptedMemory::Get().Reset();
        ZRSetProcessMemoryHooks(&ScriptedMemory::Read, &ScriptedMemory::Trim);
        g_now = 1000;
        Document_Private::SetClock(&FakeClock);
        doc.pageCount = 30;
        // The weight is looked up when a page is created, not here, so a test may fill weights
        // after SetUp as long as it does so before loading the page.
        doc.pageFactory = [this](FakeDocument& d, int index) -> IG_Page* {
            auto* page = new FakePage(&d, index, &journal);
            page->SetParsedObjCount(WeightOf(index));
            return page;
        };
    }
    // The clock and the memory hooks are static settings that would outlive the fixture. The
    // document itself is destroyed later, after this has run.
    void TearDown() override {
        Document_Private::SetClock(nullptr);
        ZRSetProcessMemoryHooks(nullptr, nullptr);
    }

    int WeightOf(int index) const {
        return index < static_cast<int>(weights.size()) ? weights[static_cast<size_t>(index)] : 1;
    }
    // Leaves a reference held, so the caller has to balance it with ClosePage before the page can
    // move to the cache.
    FakePage* Load(int index) { return static_cast<FakePage*>(doc.LoadPage(index)); }
    // Loads and closes a page: it enters the cache (or is freed).
    void Touch(int index) {
        // ASSERT in a helper returns from the helper alone: on a failed load the close is skipped,
        // but the calling test carries on.
        ASSERT_NE(doc.LoadPage(index), nullptr);
        doc.ClosePage(index, false);
    }
    // Looks for a destructor line in the journal, which is never cleared during a test. Once an
    // index has been freed this stays true, even if the same index is loaded again.
    bool Freed(int index) const { return journal.Has("~FakePage(" + std::to_string(index) + ")"); }
    // Indices of the freed pages in the order they were freed.
    std::vector<int> FreedOrder() const {
        std::vector<int> order;
        // The prefix "~FakePage(" is 10 characters long, so substr(10) starts at the number and
        // stoi stops at the closing bracket: "~FakePage(12)" gives 12.
        for (const std::string& line : journal.Lines())
            if (line.rfind("~FakePage(", 0) == 0) order.push_back(std::stoi(line.substr(10)));
        return order;
    }
    // Replaces whatever is left of the earlier script. Call it after filling the cache, because
    // each page that enters the cache consumes one reading; when the script runs out, readings
    // return to the steady value.
    void Script(std::initializer_list<uint64_t> readings) {
        ScriptedMemory& m = ScriptedMemory::Get();
        std::lock_guard<std::mutex> lock(m.mutex);
        m.readings.assign(readings.begin(), readings.end());
    }
    int Trims() { return ScriptedMemory::Get().trims; }

    // Declared before doc so that it is destroyed after it: pages freed by the document's
    // destructor still write their lines here.
    FakeJournal journal;
    std::vector<int> weights;  // parsed-object count per page index (1 when absent)
    FakeDocument doc{nullptr, 0, 0, 1, &journal};
};

// Both ends are included: Range(0, 9) has ten entries.
std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

// ---- parsing and loading

TEST_F(PageTableTest, BeforeParsingEveryLoadIsNull) {
    EXPECT_EQ(doc.PageCount(), 0);
    for (int index : {-1, 0, 1, 29}) EXPECT_EQ(doc.LoadPage(index), nullptr) << index;
    EXPECT_EQ(doc.loadPageCalls, 0);
}

// One plugin answer with the state ParseDocument must return and the page count visible
// afterwards.
struct ParseCase {
    bool result;
    ZRErrorCode state;
    int pageCount;
};

class ParseOnceTest : public PageTableTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseOnceTest, ParsesOnceAndRemembersTheResult) {
    const ParseCase c = GetParam();
    doc.parseResult = c.result;
    EXPECT_EQ(doc.ParseDocument(), c.state);
    // Flipping the plugin's answer shows where the second result comes from: a repeated parse
    // would return the other state.
    doc.parseResult = !c.result;  // not asked again
    EXPECT_EQ(doc.ParseDocument(), c.state);
    EXPECT_EQ(doc.parseCalls, 1);
    EXPECT_EQ(doc.PageCount(), c.pageCount);
    auto& log = zrtest::ProcessLog();
    // Both calls log their entry, but only the one that reaches the plugin logs the "Real" line.
    EXPECT_EQ(log.Count(Level::Trace, "IG_Document::ParseDocument"), 2);
    EXPECT_EQ(log.Count(Level::Trace, "IG_Document::ParseDocument, Real"), 1);
}

// After a failed parse the page count stays 0, although the fake has 30 pages to offer.
INSTANTIATE_TEST_SUITE_P(Results, ParseOnceTest,
                         ::testing::Values(ParseCase{true, 0, 30}, ParseCase{false, 0x200000E, 0}));

// Follows the reference count of one page: two loads make 2, a close 1, a load 2, and two closes
// 0. The plugin call count stays at 1 throughout, so each later load was served from the table or
// the cache.
TEST_F(PageTableTest, LoadSharesClosesCountAndReusesTheCachedPage) {
    doc.ParseDocument();
    FakePage* first = Load(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Load(2), first);  // shared, one plugin load
    EXPECT_EQ(doc.loadPageCalls, 1);

    doc.ClosePage(2, false);  // one reference left: stays in the table
    EXPECT_EQ(Load(2), first);
    doc.ClosePage(2, false);
    doc.ClosePage(2, false);  // count 0: into the cache
    EXPECT_FALSE(Freed(2));

    EXPECT_EQ(Load(2), first);  // from the cache, not from the plugin
    EXPECT_EQ(doc.loadPageCalls, 1);
    doc.ClosePage(2, false);

    auto& log = zrtest::ProcessLog();
    EXPECT_TRUE(log.Has(Level::Trace, "IG_Document::LoadPage, index(2)"));
    EXPECT_TRUE(log.Has(Level::Trace, "IG_Document::ClosePage, index(2)"));
}

// With 30 pages, -1 and 30 are the nearest indices outside the valid range 0 to 29. The closes ask
// for freeing, so a wrongly matched entry would show up in the journal.
TEST_F(PageTableTest, OutOfRangeAndUnloadedIndicesAreIgnored) {
    doc.ParseDocument();
    EXPECT_EQ(doc.LoadPage(-1), nullptr);
    EXPECT_EQ(doc.LoadPage(30), nullptr);
    doc.ClosePage(-1, true);
    doc.ClosePage(30, true);
    doc.ClosePage(4, true);  // never loaded
    EXPECT_EQ(doc.loadPageCalls, 0);
    EXPECT_TRUE(FreedOrder().empty());
}

// A null result must not leave an entry behind, or the second load would find it and never reach
// the plugin. Both attempts count as plugin calls.
TEST_F(PageTableTest, FailedPluginLoadGivesNullAndIsRetried) {
    doc.ParseDocument();
    doc.failPages = {3};
    EXPECT_EQ(doc.LoadPage(3), nullptr);
    doc.failPages.clear();
    EXPECT_NE(Load(3), nullptr);
    EXPECT_EQ(doc.loadPageCalls, 2);
    doc.ClosePage(3, false);
}

TEST_F(PageTableTest, LoadPageByIdUsesThePageIndexOfTheId) {
    doc.ParseDocument();
    FakePage* page = static_cast<FakePage*>(doc.LoadPageByID(3));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->PageIndex(), 2);
    EXPECT_EQ(doc.LoadPageByID(0), nullptr);  // index -1
    // The reference taken through the ID is held under the page index, so ID 3 is closed as index
    // 2.
    doc.ClosePage(2, false);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "IG_Document::LoadPageByID, pageID(3)"));
}

// A modified page must not enter the cache, where eviction could drop its changes. It stays in the
// table at count 0 until it is loaded and closed again unmodified.
TEST_F(PageTableTest, ModifiedPageStaysInTheTableAndExtraClosesChangeNothing) {
    doc.ParseDocument();
    FakePage* page = Load(1);
    ASSERT_NE(page, nullptr);
    page->modified = true;
    doc.ClosePage(1, false);  // count 0, kept for its changes
    doc.ClosePage(1, true);   // already 0: no change, the free flag is not set
    EXPECT_FALSE(Freed(1));

    page->modified = false;
    EXPECT_EQ(Load(1), page);  // found in the table
    EXPECT_EQ(doc.loadPageCalls, 1);
    // This close also proves the earlier point about the flag: had the extra close with true set
    // it, the page would be freed here.
    doc.ClosePage(1, false);  // now cached, not freed
    EXPECT_FALSE(Freed(1));
    EXPECT_EQ(Load(1), page);
    doc.ClosePage(1, false);
}

// The free request belongs to the reference entry, not to the single close call. It waits until
// the count reaches 0, and a later close with false does not withdraw it.
TEST_F(PageTableTest, FreeOnCloseFreesAtCountZeroAndStaysSet) {
    doc.ParseDocument();
    ASSERT_NE(Load(0), nullptr);
    ASSERT_NE(Load(0), nullptr);
    doc.ClosePage(0, true);  // flag set, one reference left
    EXPECT_FALSE(Freed(0));
    doc.ClosePage(0, false);  // the flag stays: freed, not cached
    EXPECT_TRUE(Freed(0));

    ASSERT_NE(Load(0), nullptr);  // a new reference from the plugin
    EXPECT_EQ(doc.loadPageCalls, 2);
    // The entry made by the second load starts without the flag, so the page goes to the cache and
    // the journal keeps its single line.
    doc.ClosePage(0, false);
    EXPECT_EQ(FreedOrder(), std::vector<int>{0});  // the new one is cached
}

class CacheLimitZeroTest : public PageTableTest, public ::testing::WithParamInterface<int> {};

TEST_P(CacheLimitZeroTest, EveryClosedPageIsFreedAtOnce) {
    doc.ParseDocument();
    // A negative limit is stored as 0, while the trace line checked below shows the value as it
    // was passed in.
    doc.SetMaxCacheCount(GetParam());
    EXPECT_EQ(doc.MaxCacheCount(), 0);
    Touch(0);
    Touch(1);
    EXPECT_EQ(FreedOrder(), (std::vector<int>{0, 1}));
    Touch(0);
    // Pages 0 and 1 take one plugin load each, and page 0 needs another because nothing was kept.
    EXPECT_EQ(doc.loadPageCalls, 3);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace,
                                         "IG_Document::SetMaxCacheCount, cacheCount(" + std::to_string(GetParam()) + ")"));
}

INSTANTIATE_TEST_SUITE_P(Limits, CacheLimitZeroTest, ::testing::Values(0, -5));

TEST_F(PageTableTest, DefaultLimitIsOneHundredThousandObjects) {
    EXPECT_EQ(doc.MaxCacheCount(), 100000);
}

// The limit applies to the sum of parsed-object counts, not to the number of pages. Two pages
// weigh 8 and fit in 10; the third makes 12, and freeing page 0 brings the sum back to 8.
TEST_F(PageTableTest, CacheEvictsTheOldestOverTheWeightLimit) {
    weights = {4, 4, 4};
    doc.ParseDocument();
    doc.SetMaxCacheCount(10);
    Touch(0);
    Touch(1);
    EXPECT_TRUE(FreedOrder().empty());
    Touch(2);  // 12 > 10: the oldest goes
    EXPECT_EQ(FreedOrder(), std::vector<int>{0});
    ASSERT_NE(Load(1), nullptr);
    ASSERT_NE(Load(2), nullptr);
    EXPECT_EQ(doc.loadPageCalls, 3);
    doc.ClosePage(1, false);
    doc.ClosePage(2, false);
}

// The new page gets no protection. Freeing page 0 lowers 52 to 50, still over 10, so the loop goes
// on to the page that was just added.
TEST_F(PageTableTest, NewPageHeavierThanTheLimitEvictsItself) {
    weights = {2, 50};
    doc.ParseDocument();
    doc.SetMaxCacheCount(10);
    Touch(0);
    Touch(1);  // 52: page 0 goes, then page 1 itself
    EXPECT_EQ(FreedOrder(), (std::vector<int>{0, 1}));
}

// The two eviction paths treat weight 0 differently. Adding a page passes over entries whose
// removal would gain nothing; lowering the limit frees strictly from the head.
TEST_F(PageTableTest, WeightlessPagesSurviveCachingButNotAResize) {
    weights = {0, 6, 6};
    doc.ParseDocument();
    doc.SetMaxCacheCount(10);
    Touch(0);
    Touch(1);
    Touch(2);  // 12: page 0 is skipped, page 1 goes
    EXPECT_EQ(FreedOrder(), std::vector<int>{1});

    // Freeing page 0 leaves the sum at 6, so page 2 has to go as well before the limit of 5 is
    // met.
    doc.SetMaxCacheCount(5);  // 6 > 5: from the head, weightless or not
    EXPECT_EQ(FreedOrder(), (std::vector<int>{1, 0, 2}));
}

TEST_F(PageTableTest, LoweringTheLimitEvictsFromTheOldestUntilItFits) {
    weights = {3, 3, 3, 3};
    doc.ParseDocument();
    for (int i = 0; i < 4; ++i) Touch(i);
    doc.SetMaxCacheCount(7);  // 12 -> 9 -> 6
    EXPECT_EQ(FreedOrder(), (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.MaxCacheCount(), 7);
    ASSERT_NE(Load(3), nullptr);  // still cached
    EXPECT_EQ(doc.loadPageCalls, 4);
    doc.ClosePage(3, false);
}

// A loaded page belongs to the table and must not count against the cache. If its weight stayed in
// the sum, Touch(2) would reach 15 and evict.
TEST_F(PageTableTest, TakingAPageOutOfTheCacheLowersTheWeight) {
    weights = {5, 5, 5};
    doc.ParseDocument();
    doc.SetMaxCacheCount(10);
    Touch(0);
    Touch(1);
    ASSERT_NE(Load(0), nullptr);  // weight 5 left in the cache
    Touch(2);                     // 10: fits
    EXPECT_TRUE(FreedOrder().empty());
    // Closing puts page 0 back at the young end, so the order is now 1, 2, 0 and the head is page
    // 1 although page 0 was loaded first.
    doc.ClosePage(0, false);  // 15: page 1 (now the oldest) goes
    EXPECT_EQ(FreedOrder(), std::vector<int>{1});
}

// Outstanding references do not hold pages back: page 2 is freed with a count of 2. The journal
// shows the cached pages 0 and 1 going before the page in the table.
TEST_F(PageTableTest, CloseAllPageFreesTableAndCacheAndKeepsTheSize) {
    doc.ParseDocument();
    Touch(0);
    Touch(1);
    ASSERT_NE(Load(2), nullptr);
    ASSERT_NE(Load(2), nullptr);
    doc.CloseAllPage();
    EXPECT_EQ(FreedOrder(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(doc.PageCount(), 30);
    doc.ClosePage(2, false);  // the entry is gone: nothing happens
    ASSERT_NE(Load(0), nullptr);
    // Three loads before CloseAllPage and one after it, since the cached copy of page 0 is gone.
    EXPECT_EQ(doc.loadPageCalls, 4);
    doc.ClosePage(0, false);
}

// ---- memory pressure

TEST_F(PageTableTest, MemoryIsReadOncePerCachedPage) {
    doc.ParseDocument();
    Touch(0);
    Touch(1);
    EXPECT_EQ(ScriptedMemory::Get().reads, 2);
    EXPECT_EQ(Trims(), 0);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "Physical Memory Usage (in bytes): : " +
                                                           std::to_string(kCalm)));
}

// Without a reading there is nothing to compare with the thresholds, so the page is cached as
// usual and clearing is not even entered.
TEST_F(PageTableTest, UnreadableMemoryIsLoggedAndDisablesClearing) {
    doc.ParseDocument();
    ScriptedMemory::Get().fail = true;
    Touch(0);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Error, "Error getting memory information."));
    EXPECT_FALSE(zrtest::ProcessLog().HasText("Document_Private::ClearCache"));
    EXPECT_TRUE(FreedOrder().empty());
}

// Each page is ten clock units younger than the one before, so age alone decides the order. The
// reading of 1200 MiB starts a batch of ten, 900 MiB still calls for another, and 500 MiB ends the
// loop with pages 20 to 29 cached.
TEST_F(PageTableTest, PressureEvictsOldestFirstInBatchesUntilTheReadingFalls) {
    doc.ParseDocument();
    for (int i = 0; i < 29; ++i) {
        g_now = 1000 + i * 10;
        Touch(i);
    }
    g_now = 2000;
    // The reading after page 29 enters, then one after each batch.
    Script({1200 * kMiB, 900 * kMiB, 500 * kMiB});
    Touch(29);
    EXPECT_TRUE(zrtest::ProcessLog().Has(Level::Trace, "Document_Private::ClearCache"));
    EXPECT_EQ(FreedOrder(), Range(0, 19));
    EXPECT_EQ(Trims(), 2);  // one per batch; the drop was large
}

// Evicting more pages is pointless when memory does not follow. The reading stays at 1200 MiB
// after the first ten pages, so the loop gives up and the remaining twenty stay cached.
TEST_F(PageTableTest, PressureStopsWhenABatchDoesNotLowerTheReading) {
    doc.ParseDocument();
    for (int i = 0; i < 29; ++i) {
        g_now = 1000 + i * 10;
        Touch(i);
    }
    Script({1200 * kMiB, 1200 * kMiB});
    Touch(29);
    EXPECT_EQ(FreedOrder(), Range(0, 9));
    EXPECT_EQ(Trims(), 2);  // after the batch, then for the small drop
}

// Freed pages lower the reading only once trimmed: every reading after a batch
// follows a trim.
TEST_F(PageTableTest, PressureTrimsBeforeEachReadingAfterABatch) {
    struct Case {
        const char* name;
        std::vector<uint64_t> readings;  // the entry reading, then one per batch
        std::string events;
    };
    const Case cases[] = {
        {"the reading falls", {1200 * kMiB, 900 * kMiB, 500 * kMiB}, "RTRTR"},
        {"the reading stays", {1200 * kMiB, 1200 * kMiB}, "RTRT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document, so it starts with an empty cache and its own page
        // counts.
        FakeDocument d{nullptr, 0, 0, 1, &journal};
        d.pageCount = 30;
        d.ParseDocument();
        for (int i = 0; i < 29; ++i) {
            g_now = 1000 + i * 10;
            ASSERT_NE(d.LoadPage(i), nullptr);
            d.ClosePage(i, false);
        }
        g_now = 2000;
        ScriptedMemory& m = ScriptedMemory::Get();
        {
            // The inner block releases the lock before the last page is closed. That close calls
            // Read on this same thread, which would block on the mutex if it were still held here.
            std::lock_guard<std::mutex> lock(m.mutex);
            m.readings.assign(c.readings.begin(), c.readings.end());
            // Drops the 29 'R' entries from filling the cache, so the string begins with the
            // reading that sets off the eviction.
            m.events.clear();
        }
        ASSERT_NE(d.LoadPage(29), nullptr);
        d.ClosePage(29, false);
        EXPECT_EQ(m.events, c.events);
    }
}

// With 26 equal scores no page is preferred, and the cache order decides. The readings fall by
// 100, 50 and 50 MiB, which is enough each time to keep the loop running until no candidate is
// left.
TEST_F(PageTableTest, EqualScoresAreAllCandidatesInCacheOrder) {
    doc.ParseDocument();
    for (int i = 0; i < 25; ++i) Touch(i);  // the clock stands still: equal scores
    Script({1100 * kMiB, 1000 * kMiB, 950 * kMiB, 900 * kMiB});
    Touch(25);
    // Three batches: 10, 10, and the last six, after which the collection ran out.
    EXPECT_EQ(FreedOrder(), Range(0, 25));
    // One reading for each of the 26 pages as it was cached, then one after each of the three
    // batches.
    EXPECT_EQ(ScriptedMemory::Get().reads, 26 + 3);
}

TEST_F(PageTableTest, ScorePrefersIdleAndLittleUsedPages) {
    doc.ParseDocument();
    g_now = 0;
    Touch(0);  // one load
    // Ten loads need ten closes before the page reaches the cache. Its use count is then ten
    // against one for page 0, while the clock has not moved.
    for (int i = 0; i < 10; ++i) ASSERT_NE(Load(1), nullptr);
    for (int i = 0; i < 10; ++i) doc.ClosePage(1, false);  // ten loads, same age
    g_now = 500;
    Touch(2);  // recent
    g_now = 1000;
    Script({0});  // the reading after the batch
    // The entry reading is handed in directly, so the scripted value is first used after the
    // batch. Three pages fit into a single batch, and the journal then shows the order in which
    // they were picked.
    doc.PrivateData()->ClearCache(static_cast<long long>(900 * kMiB));
    EXPECT_EQ(FreedOrder(), (std::vector<int>{0, 1, 2}));
}

TEST_F(PageTableTest, BelowTheEvictionThresholdClearingOnlyTrims) {
    doc.ParseDocument();
    Touch(0);
    // Caching page 0 has already taken a reading, so the check below compares with this count
    // instead of zero.
    const int reads = ScriptedMemory::Get().reads;
    doc.PrivateData()->ClearCache(static_cast<long long>(700 * kMiB));
    EXPECT_TRUE(FreedOrder().empty());
    EXPECT_EQ(Trims(), 1);
    EXPECT_EQ(ScriptedMemory::Get().reads, reads);
}

// Even a reading of 2 GiB leads to no trim when there is nothing to evict. The document is not
// parsed here, so clearing must also cope with that state.
TEST_F(PageTableTest, ClearingAnEmptyCacheDoesNothing) {
    doc.PrivateData()->ClearCache(static_cast<long long>(2 * kGiB));
    EXPECT_EQ(Trims(), 0);
    EXPECT_EQ(ScriptedMemory::Get().reads, 0);
}

// ---- signatures, save lock, page manager

TEST_F(PageTableTest, LoadSignatureOnceUnlessForced) {
    EXPECT_FALSE(doc.SignatureIsLoaded());
    doc.signatureResult = false;
    EXPECT_EQ(doc.LoadSignature(0), 0x200000Du);
    EXPECT_TRUE(doc.SignatureIsLoaded());  // also after a failure
    doc.signatureResult = true;
    EXPECT_EQ(doc.LoadSignature(0), 0x200000Du);  // remembered
    EXPECT_EQ(doc.signatureCalls, 1);

    EXPECT_EQ(doc.LoadSignature(1), 0u);  // forced: asked every time
    doc.signatureResult = false;
    EXPECT_EQ(doc.LoadSignature(2), 0x200000Du);
    EXPECT_EQ(doc.signatureCalls, 3);
    EXPECT_EQ(zrtest::ProcessLog().Count(Level::Trace, "IG_Document::LoadSignature"), 4);
}

TEST_F(PageTableTest, QueriesAndCloseAllLogTheirNames) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"IG_Document::PageCount", [&] { doc.PageCount(); }},
        {"IG_Document::SignatureIsLoaded", [&] { doc.SignatureIsLoaded(); }},
        {"IG_Document::MaxCacheCount", [&] { doc.MaxCacheCount(); }},
        {"IG_Document::GetMutexSave", [&] { doc.GetMutexSave(); }},
        {"IG_Document::CloseAllPage", [&] { doc.CloseAllPage(); }},
    };
    for (const auto& c : cases) {
        // Clearing before each query keeps the counts apart, so exactly 1 means that the call logs
        // its own name once.
        zrtest::ProcessLog().Clear();
        c.second();
        EXPECT_EQ(zrtest::ProcessLog().Count(Level::Trace, c.first), 1) << c.first;
    }
}

// The second Lock on the same thread would never return if the lock were not recursive, so a
// regression here shows as a hang rather than a failed check.
TEST_F(PageTableTest, SaveLockIsOneRecursiveLockPerDocument) {
    CCA_MutexObject* lock = doc.GetMutexSave();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(doc.GetMutexSave(), lock);
    FakeDocument other{nullptr, 1, 0, 1, &journal};
    EXPECT_NE(other.GetMutexSave(), lock);
    lock->Lock();
    lock->Lock();
    lock->Unlock();
    lock->Unlock();
}

// The manager takes an index, not a page ID, and closes the page in its destructor. The checks
// after each block therefore see the state once the borrowed reference has been given back.
TEST_F(PageTableTest, PageManagerBorrowsAPageForItsScope) {
    doc.ParseDocument();
    {
        IG_PageManager borrowed(&doc, 4, true);
        ASSERT_NE(borrowed.GetPage(), nullptr);
        EXPECT_EQ(borrowed.GetPage()->PageIndex(), 4);
        EXPECT_FALSE(Freed(4));
    }
    EXPECT_TRUE(Freed(4));  // closed with the free flag
    {
        IG_PageManager borrowed(&doc, 5, false);
        ASSERT_NE(borrowed.GetPage(), nullptr);
    }
    EXPECT_FALSE(Freed(5));  // cached
    {
        // Neither manager holds a page, so their destructors at the end of this block must cope
        // with a null page and a null document.
        IG_PageManager missing(&doc, 99, true);
        EXPECT_EQ(missing.GetPage(), nullptr);
        IG_PageManager none(nullptr, 0, true);
        EXPECT_EQ(none.GetPage(), nullptr);
    }
}

}  // namespace

// The cache finds pages by index without walking its list, and follows pages that
// are renumbered while cached; eviction still goes from the oldest.
TEST_F(PageTableTest, CachedPagesAreFoundByTheirCurrentIndex) {
    doc.ParseDocument();
    for (int i : {4, 2, 9, 7}) Touch(i);
    ASSERT_EQ(doc.loadPageCalls, 4);

    // Page 9 answers 12 from now on, page 2 answers 9.
    auto& d = *doc.PrivateData();
    // GetCachePage takes the entry out of the cache, so each successful call here is paired with a
    // CachePage that puts it back at the young end.
    PageDataRef<IG_Page>* nine = d.GetCachePage(9);
    ASSERT_NE(nine, nullptr);
    d.CachePage(nine);
    // The shift is relative: 9 + 3 gives 12. It happens after the page is back in the cache, so an
    // index noted when it was inserted is now out of date.
    static_cast<FakePage*>(nine->page)->FixIndex(3);
    FakePage* two = nullptr;
    {
        PageDataRef<IG_Page>* ref = d.GetCachePage(2);
        ASSERT_NE(ref, nullptr);
        two = static_cast<FakePage*>(ref->page);
        d.CachePage(ref);
    }
    // Now 2 + 7 gives 9, the number the other page has just given up. A lookup of 9 must return
    // this page and not the former owner, and 2 must find nothing.
    two->FixIndex(7);
    EXPECT_EQ(d.GetCachePage(2), nullptr);
    PageDataRef<IG_Page>* found = d.GetCachePage(9);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->page, two);
    d.CachePage(found);
    found = d.GetCachePage(12);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, nine);
    d.CachePage(found);

    // Loads of cached indices reach no plugin; eviction order is the list's.
    for (int i : {4, 7, 9, 12}) {
        ASSERT_NE(doc.LoadPage(i), nullptr) << i;
        doc.ClosePage(i, false);
    }
    EXPECT_EQ(doc.loadPageCalls, 4);
    // Each page weighs 1, so the sum of 4 has to drop to 2 and the two oldest go. The renumbered
    // pages 9 and 12 remain.
    doc.SetMaxCacheCount(2);
    EXPECT_EQ(FreedOrder(), (std::vector<int>{4, 7}));
}
