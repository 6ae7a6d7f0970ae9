// The example host zrofd-info, run as a program, and its shipped sample.
//
// ZR_WRITE_SAMPLE=1 makes SampleMatchesTheWriter write examples/data/sample.ofd
// anew from the test kit's writer.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestData.h"

#include "OfdWriter.h"
#include "TempDir.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrbase/CCA_Zip.h"
#include "zrofdapi/ZRTypes.h"

namespace {

const std::string kSourceDir = [] {
    std::string f = __FILE__;  // <source>/tests/examples/zrofd_info_test.cpp
    for (int i = 0; i < 3; ++i) f = f.substr(0, f.rfind('/'));
    return f;
}();
const std::string kSample = kSourceDir + "/examples/data/sample.ofd";
const std::string kProgram = std::string(ZR_TEST_BINARY_DIR) + "/bin/zrofd-info";

struct RunResult {
    int status = -1;
    std::string out, err;
};

// Runs the program with `args` (no shell), its output captured in files.
RunResult RunInfo(const std::vector<std::string>& args) {
    zrtest::TempDir dir;
    const std::string outPath = dir.path("out"), errPath = dir.path("err");
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kProgram.c_str(), argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = dir.read("out");
    r.err = dir.read("err");
    return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ZrofdInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "zrofd-info is not built";
    }
    RunResult Info(std::vector<std::string> args) {
        args.insert(args.begin(), {"--api-dir", ZR_TEST_LIBDIR});
        return RunInfo(args);
    }
    zrtest::TempDir m_dir;
};

}  // namespace

TEST(ZrofdInfoSample, SampleMatchesTheWriter) {
    const zrtest::OfdWriter writer = zrtest::OfdWriter::Sample();
    const char* regenerate = std::getenv("ZR_WRITE_SAMPLE");
    if (regenerate && std::string(regenerate) == "1") {
        ASSERT_TRUE(writer.writeFile(kSample));
    }

    std::unique_ptr<ICA_StreamReader> file(
        CreateFileStreamReader(CCA_StringConverter::utf8_to_unicode(kSample.c_str()).c_str()));
    ASSERT_TRUE(file) << kSample;
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(file.get()));
    ASSERT_TRUE(zip);
    const auto entries = writer.entries();
    ASSERT_EQ(zip->GetEntryCount(), static_cast<int>(entries.size()));
    for (int i = 0; i < zip->GetEntryCount(); ++i) {
        SCOPED_TRACE(entries[static_cast<size_t>(i)].first);
        EXPECT_EQ(std::string(zip->GetEntryName(i)), entries[static_cast<size_t>(i)].first);
        std::unique_ptr<ICA_StreamReader> entry(zip->OpenEntry(i));
        ASSERT_TRUE(entry);
        std::string bytes(static_cast<size_t>(entry->GetSize()), '\0');
        ASSERT_TRUE(entry->ReadBlock(bytes.data(), static_cast<int>(bytes.size())));
        EXPECT_EQ(bytes, entries[static_cast<size_t>(i)].second);
    }
}

TEST_F(ZrofdInfoTest, DescribesTheSample) {
    RunResult r = Info({kSample});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "\"ErrorCode\":0")) << r.out;
    EXPECT_TRUE(Has(r.out, "  type: OFD\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  documents: 1\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "  document 1: 2 pages\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "    page 1: 210 x 297 mm: zrofdapi sample: 你好，OFD！\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "    page 2: 297 x 210 mm: A landscape page with an area of its own.\n")) << r.out;
    EXPECT_FALSE(Has(r.err, "[error]")) << r.err;
}

TEST_F(ZrofdInfoTest, TextPrintsTheStructuredTextOfEachDocument) {
    RunResult r = Info({"--text", kSample});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "  text of document 1: {\"text\":[{\"index\":0,\"pageIndex\":0,"
                           "\"text\":\"zrofdapi sample: 你好，OFD！\""))
        << r.out;
    EXPECT_TRUE(Has(r.out, "\"pageIndex\":1,\"text\":\"A landscape page with an area of its own.\"")) << r.out;
    EXPECT_TRUE(Has(r.out, "\"catalog\":[{\"pageIndex\":0,\"lvl\":\"1\"")) << r.out;
    EXPECT_FALSE(Has(Info({kSample}).out, "text of document"));
}

