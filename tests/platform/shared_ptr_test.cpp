#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

namespace {

std::atomic<int> g_deleted{0};

struct Counted : ZRJson {
    ~Counted() override { ++g_deleted; }
};

struct BlockRefused : ZRJson {
    ~BlockRefused() override { ++g_deleted; }
};

}  // namespace

// A control block that can never be allocated.
template <>
class sp_counted_impl<BlockRefused> : public sp_counted_base {
public:
    explicit sp_counted_impl(BlockRefused* p) : m_p(p) {}
    void dispose() override { delete m_p; }
    static void* operator new(size_t) { throw std::bad_alloc(); }
    static void operator delete(void* block) { ::operator delete(block); }

private:
    BlockRefused* m_p;
};

namespace {

class SharedPtr : public ::testing::Test {
protected:
    void SetUp() override { g_deleted = 0; }
};

TEST_F(SharedPtr, NullPointerOwnsBlockWithCountOne) {
    ZRSharedPtr<ZRJson> p;
    EXPECT_EQ(p.use_count(), 1);
    EXPECT_FALSE(p);
    ZRSharedPtr<ZRJson> q(static_cast<ZRJson*>(nullptr));
    EXPECT_EQ(q.use_count(), 1);
    EXPECT_TRUE(q.isNull());
}

TEST_F(SharedPtr, PointeeIsDeletedWhenNoControlBlockCanBeMade) {
    EXPECT_THROW({ ZRSharedPtr<BlockRefused> p(new BlockRefused); }, std::bad_alloc);
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(SharedPtr, SelfAssignmentKeepsCount) {
    ZRSharedPtr<ZRJson> p(new Counted);
    ZRSharedPtr<ZRJson>& alias = p;
    p = alias;
    EXPECT_EQ(p.use_count(), 1);
    EXPECT_EQ(g_deleted, 0);
}

TEST_F(SharedPtr, LastReleaseDeletesOnce) {
    {
        ZRSharedPtr<ZRJson> a(new Counted);
        ZRSharedPtr<ZRJson> b = a;
        ZRSharedPtr<ZRJson> c;
        c = b;
        EXPECT_EQ(a.use_count(), 3);
    }
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(SharedPtr, ConstConversionSharesTheBlock) {
    ZRSharedPtr<ZRJson> a(new Counted);
    {
        ZRSharedPtr<const ZRJson> c = a;
        EXPECT_EQ(a.use_count(), 2);
        EXPECT_EQ(c.get(), a.get());
        ZRSharedPtr<const ZRJson> d;
        d = a;
        EXPECT_EQ(a.use_count(), 3);
    }
    EXPECT_EQ(a.use_count(), 1);
    a = ZRSharedPtr<ZRJson>();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(SharedPtr, ChildPointerKeepsTheTreeAlive) {
    ZRSharedPtr<ZRJson> tree(new Counted);
    tree->ObjectMember("child")->SetInt("k", 7);
    ZRSharedPtr<const ZRJson> child(tree, tree->Member("child"));
    ZRSharedPtr<const ZRJson> absent(tree, tree->Member("missing"));
    EXPECT_EQ(tree.use_count(), 3);
    EXPECT_FALSE(absent);
    tree = ZRSharedPtr<ZRJson>();
    absent = ZRSharedPtr<const ZRJson>();
    EXPECT_EQ(g_deleted, 0);
    EXPECT_EQ(child->GetInt("k"), 7);
    child = ZRSharedPtr<const ZRJson>();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(SharedPtr, MovedFromReleasesNothing) {
    ZRSharedPtr<ZRJson> a(new Counted);
    ZRSharedPtr<ZRJson> b(std::move(a));
    EXPECT_EQ(a.use_count(), 0);
    EXPECT_EQ(b.use_count(), 1);
    ZRSharedPtr<ZRJson> c;
    c = std::move(b);
    EXPECT_EQ(g_deleted, 0);
    c = ZRSharedPtr<ZRJson>();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(SharedPtr, ConcurrentCopiesEndAtTheRightCount) {
    ZRSharedPtr<ZRJson> root(new Counted);
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([root]() {
            std::vector<ZRSharedPtr<ZRJson>> held;
            for (int k = 0; k < kRounds; ++k) {
                held.push_back(root);
                ZRSharedPtr<const ZRJson> c = held.back();
                if (held.size() > 16) held.clear();
                EXPECT_GT(c.use_count(), 1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(root.use_count(), 1);
    EXPECT_EQ(g_deleted, 0);
    root = ZRSharedPtr<ZRJson>();
    EXPECT_EQ(g_deleted, 1);
}

}  // namespace
