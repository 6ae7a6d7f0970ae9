// The file-encryption handle as the environment configures it, against the
// kit's key service. The environment is set before any thread starts (the
// server's too) and restored after the server has stopped.
#include <stdlib.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KeyServiceServer.h"
#include "TempDir.h"
#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTFormat.h"
#include "protection/DQTHandlePrivate.h"
#include "protection/DQTServiceClient.h"
#include "zrbase/CA_Memory.h"
#include "zrofdapi/IZRApiDQTHandle.h"

using namespace zrtest;

namespace {

const char* const kVariables[] = {"DQT_ENABLE",          "DQT_URL",          "DQT_KEY_INDEX",
                                  "DQT_CONNECT_TIMEOUT", "DQT_READ_TIMEOUT", "DQT_ALLOW_HTTP"};

// Settings of one handle; a null value leaves the variable unset.
using Env = std::map<std::string, const char*>;

// A memory reader that owns a copy of `bytes`.
std::unique_ptr<ICA_StreamReader> Memory(const std::string& bytes) {
    auto* copy = static_cast<uint8_t*>(CA_AllocMemory(bytes.size() + 1));
    memcpy(copy, bytes.data(), bytes.size());
    return std::unique_ptr<ICA_StreamReader>(CreateMemoryStreamReader(copy, bytes.size(), true));
}

std::string ReadAll(ICA_StreamReader* r) {
    std::string out(static_cast<size_t>(r->GetSize()), '\0');
    r->SetPosition(0);
    return r->ReadBlock(&out[0], static_cast<int>(out.size())) ? out : "<unreadable>";
}

std::string Bytes(ICA_StreamWriter* w) {
    return std::string(reinterpret_cast<const char*>(w->GetBuffer()), static_cast<size_t>(w->GetSize()));
}

class DQTHandle : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVariables) {
            const char* old = getenv(v);
            m_saved[v] = old ? std::make_unique<std::string>(old) : nullptr;
        }
        m_server = std::make_unique<KeyServiceServer>(false, false);
    }
    void TearDown() override {
        m_server.reset();
        for (const char* v : kVariables) {
            if (m_saved[v])
                setenv(v, m_saved[v]->c_str(), 1);
            else
                unsetenv(v);
        }
    }
    // A handle made under these settings (only before the server starts).
    static std::unique_ptr<IZRApiDQTHandle> Make(const Env& env) {
        for (const char* v : kVariables) unsetenv(v);
        for (const auto& e : env)
            if (e.second) setenv(e.first.c_str(), e.second, 1);
        return std::make_unique<IZRApiDQTHandle>();
    }
    Env On() const {
        m_url = m_server->url();
        return {{"DQT_ENABLE", "true"}, {"DQT_URL", m_url.c_str()}, {"DQT_KEY_INDEX", "4"}};
    }
    std::string Path(const std::string& name) const { return m_dir.path(name); }

    std::map<std::string, std::unique_ptr<std::string>> m_saved;
    std::unique_ptr<KeyServiceServer> m_server;
    mutable std::string m_url;
    TempDir m_dir;
};

bool IsPlainFileWriter(ICA_StreamWriter* w) {
    return w && !dynamic_cast<CCA_EncryptFileStreamWriter*>(w) && !w->GetFilePath().IsEmpty();
}

}  // namespace

