#include "zrbase/CCA_Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr int64_t kMaxOffset = std::numeric_limits<int64_t>::max();

// True when `size` bytes starting at `pos` stay inside [0, limit].
bool FitsIn(int64_t pos, int64_t size, int64_t limit) {
    return pos >= 0 && size >= 0 && pos <= limit && size <= limit - pos;
}

void CloseFd(int fd) {
    if (fd >= 0) ::close(fd);
}

// Opens a regular file; -1 for anything else. The open does not wait (a FIFO
// without a peer would block it) and never takes a terminal as controlling one.
int OpenPath(const wchar_t* path, int flags, mode_t mode) {
    if (!path || !*path) return -1;
    CCA_String utf8 = CCA_StringConverter::unicode_to_utf8(path);
    if (utf8.IsEmpty()) return -1;
    int fd;
    do {
        fd = ::open(utf8.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    const int fl = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
        CloseFd(fd);
        return -1;
    }
    return fd;
}

// Position keeping shared by the streams: any position from 0 to the size.
template <class Stream>
class Positioned : public Stream {
public:
    int64_t GetPosition() override { return m_pos; }
    bool SetPosition(int64_t pos) override {
        if (pos < 0 || pos > this->GetSize()) return false;
        m_pos = pos;
        return true;
    }

protected:
    int64_t m_pos = 0;
};

// ---------------------------------------------------------------- file reader

class FileStreamReader final : public Positioned<ICA_StreamReader> {
public:
    FileStreamReader(int fd, CCA_WString path) : m_fd(fd), m_path(std::move(path)) {}
    ~FileStreamReader() override { CloseFd(m_fd); }

    int64_t GetSize() override {
        struct stat st;
        return ::fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
    }
    bool ReadBlock(void* buffer, int size) override {
        if (size < 0 || (size > 0 && !buffer)) return false;
        if (!FitsIn(m_pos, size, kMaxOffset)) return false;
        auto* out = static_cast<uint8_t*>(buffer);
        int64_t done = 0;
        while (done < size) {
            ssize_t n = ::pread(m_fd, out + done, static_cast<size_t>(size - done), m_pos + done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += n;
        }
        m_pos += size;
        return true;
    }
    ICA_StreamReader* Clone() override {
        int fd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        auto* r = new (std::nothrow) FileStreamReader(fd, m_path);
        if (!r) {
            CloseFd(fd);
            return nullptr;
        }
        r->m_pos = m_pos;
        return r;
    }
    CCA_WString GetFilePath() override { return m_path; }
    bool GetFileStamp(CCA_FileStamp& stamp) override {
        struct stat st;
        if (::fstat(m_fd, &st) != 0) return false;
        stamp.size = static_cast<int64_t>(st.st_size);
        stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        return true;
    }

private:
    int m_fd;
    CCA_WString m_path;
};

// ---------------------------------------------------------------- file writer

// Writes go straight to the file, so every failure is reported by the call that
// caused it and nothing is left to lose at destruction.
class FileStreamWriter final : public Positioned<ICA_StreamWriter> {
public:
    FileStreamWriter(int fd, CCA_WString path) : m_fd(fd), m_path(std::move(path)) {}
    ~FileStreamWriter() override { CloseFd(m_fd); }

    int64_t GetSize() override { return m_size; }
    bool WriteBlock(const void* data, int size) override {
        return size >= 0 && Write(data, size) == size;
    }
    int Write(const void* data, int size) override {
        if (size <= 0 || !data || !FitsIn(m_pos, size, kMaxOffset)) return 0;
        const auto* in = static_cast<const uint8_t*>(data);
        int done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(m_fd, in + done, static_cast<size_t>(size - done), m_pos);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<int>(n);
            m_pos += n;
        }
        m_size = std::max(m_size, m_pos);
        return done;
    }
    bool Flush() override { return m_fd >= 0; }
    CCA_WString GetFilePath() override { return m_path; }

private:
    int m_fd;
    int64_t m_size = 0;
    CCA_WString m_path;
};

// ---------------------------------------------------------------- memory reader

// Bytes shared by a memory reader and its clones.
struct SharedBytes {
    SharedBytes(const uint8_t* d, size_t n, bool o) : data(d), size(n), owns(o) {}
    ~SharedBytes() {
        if (owns) CA_FreeMemory(const_cast<uint8_t*>(data));
    }
    SharedBytes(const SharedBytes&) = delete;
    SharedBytes& operator=(const SharedBytes&) = delete;
    const uint8_t* data;
    size_t size;
    bool owns;
};

class MemoryStreamReader final : public Positioned<ICA_StreamReader> {
public:
    explicit MemoryStreamReader(std::shared_ptr<SharedBytes> bytes) : m_bytes(std::move(bytes)) {}

    int64_t GetSize() override { return static_cast<int64_t>(m_bytes->size); }
    bool ReadBlock(void* buffer, int size) override {
        if (size < 0 || (size > 0 && !buffer)) return false;
        if (!FitsIn(m_pos, size, GetSize())) return false;
        if (size > 0) std::memcpy(buffer, m_bytes->data + m_pos, static_cast<size_t>(size));
        m_pos += size;
        return true;
    }
    const uint8_t* GetBuffer() override { return m_bytes->data; }
    ICA_StreamReader* Clone() override {
        auto* r = new (std::nothrow) MemoryStreamReader(m_bytes);
        if (r) r->m_pos = m_pos;
        return r;
    }

private:
    std::shared_ptr<SharedBytes> m_bytes;
};

// ---------------------------------------------------------------- memory writer

class MemoryStreamWriter final : public Positioned<ICA_StreamWriter> {
public:
    MemoryStreamWriter() = default;
    ~MemoryStreamWriter() override { CA_FreeMemory(m_data); }

    // Makes room for at least `need` bytes; false when memory runs out.
    bool Reserve(int64_t need) {
        if (need <= m_cap) return true;
        if (need < 0 || static_cast<uint64_t>(need) > std::numeric_limits<size_t>::max()) return false;
        int64_t cap = std::max<int64_t>(need, 4096);
        if (m_cap <= kMaxOffset / 2) cap = std::max(cap, m_cap * 2);
        void* p = CA_ReallocMemory(m_data, static_cast<size_t>(cap));
        if (!p && cap > need) {
            cap = need;
            p = CA_ReallocMemory(m_data, static_cast<size_t>(cap));
        }
        if (!p) return false;
        m_data = static_cast<uint8_t*>(p);
        m_cap = cap;
        return true;
    }

    int64_t GetSize() override { return m_size; }
    bool WriteBlock(const void* data, int size) override {
        if (size < 0 || (size > 0 && !data)) return false;
        if (size == 0) return true;
        if (!FitsIn(m_pos, size, kMaxOffset) || !Reserve(m_pos + size)) return false;
        std::memcpy(m_data + m_pos, data, static_cast<size_t>(size));
        m_pos += size;
        m_size = std::max(m_size, m_pos);
        return true;
    }
    bool Flush() override { return true; }
    const uint8_t* GetBuffer() override { return m_data; }
    ICA_StreamWriter* Clone() override {
        auto* w = new (std::nothrow) MemoryStreamWriter();
        if (!w) return nullptr;
        if (!w->Reserve(m_size)) {
            delete w;
            return nullptr;
        }
        if (m_size > 0) std::memcpy(w->m_data, m_data, static_cast<size_t>(m_size));
        w->m_size = m_size;
        w->m_pos = m_pos;
        return w;
    }
    uint8_t* Detach() override {
        uint8_t* out = m_data ? m_data : static_cast<uint8_t*>(CA_AllocMemory(0));
        m_data = nullptr;
        m_cap = m_size = m_pos = 0;
        return out;
    }

private:
    uint8_t* m_data = nullptr;
    int64_t m_cap = 0;
    int64_t m_size = 0;
};

}  // namespace

