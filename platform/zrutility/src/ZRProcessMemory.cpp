#include "zrutility/ZRProcessMemory.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

bool ReadStatm(uint64_t* bytes) {
    *bytes = 0;
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[128];
    ssize_t n;
    do {
        n = ::read(fd, buf, sizeof(buf) - 1);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return false;
    buf[n] = '\0';
    unsigned long long total = 0, resident = 0;
    long page = sysconf(_SC_PAGESIZE);
    if (std::sscanf(buf, "%llu %llu", &total, &resident) != 2 || page <= 0) return false;
    *bytes = static_cast<uint64_t>(resident) * static_cast<uint64_t>(page);
    return true;
}

void TrimMalloc() { malloc_trim(0); }

std::atomic<ZRWorkingSetReader> g_reader{&ReadStatm};
std::atomic<ZRWorkingSetTrimmer> g_trimmer{&TrimMalloc};

}  // namespace

bool ZRGetProcessWorkingSet(uint64_t* bytes) {
    uint64_t dummy;
    uint64_t* out = bytes ? bytes : &dummy;
    *out = 0;
    if (g_reader.load()(out)) return true;
    *out = 0;
    return false;
}

void ZRTrimProcessWorkingSet() { g_trimmer.load()(); }

void ZRSetProcessMemoryHooks(ZRWorkingSetReader reader, ZRWorkingSetTrimmer trimmer) {
    g_reader.store(reader ? reader : &ReadStatm);
    g_trimmer.store(trimmer ? trimmer : &TrimMalloc);
}
