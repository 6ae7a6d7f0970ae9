// Replacing files whole: mode, owner, links, read-only targets and long names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "zrbase/CA_ReplacingFile.h"

namespace {

bool WriteAll(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && ok;
}

// Replaces `target` with `bytes`; 0 or the errno value of the step that failed.
int Replace(const std::string& target, const std::string& bytes) {
    ReplacingFile r;
    if (!r.Create(target.c_str())) return errno;
    if (!WriteAll(r.Utf8Path().c_str(), bytes)) return EIO;
    return r.Commit() ? 0 : errno;
}

// Replace() run by user and group 65534 in a child process; its result, or -1.
int ReplaceAsNobody(const std::string& target, const std::string& bytes) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        _exit(Replace(target, bytes));
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReplacingFileTest : public ::testing::Test {
protected:
    zrtest::TempDir m_dir;
};

TEST_F(ReplacingFileTest, KeepsTheModeOfTheTarget) {
    for (mode_t mode : {0600, 0640, 0755, 0666}) {
        SCOPED_TRACE(mode);
        const std::string target = m_dir.write("t.ofd", "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        EXPECT_EQ(Replace(target, "new"), 0);
        EXPECT_EQ(m_dir.read("t.ofd"), "new");
        EXPECT_EQ(StatOf(target).st_mode & 07777, mode);
    }
    EXPECT_EQ(Names(m_dir.path()), (std::vector<std::string>{"t.ofd"}));
}

TEST_F(ReplacingFileTest, ANewFileGetsTheModeOfCreation) {
    const mode_t old = umask(027);
    const int rc = Replace(m_dir.path("new.ofd"), "x");
    umask(old);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(StatOf(m_dir.path("new.ofd")).st_mode & 07777, 0640u);
}

// Root may give the new file the old one's owner and group.
TEST_F(ReplacingFileTest, KeepsOwnerAndGroupWherePermitted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a privileged caller";
    const std::string target = m_dir.write("owned.ofd", "old");
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    EXPECT_EQ(Replace(target, "new"), 0);
    const struct stat st = StatOf(target);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The file a link names is replaced; the link stays a link, also through a chain
// and a relative link, and a dangling link gets its file.
TEST_F(ReplacingFileTest, ReplacesThroughSymbolicLinks) {
    m_dir.write("real/doc.ofd", "old");
    ASSERT_EQ(symlink("real/doc.ofd", m_dir.path("link1").c_str()), 0);
    ASSERT_EQ(symlink(m_dir.path("link1").c_str(), m_dir.path("link2").c_str()), 0);
    EXPECT_EQ(Replace(m_dir.path("link2"), "new"), 0);
    EXPECT_TRUE(S_ISLNK(StatOf(m_dir.path("link1")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(m_dir.path("link2")).st_mode));
    EXPECT_EQ(m_dir.read("real/doc.ofd"), "new");
    EXPECT_EQ(Names(m_dir.path("real")), (std::vector<std::string>{"doc.ofd"}));

    ASSERT_EQ(symlink("real/later.ofd", m_dir.path("dangling").c_str()), 0);
    EXPECT_EQ(Replace(m_dir.path("dangling"), "made"), 0);
    EXPECT_TRUE(S_ISLNK(StatOf(m_dir.path("dangling")).st_mode));
    EXPECT_EQ(m_dir.read("real/later.ofd"), "made");

    ASSERT_EQ(symlink("loop", m_dir.path("loop").c_str()), 0);
    EXPECT_EQ(Replace(m_dir.path("loop"), "x"), ELOOP);
}

TEST_F(ReplacingFileTest, RefusesReadOnlyTargetsAndFolders) {
    const std::string target = m_dir.write("ro.ofd", "keep");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(Replace(target, "new"), EACCES);
    EXPECT_EQ(m_dir.read("ro.ofd"), "keep");
    m_dir.write("folder/x", "x");
    EXPECT_EQ(Replace(m_dir.path("folder"), "new"), EISDIR);
    EXPECT_EQ(Replace(m_dir.path("ro.ofd/"), "new"), EISDIR);
    EXPECT_EQ(Replace(m_dir.path("missing/x.ofd"), "new"), ENOENT);
    EXPECT_EQ(Replace("", "new"), EINVAL);
    EXPECT_EQ(Names(m_dir.path()), (std::vector<std::string>{"folder", "ro.ofd"}));
}

// A caller without write permission on a file in a folder it may write.
TEST_F(ReplacingFileTest, RefusesATargetTheCallerMayNotWrite) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
    const std::string target = m_dir.write("theirs.ofd", "keep");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0777), 0);
    EXPECT_EQ(ReplaceAsNobody(target, "new"), EACCES);
    EXPECT_EQ(m_dir.read("theirs.ofd"), "keep");
    EXPECT_EQ(Names(m_dir.path()), (std::vector<std::string>{"theirs.ofd"}));
}

// A writable file in a folder the caller may not add to is written in place.
TEST_F(ReplacingFileTest, WritesInPlaceWhereTheFolderTakesNoNewFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to become another user";
    const std::string target = m_dir.write("fixed/open.ofd", "old");
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    ASSERT_EQ(chmod(m_dir.path("fixed").c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_dir.path().c_str(), 0755), 0);
    EXPECT_EQ(ReplaceAsNobody(target, "new"), 0);
    EXPECT_EQ(m_dir.read("fixed/open.ofd"), "new");
    EXPECT_EQ(Names(m_dir.path("fixed")), (std::vector<std::string>{"open.ofd"}));
}

// Names up to the file name limit: the fresh file's name does not grow with them.
TEST_F(ReplacingFileTest, ReplacesTargetsWithLongNames) {
    for (size_t length : {250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".ofd";
        EXPECT_EQ(Replace(m_dir.path(name), "one"), 0);
        EXPECT_EQ(Replace(m_dir.path(name), "two"), 0);
        EXPECT_EQ(m_dir.read(name), "two");
        const std::string longExt = std::string(length - 30, 'e');
        EXPECT_EQ(Replace(m_dir.path("a." + longExt), "x"), 0);
    }
}

// What is not committed leaves nothing behind and the target as it was.
TEST_F(ReplacingFileTest, ADiscardedReplacementLeavesTheTarget) {
    m_dir.write("t.ofd", "old");
    {
        ReplacingFile r;
        ASSERT_TRUE(r.Create(m_dir.path("t.ofd").c_str()));
        EXPECT_NE(std::string(r.Utf8Path().c_str()), m_dir.path("t.ofd"));
        EXPECT_EQ(std::filesystem::path(r.Utf8Path().c_str()).extension(), ".ofd");
        EXPECT_EQ(std::wstring(r.Path()), m_dir.wpath("") + std::filesystem::path(r.Utf8Path().c_str()).filename().wstring());
        ASSERT_TRUE(WriteAll(r.Utf8Path().c_str(), "partial"));
    }
    EXPECT_EQ(m_dir.read("t.ofd"), "old");
    EXPECT_EQ(Names(m_dir.path()), (std::vector<std::string>{"t.ofd"}));
}

// A target that is no regular file is written where it is.
TEST_F(ReplacingFileTest, WritesDevicesInPlace) {
    ReplacingFile r;
    ASSERT_TRUE(r.Create(L"/dev/null"));
    EXPECT_EQ(std::string(r.Utf8Path().c_str()), "/dev/null");
    EXPECT_TRUE(r.Commit());
}

}  // namespace