TEST_F(DQTHandle, Settings) {
    const std::string url = m_server->url();
    const std::string long4095 = url + std::string(4095 - url.size(), 'x');
    const std::string long4096 = long4095 + "x";
    struct Case {
        const char* name;
        Env env;
        bool enabled, ready;
        int keyIndex, connectMs, readMs;
        size_t urlLength;
    } cases[] = {
        {"on", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"}}, true, true, 4, 2000, 2000,
         url.size()},
        {"capitals", {{"DQT_ENABLE", "TRUE"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"}}, false, false, 4,
         2000, 2000, url.size()},
        {"trailing blank", {{"DQT_ENABLE", "true "}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"}}, false, false,
         4, 2000, 2000, url.size()},
        {"one", {{"DQT_ENABLE", "1"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"}}, false, false, 4, 2000, 2000,
         url.size()},
        {"URL unset", {{"DQT_ENABLE", "true"}, {"DQT_KEY_INDEX", "4"}}, true, false, 0, 2000, 2000, 0},
        {"URL empty", {{"DQT_ENABLE", "true"}, {"DQT_URL", ""}, {"DQT_KEY_INDEX", "4"}}, true, false, 0, 2000, 2000,
         0},
        {"URL of 4095", {{"DQT_ENABLE", "true"}, {"DQT_URL", long4095.c_str()}, {"DQT_KEY_INDEX", "4"}}, true, true,
         4, 2000, 2000, 4095},
        {"URL of 4096", {{"DQT_ENABLE", "true"}, {"DQT_URL", long4096.c_str()}, {"DQT_KEY_INDEX", "4"}}, true, false,
         0, 2000, 2000, 0},
        {"index 0", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "0"}}, true, false, 0, 2000,
         2000, url.size()},
        {"index -3", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "-3"}}, true, false, 0,
         2000, 2000, url.size()},
        {"index abc", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "abc"}}, true, false, 0,
         2000, 2000, url.size()},
        {"index 7abc", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "7abc"}}, true, true, 7,
         2000, 2000, url.size()},
        {"index blank plus 5", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", " +5"}}, true,
         true, 5, 2000, 2000, url.size()},
        {"index 2147483648", {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "2147483648"}},
         true, false, 0, 2000, 2000, url.size()},
        {"time-outs 0 and empty",
         {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"}, {"DQT_CONNECT_TIMEOUT", "0"},
          {"DQT_READ_TIMEOUT", ""}},
         true, true, 4, 2000, 2000, url.size()},
        {"time-outs 500 and 12ms",
         {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"}, {"DQT_CONNECT_TIMEOUT", "500"},
          {"DQT_READ_TIMEOUT", "12ms"}},
         true, true, 4, 500, 12, url.size()},
        {"time-out 2147483648",
         {{"DQT_ENABLE", "true"}, {"DQT_URL", url.c_str()}, {"DQT_KEY_INDEX", "4"},
          {"DQT_CONNECT_TIMEOUT", "2147483648"}, {"DQT_READ_TIMEOUT", "-1"}},
         true, true, 4, 2000, 2000, url.size()},
    };
    std::vector<std::unique_ptr<IZRApiDQTHandle>> handles;
    for (const Case& c : cases) handles.push_back(Make(c.env));
    m_server->Start();
    for (size_t k = 0; k < handles.size(); ++k) {
        const Case& c = cases[k];
        IZRApiDQTHandle& h = *handles[k];
        const DQTHandlePrivate* s = h.PrivateState();
        EXPECT_EQ(static_cast<size_t>(s->url.GetLength()), c.urlLength) << c.name;
        EXPECT_EQ(s->connectMs, c.connectMs) << c.name;
        EXPECT_EQ(s->readMs, c.readMs) << c.name;
        EXPECT_FALSE(s->allowHttp) << c.name;
        const std::string path = Path(std::string("settings-") + std::to_string(k));
        std::unique_ptr<ICA_StreamWriter> w(h.CreateStreamWriter(path.c_str()));
        if (!c.enabled) {
            EXPECT_TRUE(IsPlainFileWriter(w.get())) << c.name;
            continue;
        }
        if (!c.ready) {
            EXPECT_EQ(w, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(s->keyIndex, c.keyIndex) << c.name;
        if (c.urlLength == url.size()) {
            ASSERT_NE(w, nullptr) << c.name;
            EXPECT_EQ(m_server->last().index, c.keyIndex) << c.name;
        }
    }
}

TEST_F(DQTHandle, AllowHttpIsReadWithTheOtherSettings) {
    Env env = On();
    env["DQT_ALLOW_HTTP"] = "true";
    EXPECT_TRUE(Make(env)->PrivateState()->allowHttp);
    env["DQT_ALLOW_HTTP"] = "TRUE";
    EXPECT_FALSE(Make(env)->PrivateState()->allowHttp);
}

TEST_F(DQTHandle, OffReadsAndWritesPlainly) {
    auto h = Make({{"DQT_ENABLE", "false"}});
    const std::string content = KitContent(100);

    ICA_StreamWriter* w = h->CreateStreamWriter(Path("plain.bin").c_str());
    ASSERT_TRUE(IsPlainFileWriter(w));
    ASSERT_TRUE(w->WriteBlock(content.data(), 100));
    ICA_StreamWriter* kept = w;
    h->EncryptStreamWriter(w);
    EXPECT_EQ(w, kept);
    delete w;
    EXPECT_EQ(m_dir.read("plain.bin"), content);

    std::unique_ptr<ICA_StreamReader> r(h->Decrypt(Path("plain.bin").c_str()));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(ReadAll(r.get()), content);
    EXPECT_EQ(h->Decrypt(r.get()), r.get());

    // From the middle: the whole content, the position put back.
    ASSERT_TRUE(r->SetPosition(37));
    std::unique_ptr<ICA_StreamWriter> copy(CreateMemoryStreamWriter(-1));
    h->Encrypt(r.get(), copy.get());
    EXPECT_EQ(Bytes(copy.get()), content);
    EXPECT_EQ(r->GetPosition(), 37);
    h->Encrypt(r.get(), static_cast<ICA_StreamWriter*>(nullptr));
    EXPECT_EQ(r->GetPosition(), 37);

    h->Encrypt(r.get(), CCA_String(Path("saved.bin").c_str()));
    EXPECT_EQ(m_dir.read("saved.bin"), content);
    EXPECT_EQ(r->GetPosition(), 37);
}

TEST_F(DQTHandle, OnEveryWriteFormReadsBackThroughEveryReadForm) {
    auto h = Make(On());
    m_server->Start();
    for (size_t length : {0u, 1u, 16u, 1000u}) {
        const std::string content = KitContent(length);
        const std::string tag = std::to_string(length);
        // Stream writer.
        ICA_StreamWriter* w = h->CreateStreamWriter(Path("stream" + tag).c_str());
        ASSERT_NE(w, nullptr);
        ASSERT_NE(dynamic_cast<CCA_EncryptFileStreamWriter*>(w), nullptr);
        if (length) {
            ASSERT_TRUE(w->WriteBlock(content.data(), static_cast<int>(length)));
        }
        h->EncryptStreamWriter(w);
        EXPECT_EQ(w, nullptr);
        // One piece to a path and to a writer.
        auto source = Memory(content);
        h->Encrypt(source.get(), CCA_String(Path("path" + tag).c_str()));
        std::unique_ptr<ICA_StreamWriter> mem(CreateMemoryStreamWriter(-1));
        h->Encrypt(source.get(), mem.get());
        m_dir.write("writer" + tag, Bytes(mem.get()));

        for (const char* form : {"stream", "path", "writer"}) {
            const std::string name = form + tag;
            const std::string file = m_dir.read(name);
            EXPECT_EQ(file.substr(0, 8), std::string(reinterpret_cast<const char*>(kDQTMagic), 8)) << name;
            if (length >= 16) {
                EXPECT_EQ(file.find(content), std::string::npos) << name;
            }
            std::unique_ptr<ICA_StreamReader> byPath(h->Decrypt(Path(name).c_str()));
            ASSERT_NE(byPath, nullptr) << name;
            EXPECT_EQ(ReadAll(byPath.get()), content) << name;
            auto raw = Memory(file);
            std::unique_ptr<ICA_StreamReader> onePiece(h->Decrypt(raw.get()));
            ASSERT_NE(onePiece, nullptr) << name;
            EXPECT_EQ(onePiece->GetSize(), static_cast<int64_t>(length)) << name;
            EXPECT_EQ(ReadAll(onePiece.get()), content) << name;
        }
    }
    // A writer that is not an encrypting one stays the caller's.
    std::unique_ptr<ICA_StreamWriter> mem(CreateMemoryStreamWriter(-1));
    ICA_StreamWriter* other = mem.get();
    h->EncryptStreamWriter(other);
    EXPECT_EQ(other, mem.get());
}

TEST_F(DQTHandle, OnButNotReadyDoesNothing) {
    auto h = Make({{"DQT_ENABLE", "true"}, {"DQT_KEY_INDEX", "4"}});
    m_server->Start();
    const std::string content = KitContent(50);
    auto r = Memory(content);
    EXPECT_EQ(h->CreateStreamWriter(Path("a").c_str()), nullptr);
    m_dir.write("plain", content);
    EXPECT_EQ(h->Decrypt(Path("plain").c_str()), nullptr);
    EXPECT_EQ(h->Decrypt(r.get()), nullptr);
    h->Encrypt(r.get(), CCA_String(Path("b").c_str()));
    std::unique_ptr<ICA_StreamWriter> mem(CreateMemoryStreamWriter(-1));
    h->Encrypt(r.get(), mem.get());
    EXPECT_EQ(mem->GetSize(), 0);
    ICA_StreamWriter* w = mem.get();
    h->EncryptStreamWriter(w);
    EXPECT_EQ(w, mem.get());
    EXPECT_EQ(m_dir.names(), std::set<std::string>{"plain"});
    EXPECT_EQ(m_server->requests(), 0);
}

TEST_F(DQTHandle, FailuresLeaveTheTarget) {
    const std::string refusedUrl = [] {
        KeyServiceServer gone;
        return gone.url();
    }();
    Env down = On();
    down["DQT_URL"] = refusedUrl.c_str();
    auto h = Make(On());
    auto hDown = Make(down);
    auto off = Make({});
    m_server->Start();

    // An encrypted file whose last block is broken: its reader fails reads to the end.
    {
        ICA_StreamWriter* w = h->CreateStreamWriter(Path("broken.dqt").c_str());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->WriteBlock(KitContent(32).data(), 32));
        h->EncryptStreamWriter(w);
        std::string bytes = m_dir.read("broken.dqt");
        bytes.back() ^= 1;
        m_dir.write("broken.dqt", bytes);
    }
    std::unique_ptr<ICA_StreamReader> unreadable(h->Decrypt(Path("broken.dqt").c_str()));
    ASSERT_NE(unreadable, nullptr);

    const std::string old = "the old content";
    m_dir.write("t.bin", old);
    KeyServiceReply refuse;
    refuse.body = KitAnswer(5, "refused", "x", "t");
    auto source = Memory(KitContent(20));

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    h->Encrypt(unreadable.get(), CCA_String(Path("t.bin").c_str()));
    off->Encrypt(unreadable.get(), CCA_String(Path("t.bin").c_str()));
    hDown->Encrypt(source.get(), CCA_String(Path("t.bin").c_str()));
    EXPECT_EQ(hDown->CreateStreamWriter(Path("t.bin").c_str()), nullptr);
    m_server->Script(refuse);
    h->Encrypt(source.get(), CCA_String(Path("t.bin").c_str()));
    m_server->Script(refuse);
    EXPECT_EQ(h->CreateStreamWriter(Path("t.bin").c_str()), nullptr);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_dir.read("t.bin"), old);
    EXPECT_EQ(m_dir.names(), (std::set<std::string>{"broken.dqt", "t.bin"}));

    // Broken one-piece input costs no service call.
    const std::string magic(reinterpret_cast<const char*>(kDQTMagic), 8);
    const std::string version("\x01\x00", 2);
    const std::string good = m_dir.read("broken.dqt");
    std::string disagreeing = good;
    disagreeing[14 + 48 + 7] = 0x40;  // the plain-length field: 64 where 32 were written
    const int before = m_server->requests();
    for (const std::string& bytes :
         {magic + "\x01", magic + version + std::string("\0\0\0\x10", 4) + std::string(16, 'w') + std::string(8, '\0'),
          magic + version + std::string("\xff\xff\xff\xff", 4) + std::string(64, 'w'), disagreeing,
          std::string(40, 'x'), magic + std::string("\x02\x00", 2) + std::string(40, 'x')}) {
        auto r = Memory(bytes);
        EXPECT_EQ(h->Decrypt(r.get()), nullptr) << bytes.size();
    }
    EXPECT_EQ(m_server->requests(), before);
}

