// Switches the process to a locale whose decimal separator is a comma for the
// lifetime of the object, so that tests can show that numbers ignore the host's
// LC_NUMERIC. An installed locale is used when there is one; else one is made
// with localedef in a temporary folder. Available() is false when neither works.
#pragma once

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

#include "TempDir.h"

namespace zrtest {

class CommaLocale {
public:
    CommaLocale() {
        m_old = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
            if (Switch(name)) return;
        m_dir.reset(new TempDir());
        const std::string made = m_dir->path("de_DE.UTF-8");
        const std::string cmd = "localedef -i de_DE -f UTF-8 '" + made + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        setenv("LOCPATH", m_dir->path().c_str(), 1);
        Switch("de_DE.UTF-8");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_old.c_str());
        if (m_dir) unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Available() const { return m_on; }

private:
    bool Switch(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        if (*std::localeconv()->decimal_point == ',') return m_on = true;
        std::setlocale(LC_ALL, m_old.c_str());
        return false;
    }

    std::string m_old;
    std::unique_ptr<TempDir> m_dir;
    bool m_on = false;
};

}  // namespace zrtest
