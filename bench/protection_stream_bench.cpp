// DQT encrypted streams beside OpenSSL's own SM4-CBC over the same bytes:
// sequential 1 MiB reads of a 64 MiB file, random 4 KiB reads over a 1 MiB file,
// and the writer in 64 KiB blocks. Compare bytes_per_second of each pair.
#include <openssl/evp.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "KeyServiceServer.h"
#include "TempDir.h"
#include "protection/CCA_EncryptFileStream.h"

namespace {

constexpr int kMiB = 1 << 20;

zrtest::KeyServiceServer& Server() {
    static zrtest::KeyServiceServer server;
    return server;
}
zrtest::TempDir& Dir() {
    static zrtest::TempDir dir;
    return dir;
}

// An encrypted file of `size` bytes, written once.
std::wstring EncryptedFile(int size) {
    const std::string name = "plain" + std::to_string(size) + ".dqt";
    const std::wstring path = Dir().wpath(name);
    if (!Dir().exists(name)) {
        CCA_EncryptFileStreamWriter w;
        w.Open(path.c_str(), Server().url().c_str(), false, 2000, 2000, 1);
        std::vector<uint8_t> block(kMiB, 0x5a);
        for (int done = 0; done < size; done += kMiB) w.WriteBlock(block.data(), std::min(kMiB, size - done));
        w.Finish();
    }
    return path;
}

std::unique_ptr<CCA_EncryptFileStreamReader> OpenReader(int size) {
    auto r = std::make_unique<CCA_EncryptFileStreamReader>();
    if (r->Open(EncryptedFile(size).c_str(), Server().url().c_str(), false, 2000, 2000, 1) != 0) return nullptr;
    return r;
}

struct Evp {
    Evp(bool encrypt) : ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free), enc(encrypt) {
        EVP_CipherInit_ex(ctx.get(), EVP_get_cipherbyname("sm4-cbc"), nullptr, key, iv, enc ? 1 : 0);
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    }
    void Restart() { EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, nullptr, iv, enc ? 1 : 0); }
    void Run(uint8_t* buf, int n) {
        int out = 0;
        EVP_CipherUpdate(ctx.get(), buf, &out, buf, n);
    }
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx;
    bool enc;
    uint8_t key[16] = {1}, iv[16] = {2};
};

void BM_ReaderSequential1MiB(benchmark::State& state) {
    auto r = OpenReader(64 * kMiB);
    if (!r) return state.SkipWithError("open failed");
    std::vector<uint8_t> buf(kMiB);
    for (auto _ : state) {
        r->SetPosition(0);
        for (int k = 0; k < 64; ++k)
            if (!r->ReadBlock(buf.data(), kMiB)) return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * 64LL * kMiB);
}
BENCHMARK(BM_ReaderSequential1MiB)->Unit(benchmark::kMillisecond);

void BM_EvpDecryptSequential1MiB(benchmark::State& state) {
    Evp evp(false);
    std::vector<uint8_t> buf(kMiB, 0x33);
    for (auto _ : state) {
        evp.Restart();
        for (int k = 0; k < 64; ++k) evp.Run(buf.data(), kMiB);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * 64LL * kMiB);
}
BENCHMARK(BM_EvpDecryptSequential1MiB)->Unit(benchmark::kMillisecond);

void BM_ReaderRandom4KiB(benchmark::State& state) {
    auto r = OpenReader(kMiB);
    if (!r) return state.SkipWithError("open failed");
    std::vector<uint8_t> buf(4096);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(0, kMiB - 4096);
    for (auto _ : state) {
        r->SetPosition(pos(rng));
        if (!r->ReadBlock(buf.data(), 4096)) return state.SkipWithError("read failed");
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096LL);
}
BENCHMARK(BM_ReaderRandom4KiB);

void BM_EvpDecrypt4KiB(benchmark::State& state) {
    Evp evp(false);
    std::vector<uint8_t> buf(4096, 0x33);
    for (auto _ : state) {
        evp.Restart();
        evp.Run(buf.data(), 4096);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096LL);
}
BENCHMARK(BM_EvpDecrypt4KiB);

// 64 MiB per file; the service call of Open and the Finish are outside the timing.
void BM_Writer64KiB(benchmark::State& state) {
    std::vector<uint8_t> block(64 * 1024, 0x77);
    const std::wstring path = Dir().wpath("written.dqt");
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<CCA_EncryptFileStreamWriter>();
        if (w->Open(path.c_str(), Server().url().c_str(), false, 2000, 2000, 1) != 0)
            return state.SkipWithError("open failed");
        state.ResumeTiming();
        for (int k = 0; k < 1024; ++k)
            if (!w->WriteBlock(block.data(), static_cast<int>(block.size()))) return state.SkipWithError("write failed");
        state.PauseTiming();
        w->Finish();
        w.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 64LL * kMiB);
}
BENCHMARK(BM_Writer64KiB)->Unit(benchmark::kMillisecond);

void BM_EvpEncrypt64KiB(benchmark::State& state) {
    Evp evp(true);
    std::vector<uint8_t> block(64 * 1024, 0x77);
    for (auto _ : state) {
        evp.Restart();
        for (int k = 0; k < 1024; ++k) evp.Run(block.data(), static_cast<int>(block.size()));
        benchmark::DoNotOptimize(block.data());
    }
    state.SetBytesProcessed(state.iterations() * 64LL * kMiB);
}
BENCHMARK(BM_EvpEncrypt64KiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
