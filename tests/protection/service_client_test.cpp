// The key-service client against the kit's key service on 127.0.0.1.
#include <stdlib.h>

#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KeyServiceServer.h"
#include "RecordingLogger.h"
#include "protection/DQTJson.h"
#include "protection/DQTServiceClient.h"
#include "zrofdapi/IZRApi.h"

using namespace zrtest;

namespace {

SecretBytes Bytes(const std::string& s) { return SecretBytes(s.begin(), s.end()); }
std::string Text(const SecretBytes& b) { return std::string(b.begin(), b.end()); }

const std::string kKey = "0123456789abcdef";
const std::string kIv = "fedcba9876543210";

// Records the pauses between attempts instead of waiting.
std::vector<int> g_pauses;
void RecordPause(int ms) { g_pauses.push_back(ms); }

class ServiceClient : public ::testing::Test {
protected:
    void SetUp() override {
        g_pauses.clear();
        DQTSetSleep(&RecordPause);
    }
    void TearDown() override { DQTSetSleep(nullptr); }

    int Wrap(const std::string& url, std::string& wrapped, int connectMs = 2000, int readMs = 2000,
             bool allowHttp = false) {
        return WrapFileKey(url.c_str(), allowHttp, connectMs, readMs, 5, Bytes(kKey), Bytes(kIv), wrapped);
    }

    // A port nothing listens on.
    static int ClosedPort() {
        int port;
        {
            KeyServiceServer gone;
            port = gone.port();
        }
        return port;
    }
};

// A successful wrap answer whose result is `result`.
std::string WrapAnswer(const std::string& result) {
    return KitAnswer(0, "success", KitSeal(KeyServiceServer::kAnswerTimestamp, result),
                     KeyServiceServer::kAnswerTimestamp);
}

KeyServiceReply Body(const std::string& body, int status = 200) {
    KeyServiceReply r;
    r.status = status;
    r.body = body;
    return r;
}

// Every variable through which libcurl finds a proxy or an exception to one: all
// unset while the object lives but the one Set() names; restored at the end. Made
// and changed only while no other thread runs.
class ProxyEnvironment {
public:
    ProxyEnvironment() {
        for (const char* v : kVariables) {
            const char* old = getenv(v);
            m_saved.emplace_back(v, old ? std::make_unique<std::string>(old) : nullptr);
            unsetenv(v);
        }
    }
    ~ProxyEnvironment() {
        for (const auto& s : m_saved) {
            if (s.second)
                setenv(s.first, s.second->c_str(), 1);
            else
                unsetenv(s.first);
        }
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;
    void Set(const char* variable, const std::string& value) { setenv(variable, value.c_str(), 1); }

private:
    static constexpr const char* kVariables[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy",
                                                 "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<const char*, std::unique_ptr<std::string>>> m_saved;
};

}  // namespace

TEST(ServiceUrl, JoinUrl) {
    EXPECT_EQ(JoinUrl("http://h:1/base/", "v1/ecc"), "http://h:1/base/v1/ecc");
    EXPECT_EQ(JoinUrl("http://h:1/base", "v1/ecc"), "http://h:1/base/v1/ecc");
    EXPECT_EQ(JoinUrl("", "v1/ecc"), "");
}

TEST(ServiceUrl, WhereTheClientSends) {
    struct Case {
        const char* url;
        bool allowHttp;
        bool allowed;
        bool plainRemote;
    } cases[] = {
        {"https://keys.example.com/", false, true, false},
        {"HTTPS://keys.example.com/", false, true, false},
        {"http://127.0.0.1:8080/", false, true, false},
        {"http://[::1]:8080/", false, true, false},
        {"http://localhost/", false, true, false},
        {"http://LocalHost:1/", false, true, false},
        {"http://keys.example.com/", false, false, false},
        {"http://keys.example.com/", true, true, true},
        {"http://127.0.0.2/", false, false, false},
        {"http://127.0.0.1@keys.example.com/", false, false, false},
        {"http://127.0.0.1.example.com/", false, false, false},
        {"http://localhost.example.com/", false, false, false},
        {"ftp://127.0.0.1/", true, false, false},
        {"file:///etc/passwd", true, false, false},
        {"gopher://127.0.0.1/", true, false, false},
        {"127.0.0.1:8080/", true, false, false},
        {"", true, false, false},
        {"http://", true, false, false},
    };
    for (const Case& c : cases) {
        bool remote = true;
        EXPECT_EQ(IsServiceUrlAllowed(c.url, c.allowHttp, &remote), c.allowed) << c.url;
        EXPECT_EQ(remote, c.plainRemote) << c.url;
    }
}

TEST(ServiceText, RequestsAndTimes) {
    EXPECT_EQ(BuildEncryptRequest("QUJD", "1700000000"),
              R"({"Method":"internal/encrypt","Timestamp":"1700000000","Data":"QUJD"})");
    EXPECT_EQ(BuildDecryptRequest("QUJD", "1700000000"),
              R"({"Method":"internal/decrypt","Timestamp":"1700000000","Data":"QUJD"})");
    EXPECT_TRUE(std::regex_match(CurrentTimeText(), std::regex("[0-9]{17}")));
}

TEST(ServiceText, ParseServiceResponse) {
    struct Case {
        const char* name;
        std::string answer;
        int rc;
        int code;
    } cases[] = {
        {"complete", KitAnswer(0, "m", "d", "t"), 0, 0},
        {"service code", KitAnswer(5, "m", "d", "t"), 0, 5},
        {"string code", R"({"Code":"7","Message":"m","Data":"d","Timestamp":"t"})", 0, 0},
        {"code beyond 32 bits", R"({"Code":4294967296,"Message":"m","Data":"d","Timestamp":"t"})", 0, 0},
        {"empty message", KitAnswer(0, "", "d", "t"), 2002, 0},
        {"empty data with a code", KitAnswer(3, "m", "", "t"), 2002, 3},
        {"missing timestamp", R"({"Code":0,"Message":"m","Data":"d"})", 2002, 0},
        {"number members", R"({"Code":0,"Message":1,"Data":2,"Timestamp":3})", 2002, 0},
        {"array", "[1,2]", 2002, 0},
        {"number", "42", 2002, 0},
        {"string", "\"x\"", 2002, 0},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string m, d, t;
        EXPECT_EQ(ParseServiceResponse(c.answer, code, m, d, t), c.rc) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    testing::internal::CaptureStderr();
    int code;
    std::string m, d, t;
    EXPECT_EQ(ParseServiceResponse("<html>oops</html>", code, m, d, t), 2002);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "JSON parse error!\n");
}

// Nesting costs no stack: beyond the bound an answer is a parse error like any other.
TEST(ServiceText, TooDeepAnswersAreParseErrors) {
    const auto nested = [](int depth) {
        return R"({"Code":0,"Message":"m","Data":"d","Timestamp":"t","x":)" + std::string(depth - 1, '[') +
               std::string(depth - 1, ']') + "}";
    };
    std::string objects;
    while (objects.size() + 5 <= kMaxServiceAnswer) objects += R"({"a":)";
    struct Case {
        const char* name;
        std::string answer;
        int rc;
    } cases[] = {
        {"arrays to the answer cap", std::string(kMaxServiceAnswer, '['), 2002},
        {"objects to the answer cap", objects, 2002},
        {"closed arrays beyond the bound", std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']'),
         2002},
        {"a member at the bound", nested(kMaxJsonDepth), 0},
        {"a member beyond the bound", nested(kMaxJsonDepth + 1), 2002},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string m, d, t;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ParseServiceResponse(c.answer, code, m, d, t), c.rc) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.rc ? "JSON parse error!\n" : "") << c.name;
        EXPECT_EQ(code, 0) << c.name;
    }
}

