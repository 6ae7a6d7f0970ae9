// A private temporary folder for tests, removed with its content at destruction.
#pragma once

#include <set>
#include <string>

namespace zrtest {

// Writes `bytes` to the file `path`, replacing what it held; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

class TempDir {
public:
    // Made with mkdtemp under $TMPDIR (else /tmp); throws std::runtime_error on failure.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing "/".
    const std::string& path() const { return m_path; }
    // The folder joined with `name` (which may hold sub-folders).
    std::string path(const std::string& name) const { return m_path + "/" + name; }
    std::wstring wpath(const std::string& name) const;

    // Writes `bytes` to path(name), making missing folders; answers the full path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The content of path(name); empty when it cannot be read.
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The names of the entries directly in the folder.
    std::set<std::string> names() const;

private:
    std::string m_path;
};

}  // namespace zrtest
