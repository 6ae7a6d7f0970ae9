/*
 * Runs a small HTTP or HTTPS key service on loopback for tests, together with the SM3, SM4-CBC and
 * Base64 helpers that seal and open its messages. A background thread accepts connections and
 * serves them one after another: it reads a request, answers from the scripted queue or, when that
 * is empty, by the JSON protocol, and records what it saw. Script and records are shared with the
 * test's thread under a mutex, and a stop flag ends the thread before the destructor releases
 * sockets and TLS state. A second, simpler listener reuses the accept loop and connection class to
 * store incoming bytes without answering.
 */
#include "KeyServiceServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace zrtest {

namespace {

using Clock = std::chrono::steady_clock;

// Serves both as the poll timeout and as the socket receive timeout, so a waiting thread looks at
// its stop flag about every 50 ms. It must stay below 1000, because the connection turns it into
// the microsecond part of a timeval.
constexpr int kPollMs = 50;
constexpr auto kRequestLimit = std::chrono::seconds(10);
constexpr auto kStallLimit = std::chrono::seconds(60);

// Derives 32 bytes from the index alone: the first 16 become the SM4 key, the last 16 the IV. The
// same index gives the same secret on each call, which is what lets a wrapped key be opened by a
// later request.
std::string IndexSecret(int index) { return KitSm3("kit key service index " + std::to_string(index)); }

bool Digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The members of a JSON object in order, each required to be of the given kind.
bool Members(const rapidjson::Value& v, const std::vector<std::pair<const char*, bool>>& names, std::string& why) {
    // In `names`, true asks for a string and false for an int. The count is compared first, so
    // names[k] stays in range in the loop below. Order matters too: Timestamp before Method is
    // refused although both are present.
    if (!v.IsObject()) {
        why = "not an object";
        return false;
    }
    if (v.MemberCount() != names.size()) {
        why = "member count " + std::to_string(v.MemberCount());
        return false;
    }
    size_t k = 0;
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it, ++k) {
        if (std::string(it->name.GetString()) != names[k].first) {
            why = std::string("member ") + std::to_string(k) + " is " + it->name.GetString();
            return false;
        }
        // IsInt also refuses fractions and numbers outside 32 bits, so the caller may use GetInt
        // without another check.
        if (names[k].second ? !it->value.IsString() : !it->value.IsInt()) {
            why = std::string("member ") + names[k].first + " of the wrong type";
            return false;
        }
    }
    return true;
}

struct SslFree {
    void operator()(SSL* s) const { SSL_free(s); }
};

// Builds a throwaway P-256 key and a certificate whose issuer equals its subject. The caller owns
// the returned context; null means that some step failed.
SSL_CTX* SelfSignedContext() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    bool ok = key && cert && ctx;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Validity starts a minute in the past, so a client whose clock runs slightly behind still
        // accepts it, and ends an hour ahead.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(ctx, cert) == 1 &&
             SSL_CTX_use_PrivateKey(ctx, key) == 1;
    }
    // The context holds its own references to the certificate and key, so these are dropped on
    // success as well as on failure. The free functions accept null.
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// Listens on `ipv4` (AF_INET, a loopback address only) or on ::1.
int Listen(int family, int port, const std::string& ipv4 = "127.0.0.1") {
    in_addr v4{};
    if (family == AF_INET && (inet_pton(AF_INET, ipv4.c_str(), &v4) != 1 || (ntohl(v4.s_addr) >> 24) != 127))
        return -1;
    // Non-blocking, so that accept returns at once if a connection vanished after poll reported
    // it. Otherwise the thread could hang there and miss the stop flag.
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int rc;
    if (family == AF_INET) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr = v4;
        rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        a.sin6_addr = in6addr_loopback;
        rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int BoundPort(int fd) {
    sockaddr_storage s{};
    socklen_t n = sizeof s;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&s), &n) != 0) return 0;
    // The port lies at the same offset in sockaddr_in and sockaddr_in6, so one cast serves both
    // families.
    return ntohs(reinterpret_cast<sockaddr_in*>(&s)->sin_port);
}

