// A key service for tests on 127.0.0.1 (or another loopback address) and ::1 (one
// port, chosen by the system), served by one thread. Every wait is bounded.
//
// Protocol mode (the default): decrypts each request with OpenSSL itself, checks
// its method, members and their order, wraps or unwraps under its own key of the
// request's index and answers under the transport key of kAnswerTimestamp, which
// is never a request's. Scripted mode: replies queued with Script() are used in
// order, one per request, before protocol mode takes over again.
#pragma once

#include <openssl/types.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zrtest {

// ---- the service's crypto, straight on OpenSSL

std::string KitSm3(const std::string& data);
// False on a cipher failure (a bad padding among them).
bool KitSm4Cbc(bool encrypt, const std::string& key, const std::string& iv, const std::string& in, std::string& out,
               bool padding = true);
std::string KitBase64(const std::string& bytes);
bool KitUnbase64(const std::string& text, std::string& bytes);
// Base64 of `plain` under the transport key and IV of `timestamp`.
std::string KitSeal(const std::string& timestamp, const std::string& plain);
bool KitUnseal(const std::string& timestamp, const std::string& sealed, std::string& plain);
// An answer body with the four members.
std::string KitAnswer(int code, const std::string& message, const std::string& data, const std::string& timestamp);
std::string KitHex(const std::string& bytes);
// `n` bytes of a fixed pattern that runs through every byte value.
std::string KitContent(size_t n);
std::string KitUnhex(const std::string& hex);

class KitConnection;

struct KeyServiceReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    int delayMs = 0;        // pause before answering
    int trickleMs = 0;      // pause between 16-byte pieces of the answer
    bool stall = false;     // reads the request and never answers
    bool close = false;     // closes the connection without an answer
    size_t oversize = 0;    // a body of this many bytes instead of `body`
};

struct KeyServiceRequest {
    std::string requestLine;  // "POST /v1/ecc HTTP/1.1"
    std::string contentType;
    std::string body;
    // Protocol mode.
    std::string problem;  // empty when the request followed the protocol
    std::string method;
    std::string timestamp;
    std::string inner;    // the decrypted inner JSON text
    int index = 0;
    std::string given;    // wrap: the 32 bytes key and IV; unwrap: the wrapped key
    std::string answered; // the result bytes before transport encryption
};

class KeyServiceServer {
public:
    static const char* const kAnswerTimestamp;
    // Code of a protocol answer to a request that broke the protocol.
    static const int kProtocolError = 9999;

    // Listens at once, on `ipv4` (a loopback address) and ::1; serves from construction
    // on, or from Start() when `start` is false (connections wait in the queue until then).
    explicit KeyServiceServer(bool tls = false, bool start = true, const std::string& ipv4 = "127.0.0.1");
    ~KeyServiceServer();
    KeyServiceServer(const KeyServiceServer&) = delete;
    KeyServiceServer& operator=(const KeyServiceServer&) = delete;

    void Start();
    int port() const { return m_port; }
    // "http://host:port/" ("https" with TLS); `host` "::1" is put in brackets.
    std::string url(const std::string& host = "127.0.0.1", bool slash = true) const;
    void Script(const KeyServiceReply& reply);
    int requests() const { return m_requests.load(); }
    std::vector<KeyServiceRequest> seen() const;
    KeyServiceRequest last() const;
    // What protocol mode answers for a wrap of `keyIv` under `index`.
    static std::string Wrapped(int index, const std::string& keyIv);

private:
    void Serve(int fd);
    void Answer(KitConnection& c, KeyServiceRequest& request);

    std::vector<int> m_listeners;
    int m_port = 0;
    SSL_CTX* m_tls = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    mutable std::mutex m_mutex;
    std::deque<KeyServiceReply> m_script;
    std::vector<KeyServiceRequest> m_seen;
    std::thread m_thread;
};

// A listener on a loopback address that answers nothing and records what arrives
// (a proxy that must see no request): it reads each connection up to the end of a
// request's head, within bounds, and closes it. Served by one thread.
class RecordingListener {
public:
    // Listens at once on `ipv4`, a loopback address; serves as KeyServiceServer does.
    explicit RecordingListener(const std::string& ipv4 = "127.0.0.2", bool start = true);
    ~RecordingListener();
    RecordingListener(const RecordingListener&) = delete;
    RecordingListener& operator=(const RecordingListener&) = delete;

    void Start();
    // "http://address:port", as a proxy setting names it.
    std::string url() const;
    int connections() const { return m_connections.load(); }
    // The bytes of every connection so far.
    std::string received() const;

private:
    void Record(int fd);

    std::string m_address;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::string m_received;
    std::thread m_thread;
};

}  // namespace zrtest
