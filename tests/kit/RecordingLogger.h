// A logger for tests: records every line with its level.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "zrofdapi/ILogger.h"

namespace zrtest {

enum class Level { Error, Warning, Info, Trace };

struct LogLine {
    Level level;
    std::string text;
};

class RecordingLogger : public ILogger {
public:
    explicit RecordingLogger(bool keepTrace = true) : m_keepTrace(keepTrace) {}
    virtual ~RecordingLogger() = default;

    void Error(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Warning(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Info(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void Trace(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(Level level) const;
    bool Has(Level level, const std::string& text) const;
    bool HasText(const std::string& text) const;
    int Count(Level level, const std::string& text) const;
    // Index of the first line with this text at or after `from`, -1 when none.
    int IndexOf(const std::string& text, int from = 0) const;
    void Clear();

private:
    void Add(Level level, const char* format, va_list args);

    bool m_keepTrace;
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

}  // namespace zrtest
