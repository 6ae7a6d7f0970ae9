// DQT encrypted file streams against the kit's key service.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeyServiceServer.h"
#include "TempDir.h"
#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTFormat.h"

using namespace zrtest;

namespace {

std::string Be32(uint32_t v) {
    uint8_t b[4];
    WriteBE32(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}
std::string Be64(uint64_t v) {
    uint8_t b[8];
    WriteBE64(b, static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32));
    return std::string(reinterpret_cast<char*>(b), 8);
}
const std::string kMagic(reinterpret_cast<const char*>(kDQTMagic), 8);
const std::string kVersion1("\x01\x00", 2);

class EncryptedStream : public ::testing::Test {
protected:
    int OpenWriter(CCA_EncryptFileStreamWriter& w, const std::string& name) {
        return w.Open(m_dir.wpath(name).c_str(), m_server.url().c_str(), false, 2000, 2000, 3);
    }
    int OpenReader(CCA_EncryptFileStreamReader& r, const std::string& name) {
        return r.Open(m_dir.wpath(name).c_str(), m_server.url().c_str(), false, 2000, 2000, 3);
    }
    // Writes `content` in pieces of `piece` bytes; answers the key and IV used.
    std::string Write(const std::string& name, const std::string& content, size_t piece = 4096) {
        CCA_EncryptFileStreamWriter w;
        EXPECT_EQ(OpenWriter(w, name), 0);
        const std::string keyIv = m_server.last().given;
        for (size_t k = 0; k < content.size(); k += piece)
            EXPECT_TRUE(w.WriteBlock(content.data() + k, static_cast<int>(std::min(piece, content.size() - k))));
        EXPECT_EQ(w.Finish(), 0);
        return keyIv;
    }
    // The file that the format gives for this content, key and IV.
    static std::string Expected(const std::string& keyIv, const std::string& content) {
        const std::string wrapped = KeyServiceServer::Wrapped(3, keyIv);
        std::string cipher;
        KitSm4Cbc(true, keyIv.substr(0, 16), keyIv.substr(16, 16), content, cipher);
        return kMagic + kVersion1 + Be32(static_cast<uint32_t>(wrapped.size())) + wrapped +
               Be64(content.size()) + cipher;
    }

    KeyServiceServer m_server;
    TempDir m_dir;
};

}  // namespace

TEST(DQTFormat, BigEndianFields) {
    const uint8_t bytes[8] = {0x81, 0x02, 0x03, 0x04, 0xF5, 0x06, 0x07, 0x08};
    EXPECT_EQ(ReadBE32(bytes), 0x81020304u);
    EXPECT_EQ(ReadBE64(bytes), 0x81020304F5060708ull);
    uint8_t out[8];
    WriteBE32(out, 0x81020304u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 4), std::string(reinterpret_cast<const char*>(bytes), 4));
    WriteBE64(out, 0xF5060708u, 0x81020304u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 8), std::string(reinterpret_cast<const char*>(bytes), 8));
}

TEST_F(EncryptedStream, WriterGivesTheFormatByteForByte) {
    CCA_EncryptFileStreamWriter w;
    ASSERT_EQ(OpenWriter(w, "a.dqt"), 0);
    const std::string keyIv = m_server.last().given;
    ASSERT_EQ(keyIv.size(), 32u);
    EXPECT_EQ(m_server.last().index, 3);
    const std::string content = KitContent(25);
    EXPECT_TRUE(w.WriteBlock(content.data(), 5));
    EXPECT_TRUE(w.WriteBlock(content.data() + 5, 20));
    EXPECT_EQ(w.GetSize(), 25);
    EXPECT_EQ(w.GetPosition(), 25);
    EXPECT_FALSE(m_dir.exists("a.dqt"));  // in place only once finished
    EXPECT_EQ(w.Finish(), 0);
    const std::string file = m_dir.read("a.dqt");
    EXPECT_EQ(file, Expected(keyIv, content));
    EXPECT_EQ(file.substr(22 + 48 - 8, 8), Be64(25));
    EXPECT_EQ(file.size(), 22u + 48u + 32u);
    EXPECT_EQ(w.GetFilePath(), m_dir.wpath("a.dqt"));
}

TEST_F(EncryptedStream, EmptyContentIsOnePaddingBlock) {
    const std::string keyIv = Write("e.dqt", "");
    const std::string file = m_dir.read("e.dqt");
    EXPECT_EQ(file.size(), 48u + 38u);
    EXPECT_EQ(file, Expected(keyIv, ""));
    CCA_EncryptFileStreamReader r;
    ASSERT_EQ(OpenReader(r, "e.dqt"), 0);
    EXPECT_EQ(r.GetSize(), 0);
    EXPECT_TRUE(r.ReadBlock(nullptr, 0));
    char c;
    EXPECT_FALSE(r.ReadBlock(&c, 1));
}

