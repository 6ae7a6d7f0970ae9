#include "zrutility/ZRTextConv.h"

CCA_String Utf82Local(const char* text) { return CCA_String(text); }

CCA_String Local2Utf8(const char* text) { return CCA_String(text); }

CCA_String Unicode2Utf8(const wchar_t* text) { return CCA_StringConverter::unicode_to_utf8(text); }
