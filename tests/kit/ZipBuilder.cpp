#include "ZipBuilder.h"

#include <zip.h>

#include <stdexcept>

#include "TempDir.h"

namespace zrtest {

ZipBuilder& ZipBuilder::add(const std::string& name, const std::string& bytes) {
    return add(name, bytes, m_method);
}

ZipBuilder& ZipBuilder::add(const std::string& name, const std::string& bytes, Method method) {
    m_items.push_back(Item{name, bytes, method});
    return *this;
}

std::string ZipBuilder::build() const {
    // libzip writes nothing for an archive without entries: the end record alone.
    if (m_items.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!out) throw std::runtime_error("zip_source_buffer_create failed");
    zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!za) {
        zip_source_free(out);
        throw std::runtime_error("zip_open_from_source failed");
    }
    zip_source_keep(out);  // read it back after zip_close
    for (const Item& it : m_items) {
        zip_int64_t idx;
        if (!it.name.empty() && it.name.back() == '/') {
            idx = zip_dir_add(za, it.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* s = zip_source_buffer(za, it.bytes.data(), it.bytes.size(), 0);
            idx = s ? zip_file_add(za, it.name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
            if (idx < 0 && s) zip_source_free(s);
            if (idx >= 0)
                zip_set_file_compression(za, static_cast<zip_uint64_t>(idx),
                                         it.method == Method::Deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        if (idx < 0) {
            zip_discard(za);
            zip_source_free(out);
            throw std::runtime_error("zip: cannot add " + it.name);
        }
    }
    if (zip_close(za) != 0) {
        zip_discard(za);
        zip_source_free(out);
        throw std::runtime_error("zip_close failed");
    }
    std::string bytes;
    zip_stat_t st;
    if (zip_source_stat(out, &st) == 0 && st.size > 0 && zip_source_open(out) == 0) {
        bytes.resize(st.size);
        zip_int64_t n = zip_source_read(out, bytes.data(), st.size);
        zip_source_close(out);
        if (n != static_cast<zip_int64_t>(st.size)) bytes.clear();
    }
    zip_source_free(out);
    if (bytes.empty()) throw std::runtime_error("zip: no bytes produced");
    return bytes;
}

bool ZipBuilder::writeFile(const std::string& path) const { return WriteFileBytes(path, build()); }

}  // namespace zrtest
