// The process-wide logger of the library (set by every ZRApi_Create).
#pragma once

#include "zrofdapi/ILogger.h"

namespace zr {
ILogger* ProcessLogger();
void SetProcessLogger(ILogger* logger);
}  // namespace zr

// Each macro does nothing while no logger is set. Outside text is passed as an
// argument of "%s", never as the format.
#define ZRLOG_ERROR(...) do { if (ILogger* zrl_ = ::zr::ProcessLogger()) zrl_->Error(__VA_ARGS__); } while (0)
#define ZRLOG_WARN(...) do { if (ILogger* zrl_ = ::zr::ProcessLogger()) zrl_->Warning(__VA_ARGS__); } while (0)
#define ZRLOG_INFO(...) do { if (ILogger* zrl_ = ::zr::ProcessLogger()) zrl_->Info(__VA_ARGS__); } while (0)
#define ZRLOG_TRACE(...) do { if (ILogger* zrl_ = ::zr::ProcessLogger()) zrl_->Trace(__VA_ARGS__); } while (0)
