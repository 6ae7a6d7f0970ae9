#include "RecordingLogger.h"

#include <cstdarg>
#include <cstdio>

namespace zrtest {

#define ZRTEST_FORWARD(level)            \
    va_list ap;                          \
    va_start(ap, format);                \
    Add(level, format, ap);              \
    va_end(ap)

void RecordingLogger::Error(const char* format, ...) { ZRTEST_FORWARD(Level::Error); }
void RecordingLogger::Warning(const char* format, ...) { ZRTEST_FORWARD(Level::Warning); }
void RecordingLogger::Info(const char* format, ...) { ZRTEST_FORWARD(Level::Info); }
void RecordingLogger::Trace(const char* format, ...) {
    if (!m_keepTrace) return;
    ZRTEST_FORWARD(Level::Trace);
}

void RecordingLogger::Add(Level level, const char* format, va_list args) {
    char buf[16384];
    std::vsnprintf(buf, sizeof buf, format ? format : "", args);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back({level, buf});
}

std::vector<LogLine> RecordingLogger::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::vector<std::string> RecordingLogger::Texts(Level level) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& l : m_lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool RecordingLogger::Has(Level level, const std::string& text) const { return Count(level, text) > 0; }

bool RecordingLogger::HasText(const std::string& text) const { return IndexOf(text) >= 0; }

int RecordingLogger::Count(Level level, const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const auto& l : m_lines)
        if (l.level == level && l.text == text) ++n;
    return n;
}

int RecordingLogger::IndexOf(const std::string& text, int from) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t k = from < 0 ? 0 : static_cast<size_t>(from); k < m_lines.size(); ++k)
        if (m_lines[k].text == text) return static_cast<int>(k);
    return -1;
}

void RecordingLogger::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

}  // namespace zrtest