TEST(ServiceText, WriteCallbackStopsAtTheCap) {
    std::string answer(kMaxServiceAnswer - 2, 'a');
    char data[4] = {'b', 'c', 'd', 'e'};
    EXPECT_EQ(CurlWriteToString(data, 1, 2, &answer), 2u);
    EXPECT_EQ(answer.size(), kMaxServiceAnswer);
    EXPECT_EQ(CurlWriteToString(data, 1, 1, &answer), 0u);
    EXPECT_EQ(CurlWriteToString(data, SIZE_MAX, 2, &answer), 0u);
    EXPECT_EQ(answer.size(), kMaxServiceAnswer);
}

TEST_F(ServiceClient, WrapFollowsTheProtocol) {
    KeyServiceServer server;
    for (bool slash : {true, false}) {
        std::string wrapped;
        ASSERT_EQ(Wrap(server.url("127.0.0.1", slash), wrapped), 0);
        const KeyServiceRequest r = server.last();
        EXPECT_EQ(r.problem, "");
        EXPECT_EQ(r.requestLine, "POST /v1/ecc HTTP/1.1");
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(r.method, "internal/encrypt");
        EXPECT_TRUE(std::regex_match(r.timestamp, std::regex("[0-9]{10,}")));
        EXPECT_NE(r.timestamp, KeyServiceServer::kAnswerTimestamp);
        EXPECT_EQ(r.inner, "{\"data\":\"" + KitBase64(kKey + kIv) + "\",\"index\":5}");
        EXPECT_EQ(r.body, BuildEncryptRequest(KitSeal(r.timestamp, r.inner), r.timestamp));
        EXPECT_EQ(r.given, kKey + kIv);
        EXPECT_EQ(wrapped, KeyServiceServer::Wrapped(5, kKey + kIv));
    }
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(ServiceClient, UnwrapFollowsTheProtocol) {
    KeyServiceServer server;
    const std::string wrapped = KeyServiceServer::Wrapped(5, kKey + kIv);
    SecretBytes key, iv;
    ASSERT_EQ(UnwrapFileKey(server.url("::1").c_str(), false, 2000, 2000, 5, wrapped, key, iv), 0);
    EXPECT_EQ(Text(key), kKey);
    EXPECT_EQ(Text(iv), kIv);
    const KeyServiceRequest r = server.last();
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.method, "internal/decrypt");
    EXPECT_EQ(r.inner, "{\"encData\":\"" + KitBase64(wrapped) + "\",\"index\":5}");
    EXPECT_EQ(r.body, BuildDecryptRequest(KitSeal(r.timestamp, r.inner), r.timestamp));
}