// Accepts connections on `listeners` until `stop` is set, handing each one's
// descriptor to `serve`, one at a time.
template <class Serve>
void AcceptUntil(const std::vector<int>& listeners, const std::atomic<bool>& stop, Serve serve) {
    std::vector<pollfd> fds;
    for (int fd : listeners) fds.push_back(pollfd{fd, POLLIN, 0});
    while (!stop) {
        // A timeout and an error are treated alike: go round again and look at `stop`.
        if (poll(fds.data(), fds.size(), kPollMs) <= 0) continue;
        for (const pollfd& p : fds) {
            if (!(p.revents & POLLIN)) continue;
            const int fd = accept4(p.fd, nullptr, nullptr, SOCK_CLOEXEC);
            // `serve` takes over the descriptor and must close it. It runs on this thread, so a
            // slow connection holds back the next ones, which wait in the listen backlog.
            if (fd >= 0) serve(fd);
        }
    }
}

}  // namespace

// ---- crypto

std::string KitSm3(const std::string& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    // Gives the 32 raw digest bytes, not hex; callers split them into key and IV. A failure gives
    // an empty string.
    if (EVP_Digest(data.data(), data.size(), out, &n, EVP_get_digestbyname("sm3"), nullptr) != 1) return {};
    return std::string(reinterpret_cast<char*>(out), n);
}

bool KitSm4Cbc(bool encrypt, const std::string& key, const std::string& iv, const std::string& in, std::string& out,
               bool padding) {
    // Emptied first, so a failed call leaves no old text behind. For that reason `in` and `out`
    // must be different strings.
    out.clear();
    // Decryption checks the padding itself, so that a bad one leaves no error in
    // OpenSSL's queue of the server's thread.
    if (!encrypt && in.size() % 16 != 0) return false;
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (key.size() < 16 || iv.size() < 16 || !ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_get_cipherbyname("sm4-cbc"), nullptr,
                          reinterpret_cast<const unsigned char*>(key.data()),
                          reinterpret_cast<const unsigned char*>(iv.data()), encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), encrypt && padding ? 1 : 0);
    // Leaves room for padding, which adds 1 to 16 bytes: 32 bytes of input become 48.
    std::string buf(in.size() + 32, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(&buf[0]);
    if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        return false;
    buf.resize(static_cast<size_t>(n + tail));
    if (!encrypt && padding) {
        // The last byte tells how many bytes to drop, and all of those must hold the same value.
        // For 48 decrypted bytes ending in sixteen 0x10 bytes, pad is 16 and 32 remain. An empty
        // buffer gives pad 0 and is refused.
        const size_t pad = buf.empty() ? 0 : static_cast<unsigned char>(buf.back());
        if (pad < 1 || pad > 16 || pad > buf.size()) return false;
        for (size_t k = buf.size() - pad; k < buf.size(); ++k)
            if (static_cast<unsigned char>(buf[k]) != pad) return false;
        buf.resize(buf.size() - pad);
    }
    out = buf;
    return true;
}

std::string KitBase64(const std::string& bytes) {
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte: 32 bytes need 44
    // characters and a buffer of 45. The resize below cuts the NUL off.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

bool KitUnbase64(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return false;
    size_t size = static_cast<size_t>(n);
    // EVP_DecodeBlock counts padding as decoded bytes, so one is taken off for each trailing '='.
    // Text of 44 characters ending in one '=' gives 33, then the true 32.
    for (size_t k = text.size(); k > 0 && text[k - 1] == '=' && size > 0; --k) --size;
    out.resize(size);
    bytes = out;
    return true;
}

std::string KitSeal(const std::string& timestamp, const std::string& plain) {
    // Key and IV both come from the digest of the timestamp text, so a receiver that reads the
    // timestamp can open the data. KitUnseal must split the digest in the same way.
    const std::string d = KitSm3(timestamp);
    std::string sealed;
    KitSm4Cbc(true, d.substr(0, 16), d.substr(16, 16), plain, sealed);
    return KitBase64(sealed);
}

bool KitUnseal(const std::string& timestamp, const std::string& sealed, std::string& plain) {
    const std::string d = KitSm3(timestamp);
    std::string raw;
    return KitUnbase64(sealed, raw) && KitSm4Cbc(false, d.substr(0, 16), d.substr(16, 16), raw, plain);
}

std::string KitAnswer(int code, const std::string& message, const std::string& data, const std::string& timestamp) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    // Writes the members in a fixed order, Code as a number and the rest as strings. The writer
    // escapes quotes and control characters, so a message may contain them.
    w.StartObject();
    w.Key("Code");
    w.Int(code);
    w.Key("Message");
    w.String(message.c_str());
    w.Key("Data");
    w.String(data.c_str());
    w.Key("Timestamp");
    w.String(timestamp.c_str());
    w.EndObject();
    return buf.GetString();
}

