// Several threads loading and closing the same and different pages of one
// document while the cache limit changes: no deadlock, every page handed out is
// alive and the right one, and every page made is freed exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeModel.h"

using zrtest::FakeDocument;
using zrtest::FakeJournal;
using zrtest::FakePage;

namespace {

constexpr int kPages = 12;
constexpr int kThreads = 8;
constexpr int kRounds = 3000;

// Fails the run when the workers do not finish in time (a deadlock).
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_thread([this, limit] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_cv.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "page cache workers did not finish: deadlock\n");
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread;
};

TEST(PageCacheConcurrency, LoadAndCloseFromManyThreads) {
    FakeJournal journal;
    std::atomic<int> made{0};
    auto doc = std::make_unique<FakeDocument>(nullptr, 0, 0, 1, &journal);
    doc->pageCount = kPages;
    doc->pageFactory = [&](FakeDocument& d, int index) -> IG_Page* {
        ++made;
        auto* page = new FakePage(&d, index, &journal);
        page->SetParsedObjCount(index % 3);  // weightless pages among them
        return page;
    };

    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    {
        Watchdog watchdog(std::chrono::seconds(120));
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t) {
            workers.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                if (doc->ParseDocument() != 0) ++wrong;
                unsigned seed = 2654435761u * static_cast<unsigned>(t + 1);
                for (int round = 0; round < kRounds; ++round) {
                    seed = seed * 1103515245u + 12345u;
                    // Half of the threads share page 0; all of them roam the rest.
                    const int index = (t % 2 == 0 && round % 2 == 0) ? 0 : static_cast<int>((seed >> 8) % kPages);
                    const bool twice = (seed & 0x10) != 0;
                    IG_Page* page = doc->LoadPage(index);
                    if (!page || page->PageIndex() != index) {
                        ++wrong;
                        continue;
                    }
                    if (twice && doc->LoadPage(index) != page) ++wrong;
                    (void)page->ParsedObjCount();  // the page is alive while held
                    if (twice) doc->ClosePage(index, false);
                    doc->ClosePage(index, (seed & 0x300) == 0x300);
                    if (t == 0 && round % 250 == 0) doc->SetMaxCacheCount((round / 250) % 3 == 0 ? 0 : 5);
                }
            });
        }
        go = true;
        for (auto& w : workers) w.join();
    }

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(doc->parseCalls, 1);
    // Every page was given back: each loads and closes cleanly.
    for (int i = 0; i < kPages; ++i) {
        ASSERT_NE(doc->LoadPage(i), nullptr);
        doc->ClosePage(i, false);
    }
    doc.reset();  // frees the table and the cache
    int freed = 0;
    for (const std::string& line : journal.Lines()) freed += line.rfind("~FakePage(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(freed, made.load());
    EXPECT_GT(made.load(), kPages);  // pages were evicted and loaded again
}

}  // namespace
