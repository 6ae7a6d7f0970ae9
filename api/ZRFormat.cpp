#include "api/ZRFormat.h"

#include <cstdio>
#include <vector>

namespace zr {

namespace {

// Length of `s` (of `len` bytes) without a trailing UTF-8 sequence that is cut short.
size_t WithoutCutSequence(const char* s, size_t len) {
    size_t start = len;
    int back = 0;
    while (start > 0 && back < 4) {
        --start;
        ++back;
        const unsigned char c = static_cast<unsigned char>(s[start]);
        if ((c & 0xC0) != 0x80) {
            size_t need = 1;
            if ((c & 0xE0) == 0xC0) need = 2;
            else if ((c & 0xF0) == 0xE0) need = 3;
            else if ((c & 0xF8) == 0xF0) need = 4;
            return len - start < need ? start : len;
        }
    }
    return len;
}

}  // namespace

CCA_String FormatV(size_t bufferSize, const char* format, va_list args) {
    if (!format || bufferSize == 0) return CCA_String();
    std::vector<char> buf(bufferSize, '\0');
    const int n = std::vsnprintf(buf.data(), bufferSize, format, args);
    if (n < 0) return CCA_String();
    size_t len = static_cast<size_t>(n);
    if (len >= bufferSize) len = WithoutCutSequence(buf.data(), bufferSize - 1);
    return CCA_String(buf.data(), static_cast<int>(len));
}

CCA_String Format(size_t bufferSize, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    CCA_String s = FormatV(bufferSize, format, ap);
    va_end(ap);
    return s;
}

}  // namespace zr
