#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "zrutility/ZRFileUtils.h"

namespace {

std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

TEST(MakeAbsolutePath, RelativePathsAreTakenFromTheCurrentDirectory) {
    const std::string cwd = Cwd();
    ASSERT_FALSE(cwd.empty());
    EXPECT_STREQ(GetCurrentDir().c_str(), cwd.c_str());
    struct Case {
        const char* path;
        std::string expect;
    };
    const Case cases[] = {
        {"/opt/a", "/opt/a"},
        {"\\opt\\a\\", "/opt/a/"},
        {"sub\\dir", cwd + "/sub/dir"},
        {"", cwd},
        {nullptr, cwd},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MakeAbsolutePath(c.path).c_str(), c.expect.c_str()) << (c.path ? c.path : "null");
}

TEST(MakeAbsolutePath, WithoutACurrentDirectoryOnlyAbsolutePathsResolve) {
    const std::string cwd = Cwd();
    ASSERT_FALSE(cwd.empty());
    zrtest::TempDir dir;
    const std::string gone = dir.path("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    EXPECT_TRUE(GetCurrentDir().IsEmpty());
    EXPECT_TRUE(MakeAbsolutePath("rel").IsEmpty());
    EXPECT_TRUE(MakeAbsolutePath("").IsEmpty());
    EXPECT_STREQ(MakeAbsolutePath("/abs").c_str(), "/abs");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
}

}  // namespace
