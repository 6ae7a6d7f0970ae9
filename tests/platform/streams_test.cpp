#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>

#include "TempDir.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Stream.h"

namespace {

std::string ReadAll(ICA_StreamReader* r) {
    std::string s(static_cast<size_t>(r->GetSize()), '\0');
    EXPECT_TRUE(r->SetPosition(0));
    EXPECT_TRUE(r->ReadBlock(s.data(), static_cast<int>(s.size())));
    return s;
}

// The reader contract, run on every kind of reader.
class ReaderContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const std::string content = "0123456789abcdef";
        if (GetParam() == "file") {
            m_dir = std::make_unique<zrtest::TempDir>();
            m_dir->write("data.bin", content);
            m_reader.reset(CreateFileStreamReader(m_dir->wpath("data.bin").c_str()));
        } else {
            auto* buf = static_cast<uint8_t*>(CA_AllocMemory(content.size()));
            std::memcpy(buf, content.data(), content.size());
            m_reader.reset(CreateMemoryStreamReader(buf, content.size(), true));
        }
        ASSERT_NE(m_reader, nullptr);
    }
    std::unique_ptr<zrtest::TempDir> m_dir;
    std::unique_ptr<ICA_StreamReader> m_reader;
};

TEST_P(ReaderContract, ReadsSeeksAndRefusesBadRequests) {
    ICA_StreamReader* r = m_reader.get();
    EXPECT_EQ(r->GetSize(), 16);
    EXPECT_EQ(r->GetPosition(), 0);
    char buf[8] = {};
    ASSERT_TRUE(r->ReadBlock(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(r->GetPosition(), 4);

    // A negative or too-far seek changes nothing.
    EXPECT_FALSE(r->SetPosition(-1));
    EXPECT_FALSE(r->SetPosition(17));
    EXPECT_EQ(r->GetPosition(), 4);
    EXPECT_TRUE(r->SetPosition(16));  // the end itself is a position

    // A read past the end fails without moving; a negative size fails too.
    ASSERT_TRUE(r->SetPosition(12));
    EXPECT_FALSE(r->ReadBlock(buf, 5));
    EXPECT_EQ(r->GetPosition(), 12);
    EXPECT_FALSE(r->ReadBlock(buf, -1));
    EXPECT_TRUE(r->ReadBlock(buf, 0));
    EXPECT_TRUE(r->ReadBlock(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "cdef");
}

TEST_P(ReaderContract, CloneIsIndependentAndStartsAtSamePosition) {
    ASSERT_TRUE(m_reader->SetPosition(10));
    std::unique_ptr<ICA_StreamReader> c(m_reader->Clone());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetPosition(), 10);
    char buf[3];
    ASSERT_TRUE(c->ReadBlock(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(m_reader->GetPosition(), 10);
    // The clone outlives its origin.
    m_reader.reset();
    EXPECT_EQ(ReadAll(c.get()), "0123456789abcdef");
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderContract, ::testing::Values("file", "memory"));

TEST(FileStream, ReaderReportsPathAndNoBuffer) {
    zrtest::TempDir dir;
    dir.write("a.txt", "x");
    std::unique_ptr<ICA_StreamReader> r(CreateFileStreamReader(dir.wpath("a.txt").c_str()));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetFilePath().str(), dir.wpath("a.txt"));
    EXPECT_EQ(r->GetBuffer(), nullptr);
}

TEST(FileStream, UnopenableFilesGiveNull) {
    zrtest::TempDir dir;
    dir.write("locked.bin", "secret");
    ASSERT_EQ(chmod(dir.path("locked.bin").c_str(), 0), 0);
    const bool root = geteuid() == 0;
    const std::wstring bad[] = {L"", dir.wpath("missing.bin"), dir.wpath("")};
    for (const std::wstring& p : bad) EXPECT_EQ(CreateFileStreamReader(p.c_str()), nullptr);
    EXPECT_EQ(CreateFileStreamReader(nullptr), nullptr);
    if (!root) {
        EXPECT_EQ(CreateFileStreamReader(dir.wpath("locked.bin").c_str()), nullptr);
    } else {
        // Root reads every file: the check runs in a child that gave up its rights.
        ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(CreateFileStreamReader(dir.wpath("locked.bin").c_str()) == nullptr ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // 2: the rights could not be given up here, so nothing is shown.
        if (WEXITSTATUS(status) != 2) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable file was opened";
        }
    }
    EXPECT_EQ(CreateFileStreamWriter(nullptr), nullptr);
    EXPECT_EQ(CreateFileStreamWriter(dir.wpath("no/such/folder/x.bin").c_str()), nullptr);
    EXPECT_EQ(CreateFileStreamWriter(dir.wpath("").c_str()), nullptr);  // a folder
}

// Waits for `opened`; when it is still blocked after a few seconds, `release` opens
// the other end of the FIFO to let it return, and the wait counts as a failure.
template <class T>
T* WithoutBlocking(std::future<T*>& opened, const std::string& fifo, int releaseFlags) {
    if (opened.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return opened.get();
    ADD_FAILURE() << "open blocked on " << fifo;
    const int fd = ::open(fifo.c_str(), releaseFlags | O_NONBLOCK);
    T* s = opened.get();
    if (fd >= 0) ::close(fd);
    return s;
}

TEST(FileStream, NonRegularFilesGiveNullWithoutBlocking) {
    zrtest::TempDir dir;
    const std::string fifo = dir.path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::wstring wfifo = dir.wpath("pipe");

    std::future<ICA_StreamReader*> reader =
        std::async(std::launch::async, [&] { return CreateFileStreamReader(wfifo.c_str()); });
    std::unique_ptr<ICA_StreamReader> r(WithoutBlocking(reader, fifo, O_WRONLY));
    EXPECT_EQ(r, nullptr);
    std::future<ICA_StreamWriter*> writer =
        std::async(std::launch::async, [&] { return CreateFileStreamWriter(wfifo.c_str()); });
    std::unique_ptr<ICA_StreamWriter> w(WithoutBlocking(writer, fifo, O_RDONLY));
    EXPECT_EQ(w, nullptr);

    EXPECT_EQ(std::unique_ptr<ICA_StreamReader>(CreateFileStreamReader(L"/dev/null")), nullptr);
    EXPECT_EQ(std::unique_ptr<ICA_StreamWriter>(CreateFileStreamWriter(L"/dev/null")), nullptr);
}

TEST(FileStream, WriterTruncatesSeeksAndClosesOnDelete) {
    zrtest::TempDir dir;
    dir.write("out.bin", "old content that is long");
    std::unique_ptr<ICA_StreamWriter> w(CreateFileStreamWriter(dir.wpath("out.bin").c_str()));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetSize(), 0);
    EXPECT_TRUE(w->WriteBlock("hello world", 11));
    EXPECT_EQ(w->GetPosition(), 11);
    EXPECT_FALSE(w->SetPosition(-5));
    EXPECT_FALSE(w->SetPosition(12));
    EXPECT_TRUE(w->SetPosition(0));
    EXPECT_EQ(w->Write("J", 1), 1);
    EXPECT_FALSE(w->WriteBlock("x", -1));
    EXPECT_TRUE(w->Flush());
    EXPECT_EQ(w->GetSize(), 11);
    EXPECT_EQ(w->GetFilePath().str(), dir.wpath("out.bin"));
    EXPECT_EQ(w->Detach(), nullptr);
    w.reset();
    EXPECT_EQ(dir.read("out.bin"), "Jello world");
}

TEST(MemoryStream, WriterGrowsAndDetachHandsOverTheBuffer) {
    std::unique_ptr<ICA_StreamWriter> w(CreateMemoryStreamWriter(-1));
    ASSERT_NE(w, nullptr);
    std::string big(100000, 'z');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w->WriteBlock(big.data(), static_cast<int>(big.size())));
    EXPECT_EQ(w->GetSize(), 300000);
    ASSERT_TRUE(w->SetPosition(1));
    ASSERT_TRUE(w->WriteBlock("AB", 2));
    EXPECT_FALSE(w->SetPosition(300001));
    ASSERT_NE(w->GetBuffer(), nullptr);
    EXPECT_EQ(w->GetBuffer()[2], 'B');

    std::unique_ptr<ICA_StreamWriter> copy(w->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSize(), 300000);
    EXPECT_EQ(copy->GetPosition(), 3);

    const int64_t size = w->GetSize();
    uint8_t* buf = w->Detach();
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(w->GetSize(), 0);
    EXPECT_EQ(w->GetBuffer(), nullptr);
    // The buffer moves on into an owning reader, as a conversion hop does.
    std::unique_ptr<ICA_StreamReader> r(CreateMemoryStreamReader(buf, static_cast<size_t>(size), true));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBuffer(), buf);
    char head[3];
    ASSERT_TRUE(r->ReadBlock(head, 3));
    EXPECT_EQ(std::string(head, 3), "zAB");
    EXPECT_EQ(copy->GetBuffer()[1], 'A');
}

TEST(MemoryStream, EmptyWriterStillDetachesABuffer) {
    std::unique_ptr<ICA_StreamWriter> w(CreateMemoryStreamWriter(16));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->WriteBlock(nullptr, 0));
    uint8_t* buf = w->Detach();
    ASSERT_NE(buf, nullptr);
    std::unique_ptr<ICA_StreamReader> r(CreateMemoryStreamReader(buf, 0, true));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetSize(), 0);
}

