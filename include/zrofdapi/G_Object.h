// Base of the value records that have a JSON form, and the converters between the
// names and values of the model's bit-flag enumerations.
#pragma once

#include <cstdint>

#include "zrbase/CCA_String.h"
#include "zrofdapi/G_Types.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

// Records are values: copies copy every member, and sub-records a record owns are
// duplicated. They are deleted through this class.
//
// JSON forms: ToJson writes every member in a fixed order, also when empty.
// FromJson of a null pointer or of a value that is not an object changes nothing;
// an absent key resets a scalar member to the getter default (empty, 0, false);
// nested records and lists are read only when their key holds an object or array,
// and list elements are appended to what the record holds.
//
// Threads: records take no lock; a record must not be changed by one thread
// while another reads or changes it.
class ZR_API G_Object {
public:
    G_Object() = default;
    G_Object(const G_Object&) = default;
    G_Object& operator=(const G_Object&) = default;
    virtual ~G_Object();
    virtual void FromJson(ZRSharedPtr<const ZRJson> json) = 0;
    virtual ZRSharedPtr<ZRJson> ToJson() const = 0;

    // Parses the whole text and reads it with FromJson; refused text and a null
    // pointer change nothing.
    void FromString(const char* text);
    // The printed ToJson.
    CCA_String ToString() const;
    void ToString(CCA_String& text) const;
};

// The OR of every annotation name found anywhere in the text ("UnderLine" and
// "StrikeOut" are the names searched), 0 when none is found.
ZR_API uint32_t AnnotTypeFromString(CCA_String text);
// The name of a single annotation bit ("Underline", "Strikeout" for 0x20, 0x40);
// "Unknown" for 0, combinations and bits outside the table.
ZR_API CCA_String AnnotTypeToString(G_AnnotType type);
// Exact names "Image", "Path", "Text", "Video", "Composite", "SVG"; 0 for any other.
ZR_API G_PageObjType PageObjTypeFromString(CCA_String text);
// "Unknown" for a value that is not one of the six kinds.
ZR_API CCA_String PageObjTypeToString(G_PageObjType type);
