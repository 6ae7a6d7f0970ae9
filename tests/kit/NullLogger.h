// A logger that drops every line (benchmarks measure the library, not the logger).
#pragma once

#include "zrofdapi/ILogger.h"

namespace zrtest {

class NullLogger : public ILogger {
public:
    void Error(const char*, ...) override {}
    void Warning(const char*, ...) override {}
    void Info(const char*, ...) override {}
    void Trace(const char*, ...) override {}
};

}  // namespace zrtest