TEST_F(ServiceClient, ShortKeysAreNotSent) {
    KeyServiceServer server;
    std::string wrapped;
    EXPECT_EQ(WrapFileKey(server.url().c_str(), false, 0, 0, 1, SecretBytes(15, 1), SecretBytes(16, 2), wrapped), 1030);
    EXPECT_EQ(WrapFileKey(server.url().c_str(), false, 0, 0, 1, SecretBytes(16, 1), SecretBytes(15, 2), wrapped), 1030);
    EXPECT_EQ(server.requests(), 0);
    // Longer ones: only the first 16 bytes of each travel.
    ASSERT_EQ(WrapFileKey(server.url().c_str(), false, 0, 0, 1, Bytes(kKey + "xx"), Bytes(kIv + "yy"), wrapped), 0);
    EXPECT_EQ(server.last().given, kKey + kIv);
}

TEST_F(ServiceClient, Answers) {
    KeyServiceServer server;
    const std::string ts = KeyServiceServer::kAnswerTimestamp;
    struct Case {
        const char* name;
        std::string body;
        int code;
        std::string wrapped;
    } cases[] = {
        {"service code", KitAnswer(5, "denied", "x", "t"), 5, ""},
        {"string code counts as 0", R"({"Code":"5","Message":"m","Data":")" + KitSeal(ts, "W1") +
                                        R"(","Timestamp":")" + ts + "\"}",
         0, "W1"},
        {"empty message", KitAnswer(0, "", KitSeal(ts, "W"), ts), 2002, ""},
        {"code with empty data", KitAnswer(5, "m", "", ts), 2002, ""},
        {"not an object", "[\"Code\",0]", 2002, ""},
        {"not JSON", "<html>down</html>", 2002, ""},
        {"data not Base64", KitAnswer(0, "m", "%%%%", ts), 1019, ""},
        {"data under another timestamp", KitAnswer(0, "m", KitSeal("1", "W"), ts), 1019, ""},
        {"any result length", WrapAnswer(std::string(100, 'w')), 0, std::string(100, 'w')},
        {"nested to the answer cap", std::string(kMaxServiceAnswer, '['), 2002, ""},
    };
    for (const Case& c : cases) {
        server.Script(Body(c.body));
        std::string wrapped = "stale";
        testing::internal::CaptureStderr();
        EXPECT_EQ(Wrap(server.url(), wrapped), c.code) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(wrapped, c.wrapped) << c.name;
    }
}

TEST_F(ServiceClient, UnwrapNeedsThirtyTwoBytes) {
    KeyServiceServer server;
    const std::string ts = KeyServiceServer::kAnswerTimestamp;
    SecretBytes key, iv;
    server.Script(Body(WrapAnswer(std::string(31, 'k'))));
    EXPECT_EQ(UnwrapFileKey(server.url().c_str(), false, 0, 0, 1, "w", key, iv), 1031);
    EXPECT_TRUE(key.empty() && iv.empty());
    const std::string result = kKey + kIv + "sixteen more....";
    server.Script(Body(WrapAnswer(result)));
    ASSERT_EQ(UnwrapFileKey(server.url().c_str(), false, 0, 0, 1, "w", key, iv), 0);
    EXPECT_EQ(Text(key), kKey);
    EXPECT_EQ(Text(iv), kIv);
}