TEST_F(EncryptedStream, WriterSlots) {
    CCA_EncryptFileStreamWriter w;
    ASSERT_EQ(OpenWriter(w, "s.dqt"), 0);
    EXPECT_TRUE(w.WriteBlock("abc", 3));
    EXPECT_FALSE(w.SetPosition(0));
    EXPECT_EQ(w.Write("def", 3), 0);
    EXPECT_TRUE(w.Flush());
    EXPECT_FALSE(w.WriteBlock("x", -1));
    EXPECT_EQ(w.GetSize(), 3);
    EXPECT_EQ(w.Finish(), 0);
    EXPECT_EQ(w.Finish(), 1011);
    EXPECT_FALSE(w.WriteBlock("x", 1));
    CCA_EncryptFileStreamReader r;
    ASSERT_EQ(OpenReader(r, "s.dqt"), 0);
    char buf[3];
    ASSERT_TRUE(r.ReadBlock(buf, 3));
    EXPECT_EQ(std::string(buf, 3), "abc");
}

TEST_F(EncryptedStream, ReaderCodesFromCraftedFiles) {
    const std::string keyIv = Write("good.dqt", KitContent(40));
    const std::string good = m_dir.read("good.dqt");
    const std::string wrapped = KeyServiceServer::Wrapped(3, keyIv);
    const std::string head = kMagic + kVersion1 + Be32(48) + wrapped;
    std::string zeroLength = good;
    zeroLength.replace(14 + 48, 8, Be64(0));
    struct Case {
        const char* name;
        std::string bytes;  // none: no file
        bool file;
        int code;
        std::string printed;
        int requests;
    } cases[] = {
        {"nine bytes", kMagic + "\x01", true, 1021, "", 0},
        {"magic and version only", kMagic + kVersion1, true, 1013, "", 0},
        {"version 01 01", kMagic + std::string("\x01\x01", 2) + Be32(0) + Be64(0), true, 1002, "version error\n", 0},
        {"version 02 00", kMagic + std::string("\x02\x00", 2) + Be32(0) + Be64(0), true, 1002, "version error\n", 0},
        {"bad magic", "\x91" "DQX\r\n\x1a\n" + kVersion1 + Be32(0) + Be64(0), true, 1022, "", 0},
        {"no file", "", false, 1020, "", 0},
        {"key length 0xFFFFFFFF", kMagic + kVersion1 + Be32(0xFFFFFFFFu) + std::string(64, 'k'), true, 1013, "", 0},
        {"key length past the end", kMagic + kVersion1 + Be32(49) + wrapped, true, 1013, "", 0},
        {"plain length missing", head + "\0\0\0", true, 1017, "get srcDatalen fail\n", 0},
        {"no ciphertext", head + Be64(0), true, 1017, "", 0},
        {"truncated", good.substr(0, good.size() - 16), true, 1017, "", 0},
        {"one byte more", good + "x", true, 1017, "", 0},
        {"unfinished length field", zeroLength, true, 1017, "", 0},
        {"plain length beyond 63 bits", head + Be64(~0ull) + std::string(16, 'c'), true, 1017, "", 0},
        {"wrapped key the service does not know", kMagic + kVersion1 + Be32(16) + std::string(16, 'w') + Be64(0) +
                                                      std::string(16, 'c'),
         true, KeyServiceServer::kProtocolError, "", 1},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("case-") + c.name;
        if (c.file) m_dir.write(name, c.bytes);
        const int before = m_server.requests();
        CCA_EncryptFileStreamReader r;
        testing::internal::CaptureStdout();
        EXPECT_EQ(OpenReader(r, name), c.code) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed + "decrypt encKey&encIV fail\n") << c.name;
        EXPECT_EQ(m_server.requests() - before, c.requests) << c.name;
        char b;
        EXPECT_FALSE(r.ReadBlock(&b, 1)) << c.name;
        EXPECT_EQ(r.Clone(), nullptr) << c.name;
    }
}

