#include "zrutility/ZRTextConv.h"

CCA_String Utf82Local(const char* text) { return CCA_String(text); }

CCA_String Local2Utf8(const char* text) { return CCA_String(text); }

CCA_String Unicode2Utf8(const wchar_t* text) { return CCA_StringConverter::unicode_to_utf8(text); }

CCA_String PathForMessage(const wchar_t* path) {
    return path ? CCA_StringConverter::unicode_to_utf8(path) : CCA_String("nullptr");
}

const char* PathForMessage(const char* path) { return path ? path : "nullptr"; }
