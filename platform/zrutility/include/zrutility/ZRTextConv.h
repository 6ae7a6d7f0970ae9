// Text conversions between UTF-8, the local code page (UTF-8 here) and wide text.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrutility/ZRUtilityExport.h"

// The local code page is UTF-8: these two copy the text (null gives "").
ZRUTILITY_API CCA_String Utf82Local(const char* text);
ZRUTILITY_API CCA_String Local2Utf8(const char* text);
// Wide to UTF-8; "" for null or text with invalid characters.
ZRUTILITY_API CCA_String Unicode2Utf8(const wchar_t* text);
// How messages name a path: its text (UTF-8), "nullptr" for none.
ZRUTILITY_API CCA_String PathForMessage(const wchar_t* path);
ZRUTILITY_API const char* PathForMessage(const char* path);
