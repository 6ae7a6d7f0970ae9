#include "protection/DQTServiceClient.h"

#include <curl/curl.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "api/ZRLog.h"
#include "protection/DQTCrypto.h"
#include "protection/DQTJson.h"
#include "zrbase/CA_Base64.h"

namespace {

constexpr int kAttempts = 3;
constexpr int kPauseAfterTimeoutMs = 1000;

void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
std::atomic<DQTSleepFn> g_sleep{&RealSleep};

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlUrlFree {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using UrlPtr = std::unique_ptr<CURLU, CurlUrlFree>;

std::string UrlPart(CURLU* u, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(u, part, &text, 0) != CURLUE_OK || !text) return std::string();
    std::string out(text);
    curl_free(text);
    return out;
}

bool IsLoopbackHost(std::string host) {
    for (char& c : host) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return host == "127.0.0.1" || host == "::1" || host == "[::1]" || host == "localhost";
}

struct ServiceUrl {
    UrlPtr url;               // null when the client may not send to it
    bool plainHttp = false;   // http rather than https
    bool plainRemote = false; // http to a host other than the loopback names
    bool loopback = false;    // one of the loopback names
};

ServiceUrl ParseServiceUrl(const char* text, bool allowHttp) {
    ServiceUrl out;
    if (!text || !*text) return out;
    UrlPtr u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, text, 0) != CURLUE_OK) return out;
    const std::string scheme = UrlPart(u.get(), CURLUPART_SCHEME);
    out.loopback = IsLoopbackHost(UrlPart(u.get(), CURLUPART_HOST));
    if (scheme == "http") {
        out.plainHttp = true;
        out.plainRemote = !out.loopback;
        if (out.plainRemote && !allowHttp) return out;
    } else if (scheme != "https") {
        return out;
    }
    out.url = std::move(u);
    return out;
}

int TimeoutOrDefault(int ms) { return ms > 0 ? ms : kDefaultServiceTimeoutMs; }

void ReportFailure(int result, const std::string& start, const std::string& end, std::string& error) {
    const char* text = curl_easy_strerror(static_cast<CURLcode>(result));
    fprintf(stderr, "curl_easy_perform() failed: %s [%s-%s]\n", text, start.c_str(), end.c_str());
    error = std::string(text) + " [" + start + "-" + end + "]";
}

// Transport key and IV of a timestamp text: SM3 of it, first and last 16 bytes.
int TransportKey(const std::string& timestamp, SecretBytes& key, SecretBytes& iv) {
    SecretBytes digest(64);
    unsigned n = 0;
    if (int rc = Sm3Digest(timestamp.data(), timestamp.size(), digest.data(), &n)) return rc;
    if (n < kSm3Size) return DQT_E_SHORT_DIGEST;
    key.assign(digest.begin(), digest.begin() + 16);
    iv.assign(digest.begin() + 16, digest.begin() + 32);
    return 0;
}

std::string BuildRequest(const char* method, const std::string& data, const std::string& timestamp) {
    rapidjson::Document doc;
    doc.SetObject();
    JsonSetString(doc, "Method", method);
    JsonSetString(doc, "Timestamp", timestamp);
    JsonSetString(doc, "Data", data);
    return JsonToString(doc);
}

typedef std::string (*RequestBuilder)(const std::string& data, const std::string& timestamp);

struct ServiceCall {
    const CCA_String& baseUrl;
    bool allowHttp;
    int connectMs;
    int readMs;
};