std::string KitHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Unsigned on purpose: with a signed char, 0xe5 would be negative and the shift would index
    // before the table. Here it gives "e5".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string KitContent(size_t n) {
    std::string s(n, '\0');
    // Repeatable content that a test can rebuild from its length alone: it starts 7, 138, 13. As
    // 131 is odd, all 256 byte values occur before the pattern repeats.
    for (size_t k = 0; k < n; ++k) s[k] = static_cast<char>((k * 131 + 7) & 0xff);
    return s;
}

std::string KitUnhex(const std::string& hex) {
    std::string out;
    // Takes whole pairs, so "abc" gives the single byte 0xab. std::stoi throws when a pair does
    // not begin with a hex digit.
    for (size_t k = 0; k + 1 < hex.size(); k += 2) out += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
    return out;
}

// ---- server

const char* const KeyServiceServer::kAnswerTimestamp = "1600000000";

std::string KeyServiceServer::Wrapped(int index, const std::string& keyIv) {
    // Uses the same secret and split as the protocol's encrypt method, so a test can work out the
    // expected wrapped key without sending a request.
    const std::string secret = IndexSecret(index);
    std::string out;
    KitSm4Cbc(true, secret.substr(0, 16), secret.substr(16, 16), keyIv, out);
    return out;
}

