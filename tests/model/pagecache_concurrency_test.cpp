// Several threads loading and closing the same and different pages of one
// document while the cache limit changes, and while another thread edits the
// pages: no deadlock, every page handed out is alive and the right one, and every
// page made is freed exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "FakeModel.h"
#include "model/Document_Private.h"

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

// A plugin that keeps its own page order (labels by position): a page it makes
// is labelled with the page it stands for.
class OrderedDocument : public FakeDocument {
public:
    OrderedDocument(int pages, FakeJournal* journal) : FakeDocument(nullptr, 0, 0, 1, journal) {
        pageCount = pages;
        for (int i = 0; i < pages; ++i) order.push_back(i);
        canModifyPages = true;
    }
    std::vector<int> order;  // changed by the hooks, under the page-table lock
    int nextLabel = 1000;
    std::atomic<int> made{0};

protected:
    FakePage* Make(int label, int index) {
        ++made;
        auto* page = new FakePage(this, label, Journal());
        page->FixIndex(index - label);
        page->SetParsedObjCount(label % 3);
        return page;
    }
    IG_Page* _LoadPage(int index) override { return Make(order[static_cast<size_t>(index)], index); }
    IG_Page* _InsertPage(int index, float, float) override {
        const int position = index == -1 ? static_cast<int>(order.size()) : index;
        order.insert(order.begin() + position, nextLabel);
        return Make(nextLabel++, position);
    }
    void _RemovePage(int index) override { order.erase(order.begin() + index); }
    void _SwapPage(int first, int second) override {
        std::swap(order[static_cast<size_t>(first)], order[static_cast<size_t>(second)]);
    }
    bool _MovePage(int from, int to) override {
        const int label = order[static_cast<size_t>(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + to, label);
        return true;
    }
};

// Loaders borrow pages while one thread inserts, swaps, moves and removes. Removed
// pages are freed even while held, so removals wait until no loader holds a page
// (the callers' side of that rule); every other edit runs between the borrows.
TEST(PageCacheConcurrency, LoadAndCloseWhileAnotherThreadEdits) {
    constexpr int kLoaders = 6;
    constexpr int kLoaderRounds = 1000;
    constexpr int kEdits = 1500;
    FakeJournal journal;
    auto doc = std::make_unique<OrderedDocument>(30, &journal);
    ASSERT_EQ(doc->ParseDocument(), ZR_OK);
    std::shared_mutex removal;  // shared: holding pages; exclusive: removing pages
    std::atomic<bool> removing{false};  // loaders stand back while a removal waits

    std::atomic<int> wrong{0};
    std::atomic<bool> editsDone{false};
    std::atomic<bool> go{false};
    {
        Watchdog watchdog(std::chrono::seconds(240));
        std::vector<std::thread> threads;
        for (int t = 0; t < kLoaders; ++t) {
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                unsigned seed = 2654435761u * static_cast<unsigned>(t + 7);
                for (int round = 0; round < kLoaderRounds || !editsDone.load(); ++round) {
                    seed = seed * 1103515245u + 12345u;
                    const int count = doc->PageCount();
                    const int index = count > 0 ? static_cast<int>((seed >> 8) % static_cast<unsigned>(count)) : 0;
                    while (removing.load()) std::this_thread::yield();
                    std::shared_lock<std::shared_mutex> holding(removal);
                    IG_PageManager borrowed(doc.get(), index, (seed & 0x700) == 0x700);
                    auto* page = static_cast<FakePage*>(borrowed.GetPage());
                    if (!page) continue;  // the page count fell meanwhile
                    if (page->id < 0 || page->PageIndex() < 0) ++wrong;
                    if (seed & 0x10) {
                        IG_PageManager again(doc.get(), page->PageIndex(), false);
                        (void)again.GetPage();
                    }
                    (void)page->ParsedObjCount();  // alive while held
                }
            });
        }
        threads.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            unsigned seed = 12345u;
            auto alone = [&](const std::function<bool()>& remove) {
                removing = true;
                std::unique_lock<std::shared_mutex> lock(removal);
                removing = false;
                return remove();
            };
            for (int round = 0; round < kEdits; ++round) {
                seed = seed * 1103515245u + 12345u;
                const int count = doc->PageCount();
                const int a = static_cast<int>((seed >> 4) % static_cast<unsigned>(count));
                const int b = static_cast<int>((seed >> 12) % static_cast<unsigned>(count));
                switch ((seed >> 20) % 5) {
                    case 0:
                        if (count < 60) {
                            const int at = (seed & 1) ? -1 : a;
                            IG_Page* page = doc->InsertPage(at, 100, 100);
                            if (!page || page->PageIndex() != (at == -1 ? count : at)) ++wrong;
                            if (page) doc->ClosePage(page->PageIndex(), false);
                        }
                        break;
                    case 1:
                        if (count > 20 && !alone([&] { return doc->RemovePage(a); })) ++wrong;
                        break;
                    case 2:
                        if (count > 25 && !alone([&] { return doc->RemovePages(a, std::min(a + 3, count - 1)); }))
                            ++wrong;
                        break;
                    case 3:
                        if (a != b && !doc->SwapPage(a, b)) ++wrong;
                        break;
                    case 4:
                        if (a != b && !doc->MovePage(a, b)) ++wrong;
                        break;
                }
                if (round % 200 == 0) doc->SetMaxCacheCount((round / 200) % 2 == 0 ? 8 : 100000);
            }
            editsDone = true;
        });
        go = true;
        for (auto& w : threads) w.join();
    }
    EXPECT_EQ(wrong.load(), 0);

    // Every borrow was given back where the page was: nothing is left in the table.
    Document_Private* d = doc->PrivateData();
    for (int i = 0; i < d->m_pageTable.GetSize(); ++i) EXPECT_EQ(d->m_pageTable[i], nullptr) << i;
    // The library's order is the plugin's, for cached pages and fresh ones alike.
    ASSERT_EQ(doc->PageCount(), static_cast<int>(doc->order.size()));
    for (int i = 0; i < doc->PageCount(); ++i) {
        auto* page = static_cast<FakePage*>(doc->LoadPage(i));
        ASSERT_NE(page, nullptr) << i;
        EXPECT_EQ(page->PageIndex(), i);
        EXPECT_EQ(page->id, doc->order[static_cast<size_t>(i)]) << i;
        doc->ClosePage(i, false);
    }
    const int made = doc->made.load();
    doc.reset();
    int freed = 0;
    for (const std::string& line : journal.Lines()) freed += line.rfind("~FakePage(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(freed, made);
}

}  // namespace
