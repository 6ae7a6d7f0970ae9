// Key-service round trips: WrapFileKey against a bare libcurl POST of the same
// body to the same kit server. Each reports the median time of one call (p50_us).
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "KeyServiceServer.h"
#include "protection/DQTServiceClient.h"

namespace {

using Clock = std::chrono::steady_clock;

zrtest::KeyServiceServer& Server() {
    static zrtest::KeyServiceServer server;
    return server;
}

const SecretBytes kKey(16, 0x11), kIv(16, 0x22);

void ReportMedian(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::nth_element(us.begin(), us.begin() + us.size() / 2, us.end());
    state.counters["p50_us"] = us[us.size() / 2];
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_WrapFileKey(benchmark::State& state) {
    const std::string url = Server().url();
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string wrapped;
        if (WrapFileKey(url.c_str(), false, 2000, 2000, 1, kKey, kIv, wrapped) != 0) state.SkipWithError("wrap failed");
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(wrapped);
    }
    ReportMedian(state, us);
}
BENCHMARK(BM_WrapFileKey)->UseRealTime();

void BM_BareCurlPost(benchmark::State& state) {
    std::string wrapped;
    WrapFileKey(Server().url().c_str(), false, 2000, 2000, 1, kKey, kIv, wrapped);
    const std::string body = Server().last().body;
    const std::string url = Server().url() + "v1/ecc";
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CURL* h = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Discard);
        if (curl_easy_perform(h) != CURLE_OK) state.SkipWithError("post failed");
        curl_slist_free_all(headers);
        curl_easy_cleanup(h);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    ReportMedian(state, us);
}
BENCHMARK(BM_BareCurlPost)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
