#include "zrbase/CA_ReplacingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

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

}  // namespace

bool ReplacingFile::Create(const wchar_t* target) {
    Discard();
    m_inPlace = false;
    m_wide.Empty();
    m_target = CCA_StringConverter::unicode_to_utf8(target).str();
    if (m_target.empty()) return false;
    struct stat st;
    if (lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(m_target.c_str(), nullptr)) {
            m_target = real;
            free(real);
        }
    }
    if (stat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        m_inPlace = true;
        m_wide = target;
        return true;
    }
    const size_t slash = m_target.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
    if (name.empty()) return false;
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    const std::string stem = name.substr(0, name.size() - ext.size());
    std::string pattern = dir + "." + stem + ".XXXXXX" + ext;
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkostemps(buf.data(), static_cast<int>(ext.size()), O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    m_temp.assign(buf.data());
    m_wide = CCA_StringConverter::utf8_to_unicode(m_temp.c_str());
    return true;
}

bool ReplacingFile::Commit() {
    if (m_inPlace) return true;
    if (m_temp.empty()) return false;
    struct stat st;
    const mode_t mode = stat(m_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~ProcessUmask());
    chmod(m_temp.c_str(), mode);
    if (rename(m_temp.c_str(), m_target.c_str()) != 0) return false;
    m_temp.clear();
    return true;
}

void ReplacingFile::Discard() {
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_temp.clear();
}