// One accepted connection, plain or TLS, with bounded reads.
class KitConnection {
public:
    // Takes ownership of the descriptor. The short receive timeout turns a silent peer into a
    // brief wait, after which callers check their stop flag; the two-second send timeout bounds a
    // write to a peer that does not read.
    KitConnection(int fd, SSL_CTX* tls) : m_fd(fd) {
        timeval tv{0, kPollMs * 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        timeval send{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
        if (tls) {
            m_ssl.reset(SSL_new(tls));
            SSL_set_fd(m_ssl.get(), fd);
        }
    }
    ~KitConnection() {
        // The TLS shutdown has to write through the descriptor, so it comes before the close.
        // SSL_set_fd leaves closing the descriptor to this class.
        if (m_ssl) SSL_shutdown(m_ssl.get());
        m_ssl.reset();
        close(m_fd);
    }
    KitConnection(const KitConnection&) = delete;
    KitConnection& operator=(const KitConnection&) = delete;

    bool Handshake(const std::atomic<bool>& stop) {
        if (!m_ssl) return true;
        const auto end = Clock::now() + kRequestLimit;
        while (!stop && Clock::now() < end) {
            // The receive timeout interrupts the handshake, so SSL_accept is called again whenever
            // it merely wants more data, until the time limit or `stop`.
            const int rc = SSL_accept(m_ssl.get());
            if (rc == 1) return true;
            const int err = SSL_get_error(m_ssl.get(), rc);
            if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE && !(err == SSL_ERROR_SYSCALL && errno == EAGAIN))
                return false;
        }
        return false;
    }
    // >0 bytes, 0 the peer closed, -1 nothing within the poll interval, -2 an error.
    int Receive(char* buf, int n) {
        if (m_ssl) {
            const int rc = SSL_read(m_ssl.get(), buf, n);
            if (rc > 0) return rc;
            const int err = SSL_get_error(m_ssl.get(), rc);
            if (err == SSL_ERROR_ZERO_RETURN) return 0;
            if (err == SSL_ERROR_WANT_READ || (err == SSL_ERROR_SYSCALL && errno == EAGAIN)) return -1;
            return -2;
        }
        const ssize_t rc = recv(m_fd, buf, static_cast<size_t>(n), 0);
        if (rc >= 0) return static_cast<int>(rc);
        // A timeout or an interrupted call means nothing has arrived yet, and the caller may try
        // again.
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
    }
    // Appends what arrives to `in` until `complete(in)` holds, `stop` is set or the
    // request's time runs out; false when the peer closed or failed first.
    template <class Complete>
    bool ReceiveUntil(std::string& in, const std::atomic<bool>& stop, Complete complete) {
        const auto end = Clock::now() + kRequestLimit;
        char buf[16384];
        // The condition is tested before each read, so input that is already complete causes no
        // further wait. Reads take up to 16 KB, so `in` can end up holding more than was asked
        // for.
        while (!stop && Clock::now() < end && !complete(in)) {
            const int n = Receive(buf, sizeof buf);
            if (n == 0 || n == -2) return false;
            if (n > 0) in.append(buf, static_cast<size_t>(n));
        }
        // Also reached on `stop` or when time runs out, so a caller that needs complete input must
        // test it again.
        return true;
    }
    bool Send(const char* data, size_t n) {
        while (n > 0) {
            // Either call may take just part of the data, hence the loop. MSG_NOSIGNAL makes a
            // closed peer an error return instead of a SIGPIPE that would end the test process.
            const ssize_t rc = m_ssl ? SSL_write(m_ssl.get(), data, static_cast<int>(n))
                                     : send(m_fd, data, n, MSG_NOSIGNAL);
            if (rc <= 0) return false;
            data += rc;
            n -= static_cast<size_t>(rc);
        }
        return true;
    }

private:
    int m_fd;
    std::unique_ptr<SSL, SslFree> m_ssl;
};

KeyServiceServer::KeyServiceServer(bool tls, bool start, const std::string& ipv4) {
    if (tls && !(m_tls = SelfSignedContext())) throw std::runtime_error("no TLS context");
    // Port 0 lets the kernel pick a free port, so parallel tests do not collide. IPv6 then tries
    // the same number, and the server carries on without it if that fails.
    const int v4 = Listen(AF_INET, 0, ipv4);
    if (v4 < 0) throw std::runtime_error("cannot listen on " + ipv4);
    m_listeners.push_back(v4);
    m_port = BoundPort(v4);
    const int v6 = Listen(AF_INET6, m_port);
    if (v6 >= 0) m_listeners.push_back(v6);
    // The sockets already listen here. Without `start`, clients can connect and wait in the
    // backlog, but get no answer until Start is called.
    if (start) Start();
}

void KeyServiceServer::Start() {
    // A second call finds the thread joinable and does nothing. The thread keeps `this`, so the
    // server must stay at its address while it runs.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { AcceptUntil(m_listeners, m_stop, [this](int fd) { Serve(fd); }); });
}

KeyServiceServer::~KeyServiceServer() {
    // The order matters: the thread uses the listeners and the TLS context, so it must be stopped
    // and joined before they are released.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    for (int fd : m_listeners) close(fd);
    SSL_CTX_free(m_tls);
}

std::string KeyServiceServer::url(const std::string& host, bool slash) const {
    // An IPv6 host needs brackets to set its colons apart from the port's: "::1" becomes "[::1]".
    const std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return std::string(m_tls ? "https" : "http") + "://" + h + ":" + std::to_string(m_port) + (slash ? "/" : "");
}

void KeyServiceServer::Script(const KeyServiceReply& reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replies are used first in, first out, one per complete request; once they run out, the
    // protocol answers again.
    m_script.push_back(reply);
}

std::vector<KeyServiceRequest> KeyServiceServer::seen() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen;
}

