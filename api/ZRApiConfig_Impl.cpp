#include "api/ZRApiConfig_Impl.h"

#include <cstring>
#include <mutex>
#include <new>

namespace {

// Segments of a key path; empty segments are dropped.
std::vector<std::string> SplitPath(const char* keyPath) {
    std::vector<std::string> segments;
    if (!keyPath) return segments;
    const char* p = keyPath;
    while (*p) {
        const char* end = std::strchr(p, '/');
        if (!end) end = p + std::strlen(p);
        if (end > p) segments.emplace_back(p, static_cast<size_t>(end - p));
        p = *end ? end + 1 : end;
    }
    return segments;
}

}  // namespace

const ZRJson* ZRApiConfig_Impl::Find(const char* keyPath) const {
    std::vector<std::string> segments = SplitPath(keyPath);
    if (segments.empty() || !m_root) return nullptr;
    const ZRJson* node = m_root.get();
    for (const std::string& segment : segments) {
        node = node->IsObject() ? node->Member(segment.c_str()) : nullptr;
        if (!node) return nullptr;
    }
    return node;
}

ZRJson* ZRApiConfig_Impl::Holder(const char* keyPath, std::string* name) {
    std::vector<std::string> segments = SplitPath(keyPath);
    if (segments.empty()) return nullptr;
    // Check the existing part of the chain before writing anything.
    const ZRJson* probe = m_root.get();
    for (size_t i = 0; probe && i + 1 < segments.size(); ++i) {
        probe = probe->Member(segments[i].c_str());
        if (probe && !probe->IsObject()) return nullptr;
    }
    if (!m_root) m_root = ZRJsonFactory::CreateObject();
    if (!m_root) return nullptr;
    ZRJson* node = m_root.get();
    for (size_t i = 0; node && i + 1 < segments.size(); ++i) node = node->ObjectMember(segments[i].c_str());
    if (node) *name = std::move(segments.back());
    return node;
}

int ZRApiConfig_Impl::GetInt(const char* keyPath) {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const ZRJson* v = Find(keyPath);
    return v && (v->GetType() == ZRJsonType_Int || v->GetType() == ZRJsonType_UInt) ? v->AsInt() : 0;
}

unsigned ZRApiConfig_Impl::GetUInt(const char* keyPath) {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const ZRJson* v = Find(keyPath);
    return v && v->GetType() == ZRJsonType_UInt ? v->AsUInt() : 0u;
}

float ZRApiConfig_Impl::GetFloat(const char* keyPath) {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const ZRJson* v = Find(keyPath);
    return v && (v->GetType() == ZRJsonType_Float || v->GetType() == ZRJsonType_Double) ? v->AsFloat() : 0.0f;
}

double ZRApiConfig_Impl::GetDouble(const char* keyPath) {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const ZRJson* v = Find(keyPath);
    return v && v->GetType() == ZRJsonType_Double ? v->AsDouble() : 0.0;
}

CCA_String ZRApiConfig_Impl::GetString(const char* keyPath) {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const ZRJson* v = Find(keyPath);
    return v && v->IsString() ? CCA_String(v->AsString()) : CCA_String();
}

bool ZRApiConfig_Impl::GetBool(const char* keyPath) {
    std::shared_lock<std::shared_mutex> lock(m_mutex);
    const ZRJson* v = Find(keyPath);
    return v && v->IsBool() ? v->AsBool() : false;
}

template <class Write>
bool ZRApiConfig_Impl::Store(const char* keyPath, Write write) {
    std::unique_lock<std::shared_mutex> lock(m_mutex);
    try {
        std::string name;
        ZRJson* holder = Holder(keyPath, &name);
        if (!holder) return false;
        write(*holder->SetNull(name.c_str()));
        return true;
    } catch (const std::bad_alloc&) {
        return false;  // out of memory: nothing more is written
    }
}

bool ZRApiConfig_Impl::SetInt(const char* keyPath, int value) {
    return Store(keyPath, [value](ZRJson& node) { node.SetIntValue(value); });
}

bool ZRApiConfig_Impl::SetUInt(const char* keyPath, unsigned value) {
    return Store(keyPath, [value](ZRJson& node) { node.SetUIntValue(value); });
}

bool ZRApiConfig_Impl::SetFloat(const char* keyPath, float value) {
    return Store(keyPath, [value](ZRJson& node) { node.SetFloatValue(value); });
}

bool ZRApiConfig_Impl::SetDouble(const char* keyPath, double value) {
    return Store(keyPath, [value](ZRJson& node) { node.SetDoubleValue(value); });
}

bool ZRApiConfig_Impl::SetString(const char* keyPath, const char* value) {
    return Store(keyPath, [value](ZRJson& node) { node.SetStringValue(value ? value : ""); });
}

bool ZRApiConfig_Impl::SetBool(const char* keyPath, bool value) {
    return Store(keyPath, [value](ZRJson& node) { node.SetBoolValue(value); });
}
