#include "TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "zrbase/CCA_String.h"

namespace zrtest {

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zrtest.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    m_path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::wstring TempDir::wpath(const std::string& name) const {
    return CCA_StringConverter::utf8_to_unicode(path(name).c_str()).str();
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string full = path(name);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    if (!WriteFileBytes(full, bytes)) throw std::runtime_error("cannot write " + full);
    return full;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream f(path(name), std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool TempDir::exists(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::exists(path(name), ec);
}

std::set<std::string> TempDir::names() const {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, ec))
        out.insert(entry.path().filename().string());
    return out;
}

}  // namespace zrtest
