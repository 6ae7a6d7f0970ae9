#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "zrutility/ZRProcessMemory.h"

namespace {

std::vector<uint64_t> g_script;
size_t g_next = 0;
int g_trims = 0;

bool ScriptedReader(uint64_t* bytes) {
    if (g_next >= g_script.size()) return false;
    *bytes = g_script[g_next++];
    return true;
}
void CountingTrimmer() { ++g_trims; }

TEST(ProcessMemory, DefaultReadsTheResidentSet) {
    uint64_t bytes = 0;
    ASSERT_TRUE(ZRGetProcessWorkingSet(&bytes));
    EXPECT_GT(bytes, 1u << 20);  // a running test uses more than a MiB
    ZRTrimProcessWorkingSet();   // must simply work
    EXPECT_TRUE(ZRGetProcessWorkingSet(nullptr));
}

TEST(ProcessMemory, HooksScriptTheReadingsAndNullRestores) {
    g_script = {0x40000000ull, 0x30000000ull};
    g_next = 0;
    g_trims = 0;
    ZRSetProcessMemoryHooks(&ScriptedReader, &CountingTrimmer);
    uint64_t bytes = 1;
    EXPECT_TRUE(ZRGetProcessWorkingSet(&bytes));
    EXPECT_EQ(bytes, 0x40000000ull);
    EXPECT_TRUE(ZRGetProcessWorkingSet(&bytes));
    EXPECT_EQ(bytes, 0x30000000ull);
    EXPECT_FALSE(ZRGetProcessWorkingSet(&bytes));  // a failed reading counts as 0
    EXPECT_EQ(bytes, 0u);
    ZRTrimProcessWorkingSet();
    EXPECT_EQ(g_trims, 1);

    ZRSetProcessMemoryHooks(nullptr, nullptr);
    ZRTrimProcessWorkingSet();
    EXPECT_EQ(g_trims, 1);
    EXPECT_TRUE(ZRGetProcessWorkingSet(&bytes));
    EXPECT_NE(bytes, 0x30000000ull);
}

// Touches `bytes` of fresh memory and answers how much the reading grew.
uint64_t GrowthOfTouching(size_t bytes) {
    uint64_t before = 0, after = 0;
    EXPECT_TRUE(ZRGetProcessWorkingSet(&before));
    std::vector<char> block(bytes);
    std::memset(block.data(), 1, block.size());
    EXPECT_TRUE(ZRGetProcessWorkingSet(&after));
    return after > before ? after - before : 0;
}

// The file stays open between readings: each reading is still a fresh one.
TEST(ProcessMemory, RepeatedReadingsFollowTheResidentSet) {
    constexpr size_t kBlock = 64u << 20;
    EXPECT_GE(GrowthOfTouching(kBlock), kBlock / 2);
    EXPECT_GE(GrowthOfTouching(kBlock), kBlock / 2);
}

TEST(ProcessMemory, ForkedChildReadsItsOwnResidentSet) {
    uint64_t bytes = 0;
    ASSERT_TRUE(ZRGetProcessWorkingSet(&bytes));  // the parent's file is open now
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr size_t kBlock = 64u << 20;
        const bool grew = GrowthOfTouching(kBlock) >= kBlock / 2;
        _exit(grew ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
