// What every fuzz target uses: the ZR_FUZZ_TARGET line and shared helpers.
//
// A target file defines, in an anonymous namespace,
//   int Run(const uint8_t* data, size_t size);  // one input; answers 0
//   std::vector<std::string> Seeds();           // small inputs to start from
// and ends with ZR_FUZZ_TARGET(<name>, Run, Seeds), <name> as in fuzz/CMakeLists.txt.
// Built as a fuzzer (ZR_FUZZ_LIBFUZZER), Run becomes libFuzzer's entry; built into
// the tests, the target is registered by name for the seed maker and the test that
// runs the kept inputs of tests/data/regress/<name>/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ICA_StreamReader;
namespace zrtest {
class OfdWriter;
}

namespace zrfuzz {

typedef int (*RunFn)(const uint8_t* data, size_t size);
typedef std::vector<std::string> (*SeedsFn)();

struct Target {
    std::string name;
    RunFn run;
    SeedsFn seeds;
};

bool Register(const char* name, RunFn run, SeedsFn seeds);
const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& name);

// Stops the process with a report, as a sanitizer does, so that the fuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const char* file, int line);

// A reader over its own copy of the bytes.
std::unique_ptr<ICA_StreamReader> MemoryReader(const uint8_t* data, size_t size);

// Opens the bytes as an OFD package through the public DOM interface (the stand-in
// OFD core component), reads every document, page and text line, and saves a copy
// to memory, which must hold the same bytes.
void WalkOfdPackage(const uint8_t* data, size_t size);

// Small packages made by the test kit's writer, whole and damaged: the writers, and
// their archives (stored and deflated in turn).
std::vector<zrtest::OfdWriter> OfdSeedWriters();
std::vector<std::string> OfdSeeds();

}  // namespace zrfuzz

#define ZR_FUZZ_CHECK(cond)                                            \
    do {                                                               \
        if (!(cond)) ::zrfuzz::Fail(#cond, __FILE__, __LINE__);        \
    } while (0)

#ifdef ZR_FUZZ_LIBFUZZER
#define ZR_FUZZ_TARGET(name, run, seeds)                                                          \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return run(data, size); } \
    [[maybe_unused]] static const ::zrfuzz::SeedsFn zrFuzzSeeds_##name = seeds
#else
#define ZR_FUZZ_TARGET(name, run, seeds) \
    [[maybe_unused]] static const bool zrFuzzRegistered_##name = ::zrfuzz::Register(#name, run, seeds)
#endif