TEST_F(EncryptedStream, ReaderState) {
    const std::string content = KitContent(16);
    Write("16.dqt", content);
    CCA_EncryptFileStreamReader r;
    ASSERT_EQ(OpenReader(r, "16.dqt"), 0);
    EXPECT_EQ(r.GetPosition(), 0);
    EXPECT_EQ(r.GetSize(), 16);
    EXPECT_EQ(r.GetFilePath(), m_dir.wpath("16.dqt"));
    EXPECT_FALSE(r.SetPosition(-1));
    EXPECT_FALSE(r.SetPosition(17));
    EXPECT_TRUE(r.SetPosition(16));
    EXPECT_TRUE(r.SetPosition(0));
    char buf[16];
    ASSERT_TRUE(r.ReadBlock(buf, 16));
    EXPECT_EQ(std::string(buf, 16), content);
    EXPECT_EQ(r.GetPosition(), 16);
}

TEST_F(EncryptedStream, EveryPositionAndSize) {
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u}) {
        const std::string content = KitContent(length);
        const std::string name = "len" + std::to_string(length);
        Write(name, content, 7);
        CCA_EncryptFileStreamReader r;
        ASSERT_EQ(OpenReader(r, name), 0);
        std::vector<char> buf(length + 2);
        for (size_t pos = 0; pos <= length; ++pos) {
            for (size_t size = 0; pos + size <= length; ++size) {
                ASSERT_TRUE(r.SetPosition(static_cast<int64_t>(pos)));
                ASSERT_TRUE(r.ReadBlock(buf.data(), static_cast<int>(size))) << length << " " << pos << " " << size;
                EXPECT_EQ(std::string(buf.data(), size), content.substr(pos, size)) << length << " " << pos;
                EXPECT_EQ(r.GetPosition(), static_cast<int64_t>(pos + size));
            }
            ASSERT_TRUE(r.SetPosition(static_cast<int64_t>(pos)));
            EXPECT_FALSE(r.ReadBlock(buf.data(), static_cast<int>(length - pos + 1))) << length << " " << pos;
            EXPECT_FALSE(r.ReadBlock(buf.data(), -1));
            EXPECT_EQ(r.GetPosition(), static_cast<int64_t>(pos));
        }
    }
}

TEST_F(EncryptedStream, BlockEdgesOfALongerFile) {
    const std::string content = KitContent(4097);
    Write("4097", content, 1000);
    CCA_EncryptFileStreamReader r;
    ASSERT_EQ(OpenReader(r, "4097"), 0);
    std::vector<char> buf(4097);
    const size_t edges[] = {0, 1, 15, 16, 17, 31, 32, 2047, 2048, 2049, 4079, 4080, 4081, 4095, 4096, 4097};
    for (size_t pos : edges) {
        for (size_t end : edges) {
            if (end < pos) continue;
            ASSERT_TRUE(r.SetPosition(static_cast<int64_t>(pos)));
            ASSERT_TRUE(r.ReadBlock(buf.data(), static_cast<int>(end - pos))) << pos << "-" << end;
            EXPECT_EQ(std::string(buf.data(), end - pos), content.substr(pos, end - pos)) << pos << "-" << end;
        }
    }
}

TEST_F(EncryptedStream, ABrokenPaddingBlockFailsOnlyReadsToTheEnd) {
    const std::string content = KitContent(32);
    Write("p.dqt", content);
    std::string file = m_dir.read("p.dqt");
    file.back() ^= 0x01;
    m_dir.write("p.dqt", file);
    CCA_EncryptFileStreamReader r;
    ASSERT_EQ(OpenReader(r, "p.dqt"), 0);
    char buf[32];
    for (size_t pos = 0; pos <= 32; ++pos) {
        for (size_t size = 0; pos + size <= 32; ++size) {
            ASSERT_TRUE(r.SetPosition(static_cast<int64_t>(pos)));
            const bool toEnd = size > 0 && pos + size == 32;
            testing::internal::CaptureStdout();
            EXPECT_EQ(r.ReadBlock(buf, static_cast<int>(size)), !toEnd) << pos << " " << size;
            EXPECT_EQ(testing::internal::GetCapturedStdout(), toEnd ? "Error finalizing decryption\n" : "");
            EXPECT_EQ(r.GetPosition(), static_cast<int64_t>(toEnd ? pos : pos + size));
        }
    }
}

