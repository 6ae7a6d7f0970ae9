#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "TempDir.h"
#include "zrutility/ZRLibrary.h"
#include "zrutility/ZRUtilityVersion.h"

namespace {

const std::string kLibDir = std::string(ZR_TEST_PLUGIN_DIR) + "/platform";

TEST(Library, LoadsResolvesAndUnloads) {
    ZRLibrary lib(kLibDir.c_str(), "zr_platform_lib");
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_STREQ(lib.GetPath().c_str(), (kLibDir + "/zr_platform_lib.so").c_str());
    ASSERT_TRUE(lib.Load()) << lib.GetErrorText();
    EXPECT_TRUE(lib.Load());  // once only
    EXPECT_STREQ(lib.GetErrorText(), "");
    auto answer = reinterpret_cast<int (*)()>(lib.Resolve("zr_platform_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    // The library asks for its own folder and gets it, not the utility library's.
    auto folder = reinterpret_cast<const char* (*)()>(lib.Resolve("zr_platform_own_folder"));
    ASSERT_NE(folder, nullptr);
    char real[4096];
    ASSERT_NE(realpath(kLibDir.c_str(), real), nullptr);
    EXPECT_STREQ(folder(), real);

    lib.Unload();
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.Resolve("zr_platform_answer"), nullptr);
    EXPECT_NE(std::string(lib.GetErrorText()).find("not loaded"), std::string::npos);
}

TEST(Library, MissingSymbolGivesNullAndTheLoaderText) {
    ZRLibrary lib((kLibDir + "/").c_str(), "zr_platform_lib");
    ASSERT_TRUE(lib.Load());
    EXPECT_EQ(lib.Resolve("ZRInitPlugin"), nullptr);
    EXPECT_NE(std::string(lib.GetErrorText()).find("ZRInitPlugin"), std::string::npos) << lib.GetErrorText();
    EXPECT_EQ(lib.Resolve(nullptr), nullptr);
    EXPECT_NE(lib.Resolve("zr_platform_answer"), nullptr);
}

TEST(Library, MissingOrBrokenFilesFailWithText) {
    zrtest::TempDir dir;
    dir.write("broken.so", "not an ELF file");
    struct Case {
        std::string dir;
        const char* name;
        const char* expect;  // part of the error text
    };
    const Case cases[] = {
        {kLibDir, "no_such_library", "no_such_library.so"},
        {dir.path(), "broken", "broken.so"},
        {kLibDir, "", "Invalid library name"},
        {kLibDir, "../platform/zr_platform_lib", "Invalid library name"},
    };
    for (const Case& c : cases) {
        ZRLibrary lib(c.dir.c_str(), c.name);
        EXPECT_FALSE(lib.Load()) << c.name;
        EXPECT_FALSE(lib.IsLoaded());
        EXPECT_NE(std::string(lib.GetErrorText()).find(c.expect), std::string::npos) << lib.GetErrorText();
    }
    ZRLibrary nulls(nullptr, nullptr);
    EXPECT_FALSE(nulls.Load());
}

TEST(Library, RelativeFolderAndBackslashesMakeAnAbsolutePath) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ZRLibrary rel("sub\\dir", "x");
    EXPECT_STREQ(rel.GetPath().c_str(), (std::string(cwd) + "/sub/dir/x.so").c_str());
    ZRLibrary abs("/opt/a\\", "y");
    EXPECT_STREQ(abs.GetPath().c_str(), "/opt/a/y.so");
}

TEST(Library, RelativeFolderWithoutCurrentDirectoryIsRefused) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    zrtest::TempDir dir;
    const std::string gone = dir.path("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);  // the current directory has no path now
    for (const char* folder : {"", "rel"}) {
        ZRLibrary lib(folder, "zr_platform_lib");
        EXPECT_TRUE(lib.GetPath().IsEmpty()) << lib.GetPath().c_str();
        EXPECT_FALSE(lib.Load());
        EXPECT_STREQ(lib.GetErrorText(), "Library folder cannot be resolved");
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(DllPath, FolderOfTheLibraryHoldingAnAddress) {
    // An address inside the utility library gives the shared output folder.
    char real[4096];
    ASSERT_NE(realpath(ZR_TEST_LIBDIR, real), nullptr);
    EXPECT_STREQ(GetDllPath(reinterpret_cast<const void*>(&GetUtilityVersion)).c_str(), real);
    EXPECT_TRUE(GetDllPath(nullptr).IsEmpty());
    int local = 0;
    EXPECT_TRUE(GetDllPath(&local).IsEmpty());  // the stack belongs to no file
}

TEST(UtilityVersion, IsDottedNumbers) {
    const char* v = GetUtilityVersion();
    ASSERT_NE(v, nullptr);
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(std::sscanf(v, "%d.%d.%d", &a, &b, &c), 3) << v;
}

}  // namespace
