// The configuration store shared by the library, its plugins and the host: typed
// values in one JSON object tree, addressed by key paths such as "A/B/c" (segments
// split at "/", empty segments dropped, so "/A//B/" is "A/B").
//
// Safe for concurrent use: any number of threads may call the getters and setters
// of one store at once. Reads share a reader-writer lock and writes hold it alone,
// so each call sees every earlier write whole or not at all; GetString answers a
// copy.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"

class ZR_API IZRApiConfig {
public:
    virtual ~IZRApiConfig() = default;

    // Getters never fail: an absent path or a value of a type not accepted gives the default.
    virtual int GetInt(const char* keyPath) = 0;               // int or unsigned int
    virtual unsigned GetUInt(const char* keyPath) = 0;         // unsigned int only
    virtual float GetFloat(const char* keyPath) = 0;           // float or double
    virtual double GetDouble(const char* keyPath) = 0;         // double only
    virtual CCA_String GetString(const char* keyPath) = 0;     // string only
    virtual bool GetBool(const char* keyPath) = 0;             // bool only

    // Setters create missing intermediate objects and replace a value of another type.
    // False (nothing written) for a path without segments, when an intermediate
    // member exists and is not an object, or when memory runs out.
    virtual bool SetInt(const char* keyPath, int value) = 0;
    virtual bool SetUInt(const char* keyPath, unsigned value) = 0;
    virtual bool SetFloat(const char* keyPath, float value) = 0;
    virtual bool SetDouble(const char* keyPath, double value) = 0;
    virtual bool SetString(const char* keyPath, const char* value) = 0;  // null stores ""
    virtual bool SetBool(const char* keyPath, bool value) = 0;
};
