// Targets whose folder takes no new file are written in place. The writing runs in
// a helper process (zr_dqt_host) as a user who may write the target but not its
// folder: user 65534 when the suite runs as root, else the caller, whose folder is
// made read-only. This process serves the key service; its child only executes
// the helper.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyServiceServer.h"
#include "TempDir.h"
#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTServiceClient.h"

using namespace zrtest;

namespace {

const std::string kHost = ZR_TEST_BINARY_DIR "/bin/zr_dqt_host";

class InPlace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(chmod(m_dir.path().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(m_dir.path("fixed").c_str(), 0755), 0);
    }
    void TearDown() override { chmod(m_dir.path("fixed").c_str(), 0755); }

    // Puts `old` in the target and makes its folder take no new file.
    std::string Target(const std::string& old) {
        chmod(m_dir.path("fixed").c_str(), 0755);
        const std::string path = m_dir.write("fixed/target.bin", old);
        EXPECT_EQ(chmod(path.c_str(), 0666), 0);
        EXPECT_EQ(chmod(m_dir.path("fixed").c_str(), 0555), 0);
        return path;
    }

    // Runs the helper; its report, or a text that says why there is none.
    std::string Run(const std::string& op, const std::string& content, const std::string& limit = "") {
        const std::string report = m_dir.path("report"), source = m_dir.write("source", content);
        std::vector<std::string> args = {kHost, report, source, op, m_dir.path("fixed/target.bin"), m_server.url()};
        if (!limit.empty()) args.push_back(limit);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return "no helper";
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return "helper status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
        return m_dir.read("report");
    }

    // The plain content of the encrypted target, or why it cannot be read.
    std::string ReadBack() {
        CCA_EncryptFileStreamReader r;
        testing::internal::CaptureStdout();
        const int rc = r.Open(m_dir.wpath("fixed/target.bin").c_str(), m_server.url().c_str(), false, 2000, 2000, 3);
        testing::internal::GetCapturedStdout();
        if (rc != 0) return "open " + std::to_string(rc);
        std::string out(static_cast<size_t>(r.GetSize()), '\0');
        return r.ReadBlock(&out[0], static_cast<int>(out.size())) ? out : "unreadable";
    }

    KeyServiceServer m_server;
    TempDir m_dir;
};

// Size and digest: what tells two contents apart without printing them.
std::string Summary(const std::string& bytes) {
    return std::to_string(bytes.size()) + " bytes, SM3 " + KitHex(KitSm3(bytes)).substr(0, 16);
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

KeyServiceReply Answer(const std::string& body) {
    KeyServiceReply r;
    r.body = body;
    return r;
}

}  // namespace

// 32 bytes over 5000: the target ends as a file that reads back, or as it was
// when the service gave no key; a write failure after that is reported.
TEST_F(InPlace, WhatIsWrittenReadsBackAndAFailedServiceLeavesTheTarget) {
    const std::string old = KitContent(5000);
    const std::string content = KitContent(32);
    enum Outcome { kReadsBack, kUnchanged, kLost };
    struct Case {
        const char* name;
        const char* op;
        std::string reply;  // empty: the service follows the protocol
        std::string limit;  // of the files the helper may write
        std::string report;
        Outcome outcome;
    } cases[] = {
        {"writer", "writer", "", "", "open=0 write=1 finish=0", kReadsBack},
        {"writer, service refuses", "writer", KitAnswer(5, "refused", "x", "t"), "", "open=5 write=-1 finish=-1",
         kUnchanged},
        {"writer, answer nested to the cap", "writer", std::string(kMaxServiceAnswer, '['), "",
         "open=2002 write=-1 finish=-1", kUnchanged},
        // 70 header bytes and 32 of ciphertext fit under the limit; the final block does not.
        {"writer, final block beyond the file limit", "writer", "", "102", "open=0 write=1 finish=1011", kLost},
        {"encrypt", "encrypt", "", "", "done", kReadsBack},
        {"encrypt, service refuses", "encrypt", KitAnswer(5, "refused", "x", "t"), "", "done", kUnchanged},
        {"encrypt, answer nested to the cap", "encrypt", std::string(kMaxServiceAnswer, '['), "", "done",
         kUnchanged},
    };
    for (const Case& c : cases) {
        Target(old);
        if (!c.reply.empty()) m_server.Script(Answer(c.reply));
        const int before = m_server.requests();
        EXPECT_EQ(Run(c.op, content, c.limit), c.report) << c.name;
        EXPECT_EQ(m_server.requests() - before, 1) << c.name;
        switch (c.outcome) {
            case kReadsBack:
                EXPECT_EQ(ReadBack(), content) << c.name;
                EXPECT_EQ(m_dir.read("fixed/target.bin").size(), 22u + 48u + 48u) << c.name;
                break;
            case kUnchanged:
                EXPECT_EQ(Summary(m_dir.read("fixed/target.bin")), Summary(old)) << c.name;
                break;
            case kLost:
                EXPECT_NE(ReadBack(), content) << c.name;
                EXPECT_NE(Summary(m_dir.read("fixed/target.bin")), Summary(old)) << c.name;
                break;
        }
        EXPECT_EQ(Names(m_dir.path("fixed")), std::set<std::string>{"target.bin"}) << c.name;
    }
}

// With encryption off the handle saves the content as it is: a reader that fails
// part-way leaves the target as it was.
TEST_F(InPlace, PlainSavingKeepsTheTargetWhenTheReaderFails) {
    const std::string old = KitContent(5000);
    const std::string content = KitContent(32);
    const struct {
        const char* op;
        std::string want;
    } cases[] = {{"plain", content}, {"short", old}};
    for (const auto& c : cases) {
        Target(old);
        const int before = m_server.requests();
        EXPECT_EQ(Run(c.op, content), "done") << c.op;
        EXPECT_EQ(m_server.requests(), before) << c.op;
        EXPECT_EQ(Summary(m_dir.read("fixed/target.bin")), Summary(c.want)) << c.op;
        EXPECT_EQ(Names(m_dir.path("fixed")), std::set<std::string>{"target.bin"}) << c.op;
    }
}
