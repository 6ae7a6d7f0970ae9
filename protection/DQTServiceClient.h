// Client of the remote key service: wraps and unwraps the per-file SM4 key and IV.
//
// A request is a JSON POST to <base URL>/v1/ecc whose payload is SM4-CBC encrypted
// under a transport key that follows from the request's clear timestamp (SM3 of
// it). Anyone who sees a request can therefore read the file key in it: the
// client speaks https to any host, and plain http only to 127.0.0.1, ::1 or
// localhost unless the caller sets `allowHttp` (an http-only service on another
// host then works, and every such request exposes the key and IV it carries on
// the network; each is logged once at warning level). Every other URL and scheme
// gives 1 (CURLE_UNSUPPORTED_PROTOCOL) with nothing sent. TLS peers are verified;
// redirects are not followed. Plain http and requests to the loopback names never
// go through a proxy; https to another host may use the environment's proxy (a
// tunnel: TLS stays end to end).
#pragma once

#include <cstddef>
#include <string>

#include "api/ZRInternal.h"
#include "protection/DQTSecret.h"
#include "zrbase/CCA_String.h"

enum DQTServiceCode : int {
    DQT_E_SHORT_DIGEST = 1029,   // transport digest shorter than 32 bytes
    DQT_E_SHORT_FILE_KEY = 1030, // key or IV to wrap shorter than 16 bytes
    DQT_E_SHORT_UNWRAP = 1031,   // unwrapped result shorter than 32 bytes
    DQT_E_BAD_ANSWER = 2002,     // answer not JSON, or a member missing or empty
};

// Answers longer than this are refused by the write callback (transfer result 23).
constexpr size_t kMaxServiceAnswer = 1u << 20;
// Time-outs at or below 0 count as this many milliseconds.
constexpr int kDefaultServiceTimeoutMs = 2000;

// Wraps the first 16 bytes of `key` and of `iv` under the service key `keyIndex`.
ZR_INTERNAL_API int WrapFileKey(const CCA_String& baseUrl, bool allowHttp, int connectMs, int readMs, int keyIndex,
                                const SecretBytes& key, const SecretBytes& iv, std::string& wrapped);
// Gives a 16-byte key and a 16-byte IV back from a wrapped key.
ZR_INTERNAL_API int UnwrapFileKey(const CCA_String& baseUrl, bool allowHttp, int connectMs, int readMs,
                                  int keyIndex, const std::string& wrapped, SecretBytes& key, SecretBytes& iv);

// POSTs `body` as JSON; the libcurl result of the transfer (0 success). Only a
// timed-out transfer is retried: three attempts, each followed by a 1000 ms pause
// when it timed out. On failure `error` reads "<libcurl text> [<start>-<end>]".
ZR_INTERNAL_API int HttpPostJson(const CCA_String& url, bool allowHttp, const std::string& body, int connectMs,
                                 int readMs, std::string& answer, std::string& error);
// libcurl write callback: appends to the std::string at `userdata`; refuses
// (answers 0) what would take the answer beyond kMaxServiceAnswer.
ZR_INTERNAL_API size_t CurlWriteToString(char* data, size_t size, size_t count, void* userdata);

// True when the client would send to `url`; `plainRemote` tells whether that is
// plain http to a host other than the loopback names.
ZR_INTERNAL_API bool IsServiceUrlAllowed(const char* url, bool allowHttp, bool* plainRemote = nullptr);

// 0, or 2002 when the answer is not a JSON object or "Message", "Data" or
// "Timestamp" is missing or empty. "Code" counts when it is a 32-bit integer, else 0.
ZR_INTERNAL_API int ParseServiceResponse(const std::string& answer, int& code, std::string& message,
                                         std::string& data, std::string& timestamp);
ZR_INTERNAL_API std::string BuildEncryptRequest(const std::string& data, const std::string& timestamp);
ZR_INTERNAL_API std::string BuildDecryptRequest(const std::string& data, const std::string& timestamp);

// Empty for an empty base; one "/" between base and path.
ZR_INTERNAL_API CCA_String JoinUrl(const CCA_String& base, const char* path);
// Local time "%Y%m%d%H%M%S" and the milliseconds "%03d": 17 characters.
ZR_INTERNAL_API std::string CurrentTimeText();

// The pause between timed-out attempts; tests install one that records instead
// of waiting. Null restores the real sleep.
typedef void (*DQTSleepFn)(int ms);
ZR_INTERNAL_API void DQTSetSleep(DQTSleepFn fn);
