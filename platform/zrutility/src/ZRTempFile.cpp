#include "zrutility/ZRTempFile.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

// Removes the folder and everything in it; symbolic links are removed, not followed.
void RemoveTree(const std::string& dir) {
    if (!dir.empty()) ::nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string MakePrivateDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp");
    if (tmpl.back() != '/') tmpl += '/';
    tmpl += "zrtmp.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

}  // namespace

TempFile::TempFile() = default;

TempFile::~TempFile() {
    RemoveFile();
    RemoveTree(m_dir.str());
}

void TempFile::setFileExt(const char* ext) {
    m_ext.Empty();
    if (!ext || !*ext) return;
    std::string e(ext);
    // The extension names a file type; a folder part would leave the private folder.
    if (e.find('/') != std::string::npos || e.find('\\') != std::string::npos) return;
    if (e[0] != '.') e.insert(e.begin(), '.');
    m_ext = CCA_String(e);
}

void TempFile::RemoveFile() {
    if (!m_path.IsEmpty()) ::unlink(m_path.c_str());
    m_path.Empty();
}

CCA_String TempFile::generateFilePath() {
    RemoveFile();
    if (m_dir.IsEmpty()) m_dir = CCA_String(MakePrivateDir());
    if (m_dir.IsEmpty()) return CCA_String();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string p = m_dir.str() + "/tmp" + std::to_string(++m_counter) + m_ext.str();
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            m_path = CCA_String(p);
            return m_path;
        }
        if (errno != EEXIST) break;
    }
    return CCA_String();
}
