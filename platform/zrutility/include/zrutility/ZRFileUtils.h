// File path checks, extensions and file facts of the utility library.
#pragma once

#include <cstdint>
#include <string>

#include "zrbase/CCA_String.h"
#include "zrutility/ZRUtilityExport.h"

// Bits of CheckFilePath.
enum ZRFilePathCheck : int {
    // Non-empty, within PATH_MAX and NAME_MAX (bytes of the file system); wide paths
    // must also hold valid characters. The encoding of a narrow path is not judged:
    // callers that need UTF-8 convert it and refuse it themselves.
    ZRFilePath_WellFormed = 1,
    ZRFilePath_IsFile = 2,      // names an existing regular file (after symbolic links)
};

// The bits of `mask` that hold for `path` (mask 3 answers 3 for an existing file).
// A null path answers 0.
ZRUTILITY_API int CheckFilePath(const char* path, int mask);
ZRUTILITY_API int CheckFilePath(const wchar_t* path, int mask);

// The current directory (UTF-8), empty when it cannot be read.
ZRUTILITY_API CCA_String GetCurrentDir();

// `path` (UTF-8, "\\" counts as "/") as an absolute path: a relative one, the empty
// one included, is taken from the current directory. Empty when the path is
// relative and the current directory cannot be read (never resolved against "/").
ZRUTILITY_API CCA_String MakeAbsolutePath(const char* path);

// The whole content of the regular file at `path` (UTF-8) appended to `out`;
// false when it is not a regular file or cannot be read.
ZRUTILITY_API bool ReadFileContent(const char* path, std::string* out);

// The extension with its dot: from the last "." after the last "/" or "\\"
// ("a/b.tar.gz" -> ".gz", "a.b/c" -> ""); "" when there is none or for null.
ZRUTILITY_API CCA_String GetFileExt(const char* path);
ZRUTILITY_API CCA_WString GetFileExt(const wchar_t* path);

// Facts about one path (UTF-8), taken once at construction.
class ZRUTILITY_API ZRFileInfo {
public:
    explicit ZRFileInfo(const char* path);

    bool Exists() const { return m_exists; }
    bool IsFile() const { return m_isFile; }
    bool IsDirectory() const { return m_isDir; }
    // Size in bytes of a regular file, -1 otherwise.
    int64_t GetSize() const { return m_size; }
    // Last modification, seconds since 1970 UTC; 0 when the path does not exist.
    int64_t GetModifiedTime() const { return m_mtime; }

    const CCA_String& GetPath() const { return m_path; }
    // The part after the last "/" or "\\", that part without its extension, the
    // extension (GetFileExt) and the part before the last separator ("" when none).
    CCA_String GetFileName() const;
    CCA_String GetBaseName() const;
    CCA_String GetExt() const { return GetFileExt(m_path.c_str()); }
    CCA_String GetDirectory() const;

private:
    int LastSeparator() const;

    CCA_String m_path;
    bool m_exists = false;
    bool m_isFile = false;
    bool m_isDir = false;
    int64_t m_size = -1;
    int64_t m_mtime = 0;
};
