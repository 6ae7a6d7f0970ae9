// The JSON conventions every value record follows, in one place: reading through
// JsonIn, writing through JsonOut, enumerations through their name tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/ZRInternal.h"
#include "zrbase/CCA_Containers.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Object.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

namespace zr {

struct EnumName {
    int32_t value;
    const char* name;
};

// An enumeration's names with the value and name that stand in for anything
// outside the table.
struct ZR_INTERNAL_API EnumTable {
    const EnumName* rows;
    size_t count;
    int32_t fallbackValue;
    const char* fallbackName;

    // Exact, case-sensitive comparison in table order.
    int32_t FromName(const CCA_String& name) const;
    const char* ToName(int32_t value) const;
};

template <size_t N>
constexpr EnumTable MakeEnumTable(const EnumName (&rows)[N], int32_t fallbackValue, const char* fallbackName) {
    return EnumTable{rows, N, fallbackValue, fallbackName};
}

// A record's view of the value given to FromJson. False (and nothing to read)
// unless the value is an object, so FromJson of anything else changes nothing.
// The getters give their default for an absent key or a value of another type.
class ZR_INTERNAL_API JsonIn {
public:
    explicit JsonIn(const ZRSharedPtr<const ZRJson>& json);
    explicit operator bool() const { return m_obj != nullptr; }

    CCA_String String(const char* key) const;
    // UTF-8 text as a wide string (invalid UTF-8 reads as empty).
    CCA_WString WString(const char* key) const;
    int32_t Int(const char* key, int32_t def = 0) const;
    uint32_t UInt(const char* key, uint32_t def = 0) const;
    float Float(const char* key, float def = 0.0f) const;
    double Double(const char* key, double def = 0.0) const;
    bool Bool(const char* key, bool def = false) const;
    // A missing name reads as the empty name, so as the table's fallback.
    int32_t Enum(const char* key, const EnumTable& table) const;

    // The member when it is an object (sharing the tree's ownership), else null.
    ZRSharedPtr<const ZRJson> Object(const char* key) const;
    // Reads a nested record only when its key holds an object.
    void Record(const char* key, G_Object& record) const {
        ZRSharedPtr<const ZRJson> child = Object(key);
        if (child) record.FromJson(child);
    }
    // Calls f(element) for each element of the array under `key`, in order, each
    // as a pointer sharing the tree's ownership; nothing when it is not an array.
    template <class F>
    void EachElement(const char* key, F f) const {
        const ZRJson* array = m_obj->GetArray(key);
        if (!array) return;
        for (int i = 0; i < array->Size(); ++i) f(ZRSharedPtr<const ZRJson>(m_json, array->At(i)));
    }
    // Calls f(name, text) for each member of the object under `key`; a value that
    // is not a string reads as empty.
    template <class F>
    void EachMember(const char* key, F f) const {
        const ZRJson* object = m_obj->GetObject(key);
        if (!object) return;
        for (int i = 0; i < object->MemberCount(); ++i)
            f(CCA_String(object->MemberName(i)), StringOf(object->MemberValue(i)));
    }

    const ZRJson* Node() const { return m_obj; }
    static CCA_String StringOf(const ZRJson* value);

private:
    ZRSharedPtr<const ZRJson> m_json;
    const ZRJson* m_obj;
};

// Builds a record's JSON form: a new object parsed from "{}", members in the
// order they are written.
class ZR_INTERNAL_API JsonOut {
public:
    JsonOut();

    JsonOut& String(const char* key, const CCA_String& value);
    // Written as UTF-8; a unit that is no character becomes U+FFFD.
    JsonOut& WString(const char* key, const CCA_WString& value);
    JsonOut& Int(const char* key, int32_t value);
    JsonOut& UInt(const char* key, uint32_t value);
    JsonOut& Float(const char* key, float value);
    JsonOut& Double(const char* key, double value);
    JsonOut& Bool(const char* key, bool value);
    JsonOut& Enum(const char* key, const EnumTable& table, int32_t value);
    // The nested record's own form as an object.
    JsonOut& Record(const char* key, const G_Object& record);
    // A string map as an object of string members, in the map's iteration order.
    JsonOut& Map(const char* key, const CCA_ObjMapObj<CCA_String, CCA_String>& map);
    // A new empty array or object under `key`, to be filled by the caller.
    ZRJson* Array(const char* key);
    ZRJson* Object(const char* key);
    // Appends a record's own form to an array.
    static void AppendRecord(ZRJson* array, const G_Object& record);
    static void AppendString(ZRJson* array, const CCA_String& value);

    ZRJson* Node() const { return m_json.get(); }
    ZRSharedPtr<ZRJson> Result() const { return m_json; }

private:
    ZRSharedPtr<ZRJson> m_json;
};

}  // namespace zr