KeyServiceRequest KeyServiceServer::last() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seen.empty() ? KeyServiceRequest() : m_seen.back();
}

void KeyServiceServer::Serve(int fd) {
    KitConnection c(fd, m_tls);
    if (!c.Handshake(m_stop)) return;
    // The request: headers, then Content-Length bytes of body.
    std::string in;
    size_t headerEnd = std::string::npos, length = 0;
    // Keeps its progress in the captured variables, so the headers are parsed once and later calls
    // compare sizes. With headerEnd 120 and a length of 30, it holds from 154 bytes on. A missing
    // Content-Length counts as 0.
    auto complete = [&](const std::string& got) {
        if (headerEnd == std::string::npos && (headerEnd = got.find("\r\n\r\n")) != std::string::npos) {
            std::string lower = got.substr(0, headerEnd);
            for (char& ch : lower) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
            const size_t cl = lower.find("\r\ncontent-length:");
            if (cl != std::string::npos) length = std::strtoul(lower.c_str() + cl + 17, nullptr, 10);
        }
        return headerEnd != std::string::npos && got.size() >= headerEnd + 4 + length;
    };
    // The second test drops a request cut short by the stop flag or the time limit; it is neither
    // recorded nor counted.
    if (!c.ReceiveUntil(in, m_stop, complete) || !complete(in)) return;

    KeyServiceRequest request;
    request.requestLine = in.substr(0, in.find("\r\n"));
    // Keeps the line break after the last header, so the search for the end of Content-Type
    // succeeds even when it comes last.
    const std::string head = in.substr(0, headerEnd + 2);
    const size_t ct = head.find("\r\nContent-Type:");
    if (ct != std::string::npos) {
        const size_t from = head.find_first_not_of(' ', ct + 15);
        request.contentType = head.substr(from, head.find("\r\n", from) - from);
    }
    request.body = in.substr(headerEnd + 4, length);
    Answer(c, request);
}

