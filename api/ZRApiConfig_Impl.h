// The configuration store of the root object: one tree under a reader-writer lock.
#pragma once

#include "api/ZRInternal.h"

#include <shared_mutex>
#include <string>
#include <vector>

#include "zrofdapi/IZRApiConfig.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class ZR_INTERNAL_API ZRApiConfig_Impl : public IZRApiConfig {
public:
    ZRApiConfig_Impl() = default;
    ~ZRApiConfig_Impl() override = default;
    ZRApiConfig_Impl(const ZRApiConfig_Impl&) = delete;
    ZRApiConfig_Impl& operator=(const ZRApiConfig_Impl&) = delete;

    int GetInt(const char* keyPath) override;
    unsigned GetUInt(const char* keyPath) override;
    float GetFloat(const char* keyPath) override;
    double GetDouble(const char* keyPath) override;
    CCA_String GetString(const char* keyPath) override;
    bool GetBool(const char* keyPath) override;

    bool SetInt(const char* keyPath, int value) override;
    bool SetUInt(const char* keyPath, unsigned value) override;
    bool SetFloat(const char* keyPath, float value) override;
    bool SetDouble(const char* keyPath, double value) override;
    bool SetString(const char* keyPath, const char* value) override;
    bool SetBool(const char* keyPath, bool value) override;

private:
    // The value at the path, null when absent.
    const ZRJson* Find(const char* keyPath) const;
    // The object that holds the last segment (created on demand) and that segment's
    // name; null when the path has no segment or an intermediate is not an object.
    ZRJson* Holder(const char* keyPath, std::string* name);
    // Calls `write` on the node at the path (created on demand, its old value
    // dropped); false where Holder gives null.
    template <class Write>
    bool Store(const char* keyPath, Write write);

    ZRSharedPtr<ZRJson> m_root;  // empty until the first write
    // Getters share it, setters hold it alone.
    mutable std::shared_mutex m_mutex;
};
