#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "TempDir.h"
#include "zrutility/ZRTempFile.h"

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

std::string Folder(const std::string& p) { return p.substr(0, p.rfind('/')); }

TEST(TempFile, FreshPrivateFileGoneAfterItsOwner) {
    std::string path, folder;
    {
        TempFile t;
        EXPECT_TRUE(t.getFilePath().IsEmpty());
        t.setFileExt("PDF");
        path = t.generateFilePath().str();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path, t.getFilePath().str());
        EXPECT_EQ(path.substr(path.size() - 4), ".PDF");
        folder = Folder(path);

        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);

        // A writer may fill it, and may leave more files in the folder.
        std::ofstream(path) << "content";
        std::ofstream(folder + "/side.tmp") << "x";
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(folder));
}

TEST(TempFile, EachGenerationReplacesThePreviousFile) {
    TempFile t;
    t.setFileExt(".ofd");
    std::string first = t.generateFilePath().str();
    std::string second = t.generateFilePath().str();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_FALSE(Exists(first));
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(second.substr(second.size() - 4), ".ofd");

    TempFile other;
    other.setFileExt("ofd");
    std::string third = other.generateFilePath().str();
    EXPECT_NE(Folder(third), Folder(second));  // every owner has its own folder
}

TEST(TempFile, ExtensionsAndFailure) {
    TempFile plain;
    std::string p = plain.generateFilePath().str();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.find('.', p.rfind('/')), std::string::npos);

    TempFile sneaky;
    sneaky.setFileExt("/../../escape");  // not an extension: ignored
    std::string s = sneaky.generateFilePath().str();
    EXPECT_EQ(s.find(".."), std::string::npos);

    // A temporary folder that cannot be used gives an empty path.
    zrtest::TempDir dir;
    const char* old = getenv("TMPDIR");
    std::string saved = old ? old : "";
    setenv("TMPDIR", dir.path("missing/folder").c_str(), 1);
    TempFile broken;
    EXPECT_TRUE(broken.generateFilePath().IsEmpty());
    EXPECT_TRUE(broken.getFilePath().IsEmpty());
    if (old) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace
