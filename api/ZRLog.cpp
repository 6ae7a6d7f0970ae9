#include "api/ZRLog.h"

#include <atomic>

namespace {
std::atomic<ILogger*> g_logger{nullptr};
}

namespace zr {
ILogger* ProcessLogger() { return g_logger.load(std::memory_order_acquire); }
void SetProcessLogger(ILogger* logger) { g_logger.store(logger, std::memory_order_release); }
}  // namespace zr