// One round trip: seals the inner document (wiped afterwards) under the transport
// key of `timestamp`, posts it, checks the answer and opens its "Data".
int Exchange(const ServiceCall& call, RequestBuilder build, rapidjson::Document& inner, const std::string& timestamp,
             const SecretBytes& transportKey, const SecretBytes& transportIv, SecretBytes& result) {
    std::string innerText = JsonToString(inner);
    WipeOnExit wipeInner(innerText);
    JsonWipeStrings(inner);
    SecretBytes sealed;
    if (int rc = Sm4CbcEncrypt(transportIv, transportKey, innerText.data(), innerText.size(), sealed)) return rc;
    const std::string request = build(CA_Base64Encode(sealed.data(), sealed.size()).str(), timestamp);

    std::string answer, error;
    if (int rc = HttpPostJson(JoinUrl(call.baseUrl, "v1/ecc"), call.allowHttp, request, call.connectMs, call.readMs,
                              answer, error))
        return rc;
    int code = 0;
    std::string message, data, answerTime;
    if (ParseServiceResponse(answer, code, message, data, answerTime) != 0) return DQT_E_BAD_ANSWER;
    if (code != 0) return code;

    SecretBytes answerKey, answerIv;
    if (int rc = TransportKey(answerTime, answerKey, answerIv)) return rc;
    CCA_String opened;
    if (!CA_Base64Decode(data.c_str(), static_cast<int>(data.size()), opened)) return DQT_E_SM4_DEC_FINAL;
    return Sm4CbcDecrypt(answerIv, answerKey, opened.c_str(), static_cast<size_t>(opened.GetLength()), result);
}

std::string TimestampNow() { return std::to_string(static_cast<long long>(time(nullptr))); }

}  // namespace

// ---- HTTP

size_t CurlWriteToString(char* data, size_t size, size_t count, void* userdata) {
    auto* answer = static_cast<std::string*>(userdata);
    if (!answer || (count != 0 && size > SIZE_MAX / count)) return 0;
    const size_t n = size * count;
    if (n > kMaxServiceAnswer - answer->size()) return 0;
    answer->append(data, n);
    return n;
}

bool IsServiceUrlAllowed(const char* url, bool allowHttp, bool* plainRemote) {
    const ServiceUrl parsed = ParseServiceUrl(url, allowHttp);
    if (plainRemote) *plainRemote = parsed.url && parsed.plainRemote;
    return parsed.url != nullptr;
}

int HttpPostJson(const CCA_String& url, bool allowHttp, const std::string& body, int connectMs, int readMs,
                 std::string& answer, std::string& error) {
    answer.clear();
    error.clear();
    GlobalInitOnce();
    std::string start = CurrentTimeText();
    const ServiceUrl target = ParseServiceUrl(url.c_str(), allowHttp);
    if (!target.url) {
        ReportFailure(CURLE_UNSUPPORTED_PROTOCOL, start, start, error);
        return CURLE_UNSUPPORTED_PROTOCOL;
    }
    if (target.plainRemote) ZRLOG_WARN("Key service request over plain http to a remote host: the file key is exposed");

    std::unique_ptr<CURL, CurlFree> h(curl_easy_init());
    if (!h) return CURLE_OK;
    std::unique_ptr<curl_slist, SlistFree> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
    const long connect = TimeoutOrDefault(connectMs);
    const long total = static_cast<long>(static_cast<int64_t>(connect) + TimeoutOrDefault(readMs));
    CURL* c = h.get();
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CURLU, target.url.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, target.plainHttp ? "http" : "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // A proxy would read the file key of a plain request, and has no business with
    // a loopback one; only https to another host may take the environment's proxy.
    if (target.plainHttp || target.loopback) curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &CurlWriteToString);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connect);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, total);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);

    CURLcode result = CURLE_OK;
    std::string end = start;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        answer.clear();
        start = CurrentTimeText();
        result = curl_easy_perform(c);
        end = CurrentTimeText();
        if (result != CURLE_OPERATION_TIMEDOUT) break;
        g_sleep.load()(kPauseAfterTimeoutMs);
    }
    if (result != CURLE_OK) {
        answer.clear();
        ReportFailure(result, start, end, error);
    }
    return result;
}

// ---- protocol

