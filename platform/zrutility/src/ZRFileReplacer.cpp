#include "zrutility/ZRFileReplacer.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Links followed before the target counts as a loop (as the kernel does).
constexpr int kMaxLinks = 40;
// Extensions up to this length are kept on the fresh file's name.
constexpr size_t kMaxKeptExtension = 16;

// The file creation mask of the process, read without changing it.
mode_t ProcessUmask() {
    mode_t mask = 022;
    if (FILE* f = fopen("/proc/self/status", "re")) {
        char line[256];
        while (fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        fclose(f);
    }
    return mask;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

// Follows symbolic links from `path` to the file they name (which need not exist).
int ResolveLinks(std::string& path) {
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode)) return 0;
        if (hops == kMaxLinks) return ELOOP;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) return errno;
        const std::string link(buf.data(), static_cast<size_t>(n));
        path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + link;
    }
}

int Fail() { return errno ? errno : EIO; }

}  // namespace

ZRFileReplacer::~ZRFileReplacer() { Discard(); }

int ZRFileReplacer::Begin(const char* target) {
    Discard();
    m_write.Empty();
    m_existed = false;
    if (!target || !*target) return EINVAL;
    std::string path(target);
    if (path.back() == '/') return EISDIR;
    if (const int rc = ResolveLinks(path)) return rc;
    m_target = CCA_String(path);

    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return EISDIR;
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Fail();
        if ((st.st_mode & 0222) == 0) return EACCES;  // read-only for everyone, a privileged caller too
        if (!S_ISREG(st.st_mode)) {
            m_write = m_target;
            return 0;
        }
        m_existed = true;
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail();
    }

    const std::string folder = FolderOf(path);
    const std::string name = path.substr(folder.size());
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    if (ext.size() > kMaxKeptExtension) ext.clear();
    std::string pattern = folder + ".zrXXXXXX" + ext;
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkostemps(buf.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0 && errno == EACCES && m_existed) {
        // A writable file in a folder that takes no new file: written where it is.
        m_write = m_target;
        return 0;
    }
    if (fd < 0) return Fail();
    close(fd);
    m_temp = CCA_String(buf.data());
    m_write = m_temp;
    return 0;
}

int ZRFileReplacer::Commit() {
    if (m_write.IsEmpty()) return EINVAL;
    if (m_temp.IsEmpty()) return 0;  // written in place
    const int fd = open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int rc = Fail();
        Discard();
        return rc;
    }
    int rc = 0;
    if (m_existed) {
        // The owner first: changing it clears set-id bits that the mode then restores.
        if (fchown(fd, m_uid, m_gid) != 0) (void)fchown(fd, static_cast<uid_t>(-1), m_gid);
        if (fchmod(fd, m_mode) != 0) rc = Fail();
    } else if (fchmod(fd, 0666 & ~ProcessUmask()) != 0) {
        rc = Fail();
    }
    if (rc == 0 && fsync(fd) != 0) rc = Fail();
    if (close(fd) != 0 && rc == 0) rc = Fail();
    if (rc == 0 && rename(m_temp.c_str(), m_target.c_str()) != 0) rc = Fail();
    if (rc != 0) {
        Discard();
        return rc;
    }
    m_temp.Empty();
    return 0;
}

void ZRFileReplacer::Discard() {
    if (!m_temp.IsEmpty()) unlink(m_temp.c_str());
    m_temp.Empty();
}