// Nesting to the answer cap costs no stack: each call fails as on any bad answer,
// leaving the target and no temporary file.
TEST_F(DQTHandle, AnAnswerNestedToTheCapIsABadAnswer) {
    auto h = Make(On());
    m_server->Start();
    const std::string content = KitContent(40);
    auto source = Memory(content);
    h->Encrypt(source.get(), CCA_String(Path("sealed.dqt").c_str()));
    const std::string sealed = m_dir.read("sealed.dqt");
    ASSERT_FALSE(sealed.empty());
    const std::string old = "the old content";
    m_dir.write("t.bin", old);

    KeyServiceReply deep;
    deep.body = std::string(kMaxServiceAnswer, '[');
    const int before = m_server->requests();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    m_server->Script(deep);
    h->Encrypt(source.get(), CCA_String(Path("t.bin").c_str()));
    m_server->Script(deep);
    EXPECT_EQ(h->CreateStreamWriter(Path("t.bin").c_str()), nullptr);
    m_server->Script(deep);
    EXPECT_EQ(h->Decrypt(Path("sealed.dqt").c_str()), nullptr);
    m_server->Script(deep);
    auto raw = Memory(sealed);
    EXPECT_EQ(h->Decrypt(raw.get()), nullptr);
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "JSON parse error!\nJSON parse error!\nJSON parse error!\nJSON parse error!\n");
    EXPECT_EQ(m_server->requests() - before, 4);
    EXPECT_EQ(m_dir.read("t.bin"), old);
    EXPECT_EQ(m_dir.names(), (std::set<std::string>{"sealed.dqt", "t.bin"}));
    std::unique_ptr<ICA_StreamReader> back(h->Decrypt(Path("sealed.dqt").c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ReadAll(back.get()), content);
}