TEST_F(ServiceClient, FaultMatrix) {
    KeyServiceServer server;
    KeyServiceServer tls(true);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    const std::string port = std::to_string(server.port());
    auto reply = [](auto change) {
        KeyServiceReply r;
        r.body = WrapAnswer("W");
        change(r);
        return r;
    };
    auto none = [](KeyServiceReply&) {};
    struct Case {
        const char* name;
        std::string url;
        KeyServiceReply reply;
        int scripted;  // times the reply is queued
        int connectMs, readMs;
        int code;
        int requests;
        std::vector<int> pauses;
        bool transferFailed;
    } cases[] = {
        {"refused port", refused, {}, 0, 500, 500, 7, 0, {}, true},
        {"stall", server.url(), reply([](KeyServiceReply& r) { r.stall = true; }), 3, 300, 200, 28, 3,
         {1000, 1000, 1000}, true},
        {"stall once, then an answer", server.url(), reply([](KeyServiceReply& r) { r.stall = true; }), 1, 300, 200,
         0, 2, {1000}, false},
        {"slow answer within the bound", server.url(), reply([](KeyServiceReply& r) { r.delayMs = 300; }), 1, 500,
         1000, 0, 1, {}, false},
        {"trickled answer within the bound", server.url(), reply([](KeyServiceReply& r) { r.trickleMs = 5; }), 1,
         500, 3000, 0, 1, {}, false},
        {"time-outs at or below 0 count as 2000", server.url(), reply([](KeyServiceReply& r) { r.delayMs = 1200; }),
         1, 0, -5, 0, 1, {}, false},
        {"oversized", server.url(), reply([](KeyServiceReply& r) { r.oversize = kMaxServiceAnswer + 1; }), 1, 2000,
         2000, 23, 1, {}, true},
        {"answer of exactly the cap", server.url(), reply([](KeyServiceReply& r) { r.oversize = kMaxServiceAnswer; }),
         1, 2000, 2000, 2002, 1, {}, false},
        {"closed without answer", server.url(), reply([](KeyServiceReply& r) { r.close = true; }), 1, 2000, 2000, 52,
         1, {}, true},
        {"HTTP 500 with HTML", server.url(), reply([](KeyServiceReply& r) {
             r.status = 500;
             r.contentType = "text/html";
             r.body = "<html><body>Internal Server Error</body></html>";
         }),
         1, 2000, 2000, 2002, 1, {}, false},
        {"503 with a service code", server.url(), reply([](KeyServiceReply& r) {
             r.status = 503;
             r.body = KitAnswer(7, "busy", "x", "t");
         }),
         1, 2000, 2000, 7, 1, {}, false},
        {"503 with a service code and an empty member", server.url(), reply([](KeyServiceReply& r) {
             r.status = 503;
             r.body = KitAnswer(7, "", "x", "t");
         }),
         1, 2000, 2000, 2002, 1, {}, false},
        {"self-signed https", tls.url(), reply(none), 0, 2000, 2000, 60, 0, {}, true},
        {"ftp", "ftp://127.0.0.1:" + port + "/", reply(none), 0, 2000, 2000, 1, 0, {}, true},
        {"file", "file:///etc/hostname", reply(none), 0, 2000, 2000, 1, 0, {}, true},
        {"remote http not allowed", "http://127.0.0.2:" + port + "/", reply(none), 0, 2000, 2000, 1, 0, {}, true},
    };
    for (const Case& c : cases) {
        const int before = server.requests();
        g_pauses.clear();
        for (int k = 0; k < c.scripted; ++k) server.Script(c.reply);
        std::string wrapped;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Wrap(c.url, wrapped, c.connectMs, c.readMs), c.code) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(server.requests() - before, c.requests) << c.name;
        EXPECT_EQ(g_pauses, c.pauses) << c.name;
        if (c.transferFailed) {
            EXPECT_TRUE(std::regex_match(
                err, std::regex("curl_easy_perform\\(\\) failed: [^\\[\\n]+ \\[[0-9]{17}-[0-9]{17}\\]\n")))
                << c.name << ": " << err;
        }
    }
    EXPECT_EQ(tls.requests(), 0);
}

