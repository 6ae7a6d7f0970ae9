#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRTextConv.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// A path the platform can take: not empty, below PATH_MAX bytes, no component
// beyond NAME_MAX bytes.
bool WellFormedBytes(const std::string& p) {
    if (p.empty() || p.size() >= PATH_MAX) return false;
    size_t part = 0;
    for (char c : p) {
        part = c == '/' ? 0 : part + 1;
        if (part > NAME_MAX) return false;
    }
    return true;
}

int Check(const std::string& utf8, bool valid, int mask) {
    int result = 0;
    if ((mask & ZRFilePath_WellFormed) && valid && WellFormedBytes(utf8)) result |= ZRFilePath_WellFormed;
    if ((mask & ZRFilePath_IsFile) && !utf8.empty()) {
        struct stat st;
        if (::stat(utf8.c_str(), &st) == 0 && S_ISREG(st.st_mode)) result |= ZRFilePath_IsFile;
    }
    return result;
}

template <class S, class C>
S ExtOf(const C* path, C dot, C slash, C backslash) {
    if (!path) return S();
    const C* lastDot = nullptr;
    for (const C* p = path; *p; ++p) {
        if (*p == slash || *p == backslash) lastDot = nullptr;
        else if (*p == dot) lastDot = p;
    }
    return lastDot ? S(lastDot) : S();
}

}  // namespace

int CheckFilePath(const char* path, int mask) {
    if (!path) return 0;
    return Check(path, true, mask);
}

int CheckFilePath(const wchar_t* path, int mask) {
    if (!path) return 0;
    CCA_String utf8 = CCA_StringConverter::unicode_to_utf8(path);
    const bool valid = *path == L'\0' || !utf8.IsEmpty();
    return Check(utf8.str(), valid, mask);
}

CCA_String GetCurrentDir() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? CCA_String(buf) : CCA_String();
}

CCA_String MakeAbsolutePath(const char* path) {
    CCA_String p(path);
    p.Replace('\\', '/');
    if (!p.IsEmpty() && p[0] == '/') return p;
    const CCA_String cwd = GetCurrentDir();
    if (cwd.IsEmpty()) return CCA_String();
    return p.IsEmpty() ? cwd : cwd + "/" + p;
}

CCA_String GetFileExt(const char* path) { return ExtOf<CCA_String, char>(path, '.', '/', '\\'); }

CCA_WString GetFileExt(const wchar_t* path) { return ExtOf<CCA_WString, wchar_t>(path, L'.', L'/', L'\\'); }

ZRFileInfo::ZRFileInfo(const char* path) : m_path(path) {
    struct stat st;
    if (m_path.IsEmpty() || ::stat(m_path.c_str(), &st) != 0) return;
    m_exists = true;
    m_isFile = S_ISREG(st.st_mode);
    m_isDir = S_ISDIR(st.st_mode);
    m_size = m_isFile ? static_cast<int64_t>(st.st_size) : -1;
    m_mtime = static_cast<int64_t>(st.st_mtime);
}

int ZRFileInfo::LastSeparator() const {
    int slash = m_path.ReverseFind('/');
    int back = m_path.ReverseFind('\\');
    return slash > back ? slash : back;
}

CCA_String ZRFileInfo::GetFileName() const { return m_path.Mid(LastSeparator() + 1); }

CCA_String ZRFileInfo::GetBaseName() const {
    CCA_String name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CCA_String ZRFileInfo::GetDirectory() const {
    int sep = LastSeparator();
    return sep < 0 ? CCA_String() : m_path.Left(sep == 0 ? 1 : sep);
}

bool ReadFileContent(const char* path, std::string* out) {
    if (!path || !out || !ZRFileInfo(path).IsFile()) return false;
    FILE* f = std::fopen(Utf82Local(path).c_str(), "rb");
    if (!f) return false;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
