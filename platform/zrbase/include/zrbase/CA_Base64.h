// Base64 text (standard alphabet, with padding, no line breaks) to and from bytes.
#pragma once

#include <cstddef>

#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

// "" for no bytes.
ZRBASE_API CCA_String CA_Base64Encode(const void* data, size_t size);
// Decodes `len` characters (-1: up to the terminating zero) into `out` (bytes).
// False, with `out` emptied, for text that is not padded standard Base64: a length
// that is not a multiple of 4, a character outside the alphabet (white space
// included) or padding anywhere but at the end. "" decodes to no bytes.
ZRBASE_API bool CA_Base64Decode(const char* text, int len, CCA_String& out);