TEST_F(EncryptedStream, ClonesAreIndependent) {
    const std::string content = KitContent(100);
    Write("c.dqt", content);
    auto r = std::make_unique<CCA_EncryptFileStreamReader>();
    ASSERT_EQ(OpenReader(*r, "c.dqt"), 0);
    ASSERT_TRUE(r->SetPosition(40));
    std::unique_ptr<ICA_StreamReader> clone(r->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetPosition(), 40);
    EXPECT_EQ(clone->GetSize(), 100);
    EXPECT_EQ(clone->GetFilePath(), m_dir.wpath("c.dqt"));
    char a[10], b[10];
    ASSERT_TRUE(r->ReadBlock(a, 10));
    EXPECT_EQ(clone->GetPosition(), 40);
    // The clone reads the file it was made from, even once that name is taken.
    m_dir.write("other", "replaced");
    ASSERT_EQ(rename(m_dir.path("other").c_str(), m_dir.path("c.dqt").c_str()), 0);
    r.reset();
    ASSERT_TRUE(clone->ReadBlock(b, 10));
    EXPECT_EQ(std::string(b, 10), content.substr(40, 10));
    EXPECT_EQ(std::string(a, 10), content.substr(40, 10));
    ASSERT_TRUE(clone->SetPosition(90));
    ASSERT_TRUE(clone->ReadBlock(b, 10));
    EXPECT_EQ(std::string(b, 10), content.substr(90, 10));
}

TEST_F(EncryptedStream, AFailedOpenLeavesTheTargetAndNoTemporaryFile) {
    m_dir.write("t.dqt", "old content");
    KeyServiceReply refuse;
    refuse.body = KitAnswer(5, "refused", "x", "t");
    m_server.Script(refuse);
    {
        CCA_EncryptFileStreamWriter w;
        testing::internal::CaptureStdout();
        EXPECT_EQ(OpenWriter(w, "t.dqt"), 5);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "HttpEncrypt fail\n");
        EXPECT_FALSE(w.WriteBlock("x", 1));
        EXPECT_EQ(w.Finish(), 1011);
    }
    m_server.Script(refuse);
    {
        CCA_EncryptFileStreamWriter w;
        testing::internal::CaptureStdout();
        EXPECT_EQ(OpenWriter(w, "new.dqt"), 5);
        testing::internal::GetCapturedStdout();
    }
    {
        CCA_EncryptFileStreamWriter w;
        EXPECT_EQ(w.Open(m_dir.wpath("no/such/folder.dqt").c_str(), m_server.url().c_str(), false, 0, 0, 3), 2002);
    }
    EXPECT_EQ(m_dir.read("t.dqt"), "old content");
    EXPECT_EQ(m_dir.names(), std::set<std::string>{"t.dqt"});
}

TEST_F(EncryptedStream, AnUnfinishedWriterLeavesTheTargetAndNoTemporaryFile) {
    m_dir.write("t.dqt", "old content");
    {
        CCA_EncryptFileStreamWriter w;
        ASSERT_EQ(OpenWriter(w, "t.dqt"), 0);
        EXPECT_TRUE(w.WriteBlock("new", 3));
        EXPECT_EQ(m_dir.names().size(), 2u);  // the target and the file being written
    }
    EXPECT_EQ(m_dir.read("t.dqt"), "old content");
    EXPECT_EQ(m_dir.names(), std::set<std::string>{"t.dqt"});
    CCA_EncryptFileStreamWriter never;
    EXPECT_EQ(never.Finish(), 1011);
}

TEST_F(EncryptedStream, AFailedFinishLeavesTheTarget) {
    m_dir.write("t.dqt", "old content");
    // 70 header bytes and 32 of ciphertext fit under the limit; the final block does not.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{102, 102};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        CCA_EncryptFileStreamWriter w;
        if (OpenWriter(w, "t.dqt") != 0) _exit(11);
        if (!w.WriteBlock(KitContent(32).data(), 32)) _exit(12);
        _exit(w.Finish() == 1011 ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(m_dir.read("t.dqt"), "old content");
    EXPECT_EQ(m_dir.names(), std::set<std::string>{"t.dqt"});
}

// A device is written where it is, as a stream: never truncated, never replaced.
TEST_F(EncryptedStream, ADeviceIsWrittenInPlaceAndNotTruncated) {
    CCA_EncryptFileStreamWriter w;
    ASSERT_EQ(w.Open(L"/dev/null", m_server.url().c_str(), false, 2000, 2000, 3), 0);
    EXPECT_TRUE(w.WriteBlock(KitContent(40).data(), 40));
    EXPECT_EQ(w.Finish(), 0);
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(EncryptedStream, AFinishedWriterReplacesTheTarget) {
    m_dir.write("t.dqt", "old content");
    const std::string content = KitContent(1000);
    Write("t.dqt", content, 333);
    EXPECT_EQ(m_dir.names(), std::set<std::string>{"t.dqt"});
    CCA_EncryptFileStreamReader r;
    ASSERT_EQ(OpenReader(r, "t.dqt"), 0);
    std::string back(1000, '\0');
    ASSERT_TRUE(r.ReadBlock(&back[0], 1000));
    EXPECT_EQ(back, content);
}
