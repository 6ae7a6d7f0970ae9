#include "zrutility/ZRProcessMemory.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

namespace {

// /proc/self/statm stays open and is read again in place (pread at offset 0):
// opening it costs many times the reading. A forked child drops the parent's
// file (it names the parent's process) and opens its own at its first reading.
std::atomic<int> g_statmFd{-1};

void DropStatmInChild() {
    const int fd = g_statmFd.exchange(-1);
    if (fd >= 0) ::close(fd);
}

int StatmFd() {
    int fd = g_statmFd.load(std::memory_order_acquire);
    if (fd >= 0) return fd;
    static const int registered = pthread_atfork(nullptr, nullptr, &DropStatmInChild);
    (void)registered;
    const int opened = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (opened < 0) return -1;
    if (g_statmFd.compare_exchange_strong(fd, opened, std::memory_order_acq_rel)) return opened;
    ::close(opened);  // another thread was first
    return fd;
}

bool ReadStatm(uint64_t* bytes) {
    *bytes = 0;
    static const long page = sysconf(_SC_PAGESIZE);
    const int fd = StatmFd();
    if (fd < 0 || page <= 0) return false;
    char buf[128];
    ssize_t n;
    do {
        n = ::pread(fd, buf, sizeof(buf), 0);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    // "size resident shared ..." in pages; the second field is the resident set.
    const char* end = buf + n;
    uint64_t total = 0, resident = 0;
    auto first = std::from_chars(buf, end, total);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return false;
    auto second = std::from_chars(first.ptr + 1, end, resident);
    if (second.ec != std::errc()) return false;
    *bytes = resident * static_cast<uint64_t>(page);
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
