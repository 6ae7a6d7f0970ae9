// Builds zip archives in memory for tests (stored or deflated entries).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zrtest {

class ZipBuilder {
public:
    enum class Method { Stored, Deflated };

    explicit ZipBuilder(Method method = Method::Stored) : m_method(method) {}

    // Adds an entry (the builder's method unless one is given). Names ending in "/" are folders.
    ZipBuilder& add(const std::string& name, const std::string& bytes);
    ZipBuilder& add(const std::string& name, const std::string& bytes, Method method);

    // The archive's bytes; throws std::runtime_error when libzip fails.
    std::string build() const;
    // Writes the archive to `path`; false when the file cannot be written.
    bool writeFile(const std::string& path) const;

private:
    struct Item {
        std::string name;
        std::string bytes;
        Method method;
    };
    Method m_method;
    std::vector<Item> m_items;
};

}  // namespace zrtest