int ParseServiceResponse(const std::string& answer, int& code, std::string& message, std::string& data,
                         std::string& timestamp) {
    code = 0;
    message.clear();
    data.clear();
    timestamp.clear();
    rapidjson::Document doc;
    if (!JsonFromString(answer, doc)) {
        fprintf(stderr, "JSON parse error!\n");
        return DQT_E_BAD_ANSWER;
    }
    if (!doc.IsObject()) return DQT_E_BAD_ANSWER;
    auto text = [&doc](const char* name, std::string& out) {
        auto it = doc.FindMember(name);
        if (it != doc.MemberEnd() && it->value.IsString()) out.assign(it->value.GetString(), it->value.GetStringLength());
    };
    auto it = doc.FindMember("Code");
    if (it != doc.MemberEnd() && it->value.IsInt()) code = it->value.GetInt();
    text("Message", message);
    text("Data", data);
    text("Timestamp", timestamp);
    return message.empty() || data.empty() || timestamp.empty() ? DQT_E_BAD_ANSWER : 0;
}

std::string BuildEncryptRequest(const std::string& data, const std::string& timestamp) {
    return BuildRequest("internal/encrypt", data, timestamp);
}

std::string BuildDecryptRequest(const std::string& data, const std::string& timestamp) {
    return BuildRequest("internal/decrypt", data, timestamp);
}

CCA_String JoinUrl(const CCA_String& base, const char* path) {
    if (base.IsEmpty()) return CCA_String();
    if (base.str().back() == '/') return base + path;
    return base + "/" + path;
}

std::string CurrentTimeText() {
    const auto now = std::chrono::system_clock::now();
    const time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    struct tm local {};
    localtime_r(&seconds, &local);
    char text[32] = {};
    const size_t n = strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    snprintf(text + n, sizeof text - n, "%03d", static_cast<int>(ms < 0 ? 0 : ms));
    return text;
}

void DQTSetSleep(DQTSleepFn fn) { g_sleep.store(fn ? fn : &RealSleep); }

// ---- key wrapping

int WrapFileKey(const CCA_String& baseUrl, bool allowHttp, int connectMs, int readMs, int keyIndex,
                const SecretBytes& key, const SecretBytes& iv, std::string& wrapped) {
    wrapped.clear();
    const std::string timestamp = TimestampNow();
    SecretBytes transportKey, transportIv;
    if (int rc = TransportKey(timestamp, transportKey, transportIv)) return rc;
    if (key.size() < 16 || iv.size() < 16) return DQT_E_SHORT_FILE_KEY;
    SecretBytes plain(key.begin(), key.begin() + 16);
    plain.insert(plain.end(), iv.begin(), iv.begin() + 16);
    CCA_String encoded = CA_Base64Encode(plain.data(), plain.size());
    WipeOnExit wipeEncoded(encoded);
    rapidjson::Document inner;
    JsonSetString(inner, "data", encoded.str());
    JsonSetInt(inner, "index", keyIndex);
    SecretBytes result;
    const int rc = Exchange(ServiceCall{baseUrl, allowHttp, connectMs, readMs}, &BuildEncryptRequest, inner,
                            timestamp, transportKey, transportIv, result);
    if (rc == 0) wrapped.assign(result.begin(), result.end());
    return rc;
}

int UnwrapFileKey(const CCA_String& baseUrl, bool allowHttp, int connectMs, int readMs, int keyIndex,
                  const std::string& wrapped, SecretBytes& key, SecretBytes& iv) {
    key.clear();
    iv.clear();
    const std::string timestamp = TimestampNow();
    SecretBytes transportKey, transportIv;
    if (int rc = TransportKey(timestamp, transportKey, transportIv)) return rc;
    rapidjson::Document inner;
    JsonSetString(inner, "encData", CA_Base64Encode(wrapped.data(), wrapped.size()).str());
    JsonSetInt(inner, "index", keyIndex);
    SecretBytes result;
    if (int rc = Exchange(ServiceCall{baseUrl, allowHttp, connectMs, readMs}, &BuildDecryptRequest, inner, timestamp,
                          transportKey, transportIv, result))
        return rc;
    if (result.size() < 32) return DQT_E_SHORT_UNWRAP;
    key.assign(result.begin(), result.begin() + 16);
    iv.assign(result.begin() + 16, result.begin() + 32);
    return 0;
}