TEST(MemoryStream, ReaderEdgeCases) {
    std::unique_ptr<ICA_StreamReader> empty(CreateMemoryStreamReader(nullptr, 0, false));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetSize(), 0);
    EXPECT_FALSE(empty->SetPosition(1));
    EXPECT_EQ(CreateMemoryStreamReader(nullptr, 5, false), nullptr);
    EXPECT_EQ(empty->GetFilePath().GetLength(), 0);

    // A non-owning reader leaves the bytes alone.
    const uint8_t bytes[] = {1, 2, 3};
    std::unique_ptr<ICA_StreamReader> r(CreateMemoryStreamReader(bytes, 3, false));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetBuffer(), bytes);
    uint8_t b = 0;
    EXPECT_FALSE(r->ReadBlock(nullptr, 1));
    ASSERT_TRUE(r->SetPosition(2));
    ASSERT_TRUE(r->ReadBlock(&b, 1));
    EXPECT_EQ(b, 3);
}

TEST(MemoryStream, WriterFailsCleanlyWhenMemoryRunsOut) {
    std::unique_ptr<ICA_StreamWriter> w(CreateMemoryStreamWriter(-1));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->WriteBlock("abc", 3));
    std::string big(10000, 'q');
    CA_SetAllocFailAfter(0);
    const bool ok = w->WriteBlock(big.data(), static_cast<int>(big.size()));
    CA_SetAllocFailAfter(-1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(w->GetSize(), 3);
    EXPECT_EQ(w->GetPosition(), 3);
    EXPECT_EQ(std::memcmp(w->GetBuffer(), "abc", 3), 0);
}

}  // namespace