TEST_F(DQTHandle, CopiesShareTheStateAndOutliveTheOriginal) {
    auto original = Make(On());
    IZRApiDQTHandle copy(*original);
    IZRApiDQTHandle assigned = *Make({});
    assigned = *original;
    EXPECT_EQ(copy.PrivateState(), original->PrivateState());
    EXPECT_EQ(assigned.PrivateState(), original->PrivateState());
    original.reset();
    m_server->Start();
    auto source = Memory(KitContent(64));
    std::unique_ptr<ICA_StreamWriter> mem(CreateMemoryStreamWriter(-1));
    copy.Encrypt(source.get(), mem.get());
    auto sealed = Memory(Bytes(mem.get()));
    std::unique_ptr<ICA_StreamReader> back(assigned.Decrypt(sealed.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ReadAll(back.get()), KitContent(64));
}

TEST_F(DQTHandle, ThreadsShareOneHandle) {
    auto h = Make(On());
    m_server->Start();
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 4; ++k) {
                const std::string content = KitContent(static_cast<size_t>(100 * t + k));
                const std::string path = Path("thread" + std::to_string(t) + "-" + std::to_string(k));
                ICA_StreamWriter* w = h->CreateStreamWriter(path.c_str());
                if (!w || (!content.empty() && !w->WriteBlock(content.data(), static_cast<int>(content.size())))) {
                    ++failures[static_cast<size_t>(t)];
                    delete w;
                    continue;
                }
                h->EncryptStreamWriter(w);
                std::unique_ptr<ICA_StreamReader> r(h->Decrypt(path.c_str()));
                if (!r || ReadAll(r.get()) != content) ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}