ICA_StreamReader* CreateFileStreamReader(const wchar_t* path) {
    int fd = OpenPath(path, O_RDONLY, 0);
    if (fd < 0) return nullptr;
    auto* r = new (std::nothrow) FileStreamReader(fd, CCA_WString(path));
    if (!r) CloseFd(fd);
    return r;
}

ICA_StreamWriter* CreateFileStreamWriter(const wchar_t* path) {
    int fd = OpenPath(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return nullptr;
    auto* w = new (std::nothrow) FileStreamWriter(fd, CCA_WString(path));
    if (!w) CloseFd(fd);
    return w;
}

ICA_StreamReader* CreateMemoryStreamReader(const uint8_t* buffer, size_t size, bool owns) {
    std::shared_ptr<SharedBytes> bytes;
    if ((buffer || size == 0) && size <= static_cast<uint64_t>(kMaxOffset)) {
        auto* raw = new (std::nothrow) SharedBytes(buffer, size, owns);
        if (raw) {
            bytes.reset(raw);  // from here the bytes are freed by the holder
        }
    }
    if (!bytes) {
        if (owns) CA_FreeMemory(const_cast<uint8_t*>(buffer));
        return nullptr;
    }
    return new (std::nothrow) MemoryStreamReader(std::move(bytes));
}

ICA_StreamWriter* CreateMemoryStreamWriter(int64_t initialCapacity) {
    auto* w = new (std::nothrow) MemoryStreamWriter();
    if (w && initialCapacity > 0 && !w->Reserve(initialCapacity)) {
        delete w;
        return nullptr;
    }
    return w;
}
