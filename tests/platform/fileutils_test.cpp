/*
 * Checks path tests, extension extraction and file information against real files, folders and
 * links in a temporary directory. Narrow and wide overloads are run on the same cases where a path
 * can be converted. Null pointers are tried on each interface and must give an empty or negative
 * answer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "zrutility/ZRFileUtils.h"

namespace {

TEST(CheckFilePath, AnswersTheBitsThatHold) {
    zrtest::TempDir dir;
    const std::string file = dir.write("doc.ofd", "x");
    ASSERT_EQ(symlink(file.c_str(), dir.path("link.ofd").c_str()), 0);
    // The link itself exists but its target does not, so this path is answered like a missing
    // file.
    ASSERT_EQ(symlink(dir.path("gone").c_str(), dir.path("dangling").c_str()), 0);
    struct Case {
        std::string path;
        int mask;
        int expect;
    };
    // Bit 1 says the path is acceptable as a path, bit 2 that it leads to an existing file, and
    // the answer holds no bit outside the mask. A missing file with mask 3 therefore gives 1. The
    // 5000-character path and the 300-character name exceed the usual Linux limits of 4096 and 255
    // bytes and give 0.
    const Case cases[] = {
        {file, 3, 3},
        {file, 1, 1},
        {file, 2, 2},
        {file, 0, 0},
        {dir.path("link.ofd"), 3, 3},
        {dir.path("dangling"), 3, 1},
        {dir.path("missing.ofd"), 3, 1},
        {dir.path(), 3, 1},  // a folder is not a file
        {"", 3, 0},
        {"bad\xFFutf8", 3, 1},  // narrow paths are bytes: the encoding is not judged here
        {dir.write("bad\xFF.ofd", "x"), 3, 3},
        {std::string(5000, 'a'), 3, 0},
        {"/tmp/" + std::string(300, 'n'), 3, 0},
        {"relative/name.pdf", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFilePath(c.path.c_str(), c.mask), c.expect) << c.path.substr(0, 80);
        std::wstring w = CCA_StringConverter::utf8_to_unicode(c.path.c_str()).str();
        // A path that cannot be converted yields an empty wide string. It is skipped, as it would
        // otherwise be tested as the empty path.
        if (!w.empty() || c.path.empty()) {
            EXPECT_EQ(CheckFilePath(w.c_str(), c.mask), c.expect) << c.path.substr(0, 80);
        }
    }
    EXPECT_EQ(CheckFilePath(static_cast<const char*>(nullptr), 3), 0);
    EXPECT_EQ(CheckFilePath(static_cast<const wchar_t*>(nullptr), 3), 0);
    // An unpaired surrogate is no valid character, so the wide overload refuses even bit 1,
    // whereas the narrow one takes odd bytes as they are.
    const wchar_t lone[] = {L'a', 0xD800, 0};
    EXPECT_EQ(CheckFilePath(lone, 3), 0);
}

TEST(GetFileExt, LastDotAfterLastSeparator) {
    struct Case {
        const char* path;
        const char* ext;
    };
    // Both slash and backslash end a folder name, so the dot in "dir.x\\name" does not count. The
    // result includes the dot: "trail." gives "." and ".hidden" is all extension.
    const Case cases[] = {
        {"a.ofd", ".ofd"},      {"dir/a.b.PDF", ".PDF"}, {"dir.x/name", ""},  {"dir.x\\name", ""},
        {"C:\\d\\f.MfD", ".MfD"}, {"noext", ""},          {"trail.", "."},     {".hidden", ".hidden"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(GetFileExt(c.path).c_str(), c.ext) << c.path;
        CCA_WString w = GetFileExt(CCA_StringConverter::utf8_to_unicode(c.path).c_str());
        EXPECT_STREQ(CCA_StringConverter::unicode_to_utf8(w.c_str()).c_str(), c.ext) << c.path;
    }
    EXPECT_TRUE(GetFileExt(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(GetFileExt(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

TEST(FileInfo, DescribesFilesFoldersAndMissingPaths) {
    zrtest::TempDir dir;
    const std::string file = dir.write("sub/report.final.pdf", "12345");
    ZRFileInfo f(file.c_str());
    EXPECT_TRUE(f.Exists());
    EXPECT_TRUE(f.IsFile());
    EXPECT_FALSE(f.IsDirectory());
    EXPECT_EQ(f.GetSize(), 5);
    EXPECT_GT(f.GetModifiedTime(), 0);
    EXPECT_STREQ(f.GetFileName().c_str(), "report.final.pdf");
    // Only the last extension is cut off, so the inner dot of report.final stays.
    EXPECT_STREQ(f.GetBaseName().c_str(), "report.final");
    EXPECT_STREQ(f.GetExt().c_str(), ".pdf");
    EXPECT_STREQ(f.GetDirectory().c_str(), dir.path("sub").c_str());

    ZRFileInfo d(dir.path("sub").c_str());
    EXPECT_TRUE(d.IsDirectory());
    // A folder has no file size and reports -1, which keeps it apart from an empty file.
    EXPECT_EQ(d.GetSize(), -1);

    ZRFileInfo m(dir.path("missing").c_str());
    EXPECT_FALSE(m.Exists());
    EXPECT_FALSE(m.IsFile());
    ZRFileInfo n(nullptr);
    EXPECT_FALSE(n.Exists());
    EXPECT_TRUE(n.GetDirectory().IsEmpty());
    // For an entry directly under the root the separator is kept, because an empty result would no
    // longer name the root.
    EXPECT_STREQ(ZRFileInfo("/top").GetDirectory().c_str(), "/");
}

}  // namespace