// A proxy named by the environment (a recording listener on 127.0.0.2) sees no
// plain http request and none to a loopback name, while the service answers them;
// https to another host may go through it.
TEST_F(ServiceClient, OnlyHttpsToAnotherHostTakesTheEnvironmentsProxy) {
    enum Target { kLoopback, kLocalhost, kIpv6, kPlainRemote, kTlsLoopback, kTlsRemote };
    const char* const kTargetNames[] = {"http to 127.0.0.1", "http to localhost", "http to ::1",
                                        "http to 127.0.0.3", "https to 127.0.0.1", "https to another host"};
    struct Case {
        const char* variable;
        Target target;
        int code;  // -1: any failure
        bool proxied;
    } cases[] = {
        {"http_proxy", kLoopback, 0, false},
        {"http_proxy", kLocalhost, 0, false},
        {"http_proxy", kIpv6, 0, false},
        {"http_proxy", kPlainRemote, 0, false},
        {"all_proxy", kLoopback, 0, false},
        {"all_proxy", kLocalhost, 0, false},
        {"all_proxy", kPlainRemote, 0, false},
        {"ALL_PROXY", kLoopback, 0, false},
        {"ALL_PROXY", kPlainRemote, 0, false},
        // The self-signed service is reached directly and refused (60), not through the proxy.
        {"https_proxy", kTlsLoopback, 60, false},
        {"HTTPS_PROXY", kTlsLoopback, 60, false},
        {"all_proxy", kTlsLoopback, 60, false},
        // A tunnel asked of the proxy, which answers nothing.
        {"https_proxy", kTlsRemote, -1, true},
        {"all_proxy", kTlsRemote, -1, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.variable) + ", " + kTargetNames[c.target];
        ProxyEnvironment env;
        // Listening, but no thread runs until the environment is set.
        KeyServiceServer server(false, false);
        KeyServiceServer remote(false, false, "127.0.0.3");
        KeyServiceServer tls(true, false);
        RecordingListener proxy("127.0.0.2", false);
        env.Set(c.variable, proxy.url());
        server.Start();
        remote.Start();
        tls.Start();
        proxy.Start();
        const std::string urls[] = {server.url("127.0.0.1"), server.url("localhost"), server.url("::1"),
                                    remote.url("127.0.0.3"),  tls.url(),           "https://keys.example.invalid/"};
        std::string wrapped;
        testing::internal::CaptureStderr();
        const int rc = Wrap(urls[c.target], wrapped, 2000, 2000, c.target == kPlainRemote);
        testing::internal::GetCapturedStderr();
        if (c.code >= 0) {
            EXPECT_EQ(rc, c.code) << name;
        } else {
            EXPECT_NE(rc, 0) << name;
        }
        EXPECT_EQ(server.requests() + remote.requests(), c.code == 0 ? 1 : 0) << name;
        EXPECT_EQ(tls.requests(), 0) << name;
        if (c.proxied) {
            EXPECT_EQ(proxy.received().rfind("CONNECT keys.example.invalid:443 ", 0), 0u)
                << name << ": " << proxy.received();
        } else {
            EXPECT_EQ(proxy.connections(), 0) << name;
            EXPECT_EQ(proxy.received(), "") << name;
        }
    }
}

TEST_F(ServiceClient, FailureText) {
    const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/v1/ecc";
    std::string answer = "x", error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(HttpPostJson(url.c_str(), false, "{}", 500, 500, answer, error), 7);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(answer.empty());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(error, m, std::regex("Couldn't connect to server \\[([0-9]{17})-([0-9]{17})\\]")))
        << error;
    EXPECT_LE(m[1].str(), m[2].str());
    EXPECT_EQ(err, "curl_easy_perform() failed: " + error + "\n");
}

TEST_F(ServiceClient, RemoteHttpWhenAllowedIsTriedAndLoggedOnce) {
    RecordingLogger logger;
    IZRApi* api = ZRApi_Create(&logger);
    std::string wrapped;
    testing::internal::CaptureStderr();
    // Nothing listens on 127.0.0.2 here: the request is made and refused.
    EXPECT_EQ(Wrap("http://127.0.0.2:" + std::to_string(ClosedPort()) + "/", wrapped, 500, 500, true), 7);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(logger.Texts(Level::Warning).size(), 1u);
    for (const LogLine& line : logger.Lines()) EXPECT_EQ(line.text.find("127.0.0.2"), std::string::npos);
    ZRApi_Destroy(api);
}

TEST_F(ServiceClient, WrapsFromSeveralThreads) {
    KeyServiceServer server;
    const std::string url = server.url();
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < 6; ++k) {
                const std::string key(16, static_cast<char>('a' + t)), iv(16, static_cast<char>('0' + k));
                std::string wrapped;
                SecretBytes backKey, backIv;
                if (WrapFileKey(url.c_str(), false, 2000, 2000, t + 1, Bytes(key), Bytes(iv), wrapped) != 0 ||
                    UnwrapFileKey(url.c_str(), false, 2000, 2000, t + 1, wrapped, backKey, backIv) != 0 ||
                    Text(backKey) != key || Text(backIv) != iv)
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
    EXPECT_EQ(server.requests(), 48);
}
