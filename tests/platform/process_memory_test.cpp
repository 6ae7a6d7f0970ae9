#include <gtest/gtest.h>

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

}  // namespace