TEST_F(ZrofdInfoTest, RealFileAndSeveralFiles) {
    ZR_REQUIRE_TESTDATA();
    RunResult r = Info({kSample, std::string(ZR_TESTDATA_DIR) + "/ofd/keyword2.ofd"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "keyword2.ofd\n  type: OFD\n  documents: 1\n  document 1: 2 pages\n"
                           "    page 1: 210 x 297 mm: 你好呀，OFD Reader&Writer！\n"))
        << r.out;
}

TEST_F(ZrofdInfoTest, FileThatCannotBeOpened) {
    const std::string bad = m_dir.write("bad.ofd", std::string(100, 'x'));
    RunResult r = Info({bad, kSample, m_dir.path("missing.ofd")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.out, "  error 0x0200000E: The file is not an OFD package: no zip archive can be read from it\n"))
        << r.out;
    // The other files are still described.
    EXPECT_TRUE(Has(r.out, "  document 1: 2 pages\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "missing.ofd\n  type: OFD\n  error 0x02000002: ")) << r.out;
    EXPECT_TRUE(Has(r.err, "[error] ")) << r.err;
}

// A folder without the core components: Init fails, which the exit code tells
// although the file's type is still detected.
TEST_F(ZrofdInfoTest, InitWithoutComponentsFails) {
    RunResult r = RunInfo({"--api-dir", m_dir.path(), kSample});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "\"ErrorCode\":" + std::to_string(ZR_E_NO_CORE_COMPONENT))) << r.out;
    EXPECT_TRUE(Has(r.out, "  type: OFD\n  no DOM interface serves OFD\n")) << r.out;
    EXPECT_EQ(RunInfo({"--api-dir", m_dir.path(), "--conversions"}).status, 1);
}

TEST_F(ZrofdInfoTest, TypeWithoutDomInterface) {
    const std::string pdf = m_dir.write("doc.pdf", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
    RunResult r = Info({pdf});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Has(r.out, "  type: PDF\n  no DOM interface serves PDF\n")) << r.out;
}

TEST_F(ZrofdInfoTest, VerboseAndConversions) {
    RunResult quiet = Info({"--conversions"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_TRUE(Has(quiet.out, "Conversions: ")) << quiet.out;
    EXPECT_FALSE(Has(quiet.err, "[trace]")) << quiet.err;
    RunResult verbose = Info({"-v", kSample});
    EXPECT_EQ(verbose.status, 0);
    EXPECT_TRUE(Has(verbose.err, "[trace] ZRApi_Impl::Init")) << verbose.err;
    EXPECT_TRUE(Has(verbose.err, "[info] Init api component ofdcore success")) << verbose.err;
}

TEST_F(ZrofdInfoTest, CommandLineErrors) {
    EXPECT_EQ(RunInfo({}).status, 2);
    RunResult r = RunInfo({"--frobnicate", kSample});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Has(r.err, "unknown option --frobnicate")) << r.err;
    EXPECT_EQ(RunInfo({"--help"}).status, 0);
}

// Page text and names reach the terminal with their control characters escaped:
// no text can clear the screen, move the cursor or set the window title.
TEST_F(ZrofdInfoTest, ControlCharactersArePrintedEscaped) {
    zrtest::OfdWriter writer = zrtest::OfdWriter::Simple(1);
    writer.documents[0].pages[0].texts[0].text = "a\x1b]0;owned\x07" "b\x1b[2J\xc2\x9b" "c\xc2\xa0\xe4\xbd\xa0";
    const std::string name = m_dir.path("x\x1b[31m.ofd");
    ASSERT_TRUE(writer.writeFile(name));
    RunResult r = Info({name, m_dir.path("gone\x1b[H.ofd")});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    for (const std::string& text : {r.out, r.err}) {
        for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\n') << static_cast<int>(c) << " in " << text;
        EXPECT_FALSE(Has(text, "\xc2\x9b")) << text;
    }
    EXPECT_TRUE(Has(r.out, "x\\x1B[31m.ofd\n  type: OFD\n")) << r.out;
    EXPECT_TRUE(Has(r.out, "    page 1: 210 x 297 mm: a\\x1B]0;owned\\x07b\\x1B[2J\\u009Bc\xc2\xa0\xe4\xbd\xa0\n"))
        << r.out;
    EXPECT_TRUE(Has(r.out, "gone\\x1B[H.ofd\n")) << r.out;
}
