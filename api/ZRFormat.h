// printf-style formatting into a fixed-size buffer, as the library's messages do.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "zrbase/CCA_String.h"

namespace zr {

// Formats into a zero-filled buffer of `bufferSize` bytes. A longer text is cut to
// bufferSize - 1 bytes, and further back to the start of a UTF-8 sequence the cut
// would split. A null format gives "".
CCA_String FormatV(size_t bufferSize, const char* format, va_list args);
CCA_String Format(size_t bufferSize, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zr
