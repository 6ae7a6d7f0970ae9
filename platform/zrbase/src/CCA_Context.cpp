#include "zrbase/CCA_Context.h"

#include <mutex>
#include <new>

namespace {
std::mutex g_mutex;
CCA_Context* g_context = nullptr;
}  // namespace

CCA_Context* CCA_Context::Create(bool* created) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (created) *created = false;
    if (!g_context) {
        g_context = new (std::nothrow) CCA_Context();
        if (created) *created = g_context != nullptr;
    }
    return g_context;
}

CCA_Context* CCA_Context::Get() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_context;
}

void CCA_Context::Destroy() {
    std::lock_guard<std::mutex> lock(g_mutex);
    delete g_context;
    g_context = nullptr;
}