void KeyServiceServer::Answer(KitConnection& c, KeyServiceRequest& request) {
    KeyServiceReply reply;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_script.empty()) {
            // Taken out under the lock, then used without it, so a slow reply does not block the
            // test's calls to Script or seen.
            reply = m_script.front();
            m_script.pop_front();
            scripted = true;
        }
    }
    if (!scripted) {
        // Protocol mode.
        std::string& why = request.problem;
        rapidjson::Document doc;
        // The checks run from the outside in, and the first to fail sets `why`. That is a
        // reference to request.problem, so the same reason reaches both the record and the reply.
        doc.Parse(request.body.c_str());
        if (doc.HasParseError()) {
            why = "request is not JSON";
        } else if (Members(doc, {{"Method", true}, {"Timestamp", true}, {"Data", true}}, why)) {
            request.method = doc["Method"].GetString();
            request.timestamp = doc["Timestamp"].GetString();
            // Selects the direction: encrypt wraps a 32-byte key and IV given as "data", decrypt
            // opens "encData". The same flag later drives the cipher.
            const bool wrap = request.method == "internal/encrypt";
            if (!wrap && request.method != "internal/decrypt") {
                why = "unknown method";
            } else if (!Digits(request.timestamp)) {
                why = "timestamp is not decimal";
            } else if (!KitUnseal(request.timestamp, doc["Data"].GetString(), request.inner)) {
                why = "data does not open under the timestamp's key";
            } else {
                rapidjson::Document inner;
                inner.Parse(request.inner.c_str());
                const char* dataName = wrap ? "data" : "encData";
                if (inner.HasParseError()) {
                    why = "inner text is not JSON";
                } else if (Members(inner, {{dataName, true}, {"index", false}}, why)) {
                    request.index = inner["index"].GetInt();
                    const std::string secret = IndexSecret(request.index);
                    if (!KitUnbase64(inner[dataName].GetString(), request.given)) {
                        why = "inner data is not Base64";
                    } else if (wrap && request.given.size() != 32) {
                        why = "key and IV are not 32 bytes";
                    } else if (!KitSm4Cbc(wrap, secret.substr(0, 16), secret.substr(16, 16), request.given,
                                          request.answered)) {
                        why = "wrapped key does not open under the index key";
                    }
                }
            }
        }
        // The answer is sealed under the server's fixed timestamp, not the request's, so a client
        // must derive the key from the Timestamp in the reply. A refusal carries the reason as its
        // message and "-" as data.
        reply.body = why.empty() ? KitAnswer(0, "success", KitSeal(kAnswerTimestamp, request.answered), kAnswerTimestamp)
                                 : KitAnswer(kProtocolError, why, "-", kAnswerTimestamp);
    }
    {
        // Recorded before anything is sent, so a client that has its answer also finds its request
        // in seen(). The counter rises after the record, so a test waiting on the count finds the
        // entry too.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(request);
    }
    ++m_requests;

    auto wait = [this](int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (!m_stop && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    if (reply.close) return;
    if (reply.stall) {
        const auto until = Clock::now() + kStallLimit;
        char buf[256];
        // Reads and discards instead of sleeping, so that the peer giving up is noticed at once.
        while (!m_stop && Clock::now() < until) {
            const int n = c.Receive(buf, sizeof buf);
            if (n == 0 || n == -2) return;
        }
        return;
    }
    wait(reply.delayMs);
    // A nonzero oversize replaces the body with that many 'x' characters. Content-Length below is
    // taken from the result and so matches what is sent.
    const std::string body = reply.oversize ? std::string(reply.oversize, 'x') : reply.body;
    const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Kit\r\nContent-Type: " + reply.contentType +
                             "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!c.Send(head.data(), head.size())) return;
    if (reply.trickleMs <= 0) {
        c.Send(body.data(), body.size());
        return;
    }
    // The head has gone out whole; the body follows in pieces of 16 bytes with a pause after each.
    // A body of 40 bytes goes as 16, 16 and 8.
    for (size_t k = 0; k < body.size() && !m_stop; k += 16) {
        if (!c.Send(body.data() + k, std::min<size_t>(16, body.size() - k))) return;
        wait(reply.trickleMs);
    }
}

// ---- recording listener

RecordingListener::RecordingListener(const std::string& ipv4, bool start) : m_address(ipv4) {
    m_fd = Listen(AF_INET, 0, ipv4);
    if (m_fd < 0) throw std::runtime_error("cannot listen on " + ipv4);
    m_port = BoundPort(m_fd);
    if (start) Start();
}

RecordingListener::~RecordingListener() {
    m_stop = true;
    // Joined before the close, since the thread still polls this descriptor.
    if (m_thread.joinable()) m_thread.join();
    close(m_fd);
}

void RecordingListener::Start() {
    if (!m_thread.joinable())
        m_thread = std::thread([this] { AcceptUntil({m_fd}, m_stop, [this](int fd) { Record(fd); }); });
}

std::string RecordingListener::url() const { return "http://" + m_address + ":" + std::to_string(m_port); }

std::string RecordingListener::received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

void RecordingListener::Record(int fd) {
    // A threshold for stopping, not an exact cap: it is tested between reads, so the last read can
    // carry the text past it.
    constexpr size_t kKeep = 64 * 1024;
    // Counted before reading, so a client that connects and sends nothing still shows up.
    ++m_connections;
    // Declared before the lock below, so it is destroyed after it: the bytes are stored and the
    // mutex is free by the time the peer sees the close.
    KitConnection c(fd, nullptr);
    // What arrives until the request's head is complete, the peer stops or the bound runs out.
    std::string in;
    // The result is ignored on purpose, as a partial head from a peer that broke off is kept too.
    c.ReceiveUntil(in, m_stop, [](const std::string& got) {
        return got.size() >= kKeep || got.find("\r\n\r\n") != std::string::npos;
    });
    std::lock_guard<std::mutex> lock(m_mutex);
    // Text from successive connections is joined without a separator.
    m_received += in;
    // The connection closes after recording: a client that sees the close finds its bytes here.
}

}  // namespace zrtest
