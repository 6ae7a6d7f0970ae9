// Settings of the file-encryption handle and how they are read from the environment.
#pragma once

#include <cstdint>

#include "api/ZRInternal.h"
#include "protection/DQTServiceClient.h"
#include "zrbase/CCA_String.h"

enum DQTSettingsCode : int {
    DQT_E_KEY_INDEX = 1033,
    DQT_E_NO_URL = 2002,
};

struct ZR_INTERNAL_API DQTHandlePrivate {
    CCA_String url;
    int32_t keyIndex = 0;
    int32_t connectMs = kDefaultServiceTimeoutMs;
    int32_t readMs = kDefaultServiceTimeoutMs;
    bool allowHttp = false;  // DQT_ALLOW_HTTP: plain http to hosts other than the loopback names
};

// The variable's value; empty when unset or when it takes 4096 bytes or more.
ZR_INTERNAL_API CCA_String GetEnvString(const char* name);
// DQT_ENABLE is exactly "true".
ZR_INTERNAL_API bool IsDQTEnabled();
// Reads the service settings into `settings`: 0, 2002 (no URL) or 1033 (no key index above 0).
ZR_INTERNAL_API int LoadSettings(DQTHandlePrivate& settings);
