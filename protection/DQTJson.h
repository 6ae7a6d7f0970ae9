// The small JSON steps of the key-service protocol, on RapidJSON documents.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "api/ZRInternal.h"

// Containers nested deeper than this make a text a parse error.
constexpr int kMaxJsonDepth = 512;

// Parses `text` into `doc` (an empty text gives an empty object); false on a parse
// error, nesting beyond kMaxJsonDepth among them.
ZR_INTERNAL_API bool JsonFromString(const std::string& text, rapidjson::Document& doc);
// Replaces the member's value when `name` exists, else adds it at the end. A document
// that is not an object becomes an empty one first.
ZR_INTERNAL_API void JsonSetString(rapidjson::Document& doc, const char* name, const std::string& value);
ZR_INTERNAL_API void JsonSetInt(rapidjson::Document& doc, const char* name, int value);
// Compact text.
ZR_INTERNAL_API std::string JsonToString(const rapidjson::Document& doc);
// Overwrites every string value of the document (texts that carried secrets).
ZR_INTERNAL_API void JsonWipeStrings(rapidjson::Value& value);
