#include "zrbase/CA_ReplacingFile.h"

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

int LastError() { return errno ? errno : EIO; }

}  // namespace

bool ReplacingFile::Fail(int code) {
    Discard();
    m_write.Empty();
    m_wide.Empty();
    errno = code;
    return false;
}

bool ReplacingFile::Create(const wchar_t* target) {
    const CCA_String utf8 = CCA_StringConverter::unicode_to_utf8(target);
    return Create(utf8.c_str());
}

bool ReplacingFile::Create(const char* target) {
    Discard();
    m_write.Empty();
    m_wide.Empty();
    m_existed = false;
    if (!target || !*target) return Fail(EINVAL);
    std::string path(target);
    if (path.back() == '/') return Fail(EISDIR);
    if (const int rc = ResolveLinks(path)) return Fail(rc);
    m_target = CCA_String(path);

    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Fail(LastError());
        if ((st.st_mode & 0222) == 0) return Fail(EACCES);  // read-only for everyone, a privileged caller too
        if (!S_ISREG(st.st_mode)) return WriteInPlace();
        m_existed = true;
        m_mode = st.st_mode & 07777;
        m_uid = st.st_uid;
        m_gid = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail(LastError());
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
    // A writable file in a folder that takes no new file is written where it is.
    if (fd < 0 && errno == EACCES && m_existed) return WriteInPlace();
    if (fd < 0) return Fail(LastError());
    close(fd);
    m_temp = CCA_String(buf.data());
    m_write = m_temp;
    m_wide = CCA_StringConverter::utf8_to_unicode(m_write.c_str());
    return true;
}

bool ReplacingFile::WriteInPlace() {
    m_write = m_target;
    m_wide = CCA_StringConverter::utf8_to_unicode(m_write.c_str());
    return true;
}

bool ReplacingFile::Commit() {
    if (m_write.IsEmpty()) return Fail(EINVAL);
    if (m_temp.IsEmpty()) return true;  // written in place
    const int fd = open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(LastError());
    int rc = 0;
    if (m_existed) {
        // The owner first: changing it clears set-id bits that the mode then restores.
        if (fchown(fd, m_uid, m_gid) != 0) (void)fchown(fd, static_cast<uid_t>(-1), m_gid);
        if (fchmod(fd, m_mode) != 0) rc = LastError();
    } else if (fchmod(fd, 0666 & ~ProcessUmask()) != 0) {
        rc = LastError();
    }
    if (rc == 0 && fsync(fd) != 0) rc = LastError();
    if (close(fd) != 0 && rc == 0) rc = LastError();
    if (rc == 0 && rename(m_temp.c_str(), m_target.c_str()) != 0) rc = LastError();
    if (rc != 0) return Fail(rc);
    m_temp.Empty();
    return true;
}

void ReplacingFile::Discard() {
    const int saved = errno;
    if (!m_temp.IsEmpty()) unlink(m_temp.c_str());
    m_temp.Empty();
    errno = saved;
}
