// The host's logger: four printf-style levels, in this slot order.
#pragma once

class ILogger {
public:
    virtual void Error(const char* format, ...) = 0;
    virtual void Warning(const char* format, ...) = 0;
    virtual void Info(const char* format, ...) = 0;
    virtual void Trace(const char* format, ...) = 0;

protected:
    ~ILogger() = default;
};
