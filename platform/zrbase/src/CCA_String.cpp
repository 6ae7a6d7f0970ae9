#include "zrbase/CCA_String.h"

#include "zrbase/CA_Locale.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace {
template <class S, class C>
int FindIn(const S& s, const C* sub, int start) {
    if (!sub || start < 0 || static_cast<size_t>(start) > s.size()) return -1;
    size_t p = s.find(sub, static_cast<size_t>(start));
    return p == S::npos ? -1 : static_cast<int>(p);
}
template <class S, class C>
int FindChar(const S& s, C c, int start) {
    if (start < 0 || static_cast<size_t>(start) > s.size()) return -1;
    size_t p = s.find(c, static_cast<size_t>(start));
    return p == S::npos ? -1 : static_cast<int>(p);
}
template <class S>
S MidOf(const S& s, int first, int count) {
    if (first < 0) first = 0;
    if (static_cast<size_t>(first) >= s.size() || count == 0) return S();
    if (count < 0) return s.substr(static_cast<size_t>(first));
    return s.substr(static_cast<size_t>(first), static_cast<size_t>(count));
}
template <class S, class C>
int ReverseFindChar(const S& s, C c) {
    size_t p = s.rfind(c);
    return p == S::npos ? -1 : static_cast<int>(p);
}
template <class S>
S RightOf(const S& s, int count) {
    if (count <= 0) return S();
    if (static_cast<size_t>(count) >= s.size()) return s;
    return s.substr(s.size() - static_cast<size_t>(count));
}
// The 26 ASCII letters starting at `from` become those starting at `to` (case change).
template <class S, class C>
void MapLetters(S& s, C from, C to) {
    for (C& c : s)
        if (c >= from && c - from < 26) c = static_cast<C>(to + (c - from));
}
template <class S, class C>
int ReplaceChar(S& s, C from, C to) {
    int n = 0;
    for (C& c : s)
        if (c == from) { c = to; ++n; }
    return n;
}
template <class S>
int ReplaceAll(S& s, const S& from, const S& to) {
    if (from.empty()) return 0;
    int n = 0;
    size_t p = 0;
    while ((p = s.find(from, p)) != S::npos) {
        s.replace(p, from.size(), to);
        p += to.size();
        ++n;
    }
    return n;
}
}  // namespace

int CCA_String::Find(const char* sub, int start) const { return FindIn(m_s, sub, start); }
int CCA_String::Find(char c, int start) const { return FindChar(m_s, c, start); }
int CCA_String::ReverseFind(char c) const { return ReverseFindChar(m_s, c); }
CCA_String CCA_String::Mid(int first, int count) const { return CCA_String(MidOf(m_s, first, count)); }
CCA_String CCA_String::Right(int count) const { return CCA_String(RightOf(m_s, count)); }
CCA_String& CCA_String::MakeUpper() {
    MapLetters(m_s, 'a', 'A');
    return *this;
}
CCA_String& CCA_String::MakeLower() {
    MapLetters(m_s, 'A', 'a');
    return *this;
}
int CCA_String::Replace(const char* from, const char* to) {
    if (!from) return 0;
    return ReplaceAll(m_s, std::string(from), std::string(to ? to : ""));
}
int CCA_String::Replace(char from, char to) { return ReplaceChar(m_s, from, to); }
void CCA_String::Format(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FormatV(format, ap);
    va_end(ap);
}
namespace {
// Switches the calling thread to the C locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope() : m_old(CA_CLocale() ? uselocale(CA_CLocale()) : static_cast<locale_t>(0)) {}
    ~CLocaleScope() {
        if (m_old) uselocale(m_old);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_old;
};
}  // namespace

locale_t CA_CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

double CA_StrToDouble(const char* text, char** end) {
    if (!text) {
        if (end) *end = nullptr;
        return 0.0;
    }
    return CA_CLocale() ? strtod_l(text, end, CA_CLocale()) : std::strtod(text, end);
}

float CCA_String::GetFloat() const {
    return CA_CLocale() ? strtof_l(m_s.c_str(), nullptr, CA_CLocale()) : std::strtof(m_s.c_str(), nullptr);
}

void CCA_String::FormatV(const char* format, va_list args) {
    if (!format) { m_s.clear(); return; }
    const CLocaleScope cLocale;
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) { m_s.clear(); return; }
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    m_s.assign(buf.data(), static_cast<size_t>(n));
}

int CCA_WString::Find(const wchar_t* sub, int start) const { return FindIn(m_s, sub, start); }
int CCA_WString::Find(wchar_t c, int start) const { return FindChar(m_s, c, start); }
int CCA_WString::ReverseFind(wchar_t c) const { return ReverseFindChar(m_s, c); }
CCA_WString CCA_WString::Mid(int first, int count) const { return CCA_WString(MidOf(m_s, first, count)); }
CCA_WString CCA_WString::Right(int count) const { return CCA_WString(RightOf(m_s, count)); }
CCA_WString& CCA_WString::MakeUpper() {
    MapLetters(m_s, L'a', L'A');
    return *this;
}
CCA_WString& CCA_WString::MakeLower() {
    MapLetters(m_s, L'A', L'a');
    return *this;
}
int CCA_WString::Replace(const wchar_t* from, const wchar_t* to) {
    if (!from) return 0;
    return ReplaceAll(m_s, std::wstring(from), std::wstring(to ? to : L""));
}
int CCA_WString::Replace(wchar_t from, wchar_t to) { return ReplaceChar(m_s, from, to); }

CCA_WString CCA_StringConverter::utf8_to_unicode(const char* s, int len) {
    if (!s) return CCA_WString();
    size_t n = len < 0 ? std::char_traits<char>::length(s) : static_cast<size_t>(len);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    std::wstring out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned c = p[i];
        unsigned cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if (c >= 0xC2 && c <= 0xDF) { cp = c & 0x1F; extra = 1; }
        else if (c >= 0xE0 && c <= 0xEF) { cp = c & 0x0F; extra = 2; }
        else if (c >= 0xF0 && c <= 0xF4) { cp = c & 0x07; extra = 3; }
        else return CCA_WString();
        if (i + static_cast<size_t>(extra) >= n && extra > 0) return CCA_WString();
        for (int k = 1; k <= extra; ++k) {
            unsigned cc = p[i + static_cast<size_t>(k)];
            if ((cc & 0xC0) != 0x80) return CCA_WString();
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are invalid.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return CCA_WString();
        out += static_cast<wchar_t>(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return CCA_WString(std::move(out));
}

namespace {

const char kReplacementUtf8[] = "\xEF\xBF\xBD";

bool IsCodePoint(unsigned long cp) { return cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF); }

// UTF-8 of wide text; a unit that is no character is U+FFFD, or, unless
// `replaceBad`, makes the whole result empty.
CCA_String EncodeUtf8(const wchar_t* s, size_t n, bool replaceBad) {
    // Plain ASCII, the common case, is narrowed block by block as it is checked; the
    // rest from the first block that holds anything else.
    std::string out(n, '\0');
    char* narrow = &out[0];
    size_t done = 0;
    while (done < n) {
        const size_t end = std::min(n, done + 64);
        uint32_t units = 0;
        for (size_t i = done; i < end; ++i) {
            units |= static_cast<uint32_t>(s[i]);
            narrow[i] = static_cast<char>(s[i]);
        }
        if (units >= 0x80) break;
        done = end;
    }
    if (done == n) return CCA_String(std::move(out));
    size_t bytes = 0;
    for (size_t i = done; i < n; ++i) {
        const unsigned long cp = static_cast<unsigned long>(s[i]);
        if (!IsCodePoint(cp)) {
            if (!replaceBad) return CCA_String();
            bytes += 3;
            continue;
        }
        bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    out.resize(done + bytes);
    char* o = &out[done];
    for (size_t i = done; i < n; ++i) {
        unsigned long cp = static_cast<unsigned long>(s[i]);
        if (!IsCodePoint(cp)) cp = 0xFFFD;
        if (cp < 0x80) {
            *o++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return CCA_String(std::move(out));
}

size_t WideLength(const wchar_t* s, int len) {
    return len < 0 ? std::char_traits<wchar_t>::length(s) : static_cast<size_t>(len);
}

}  // namespace

CCA_String CCA_StringConverter::unicode_to_utf8(const wchar_t* s, int len) {
    return s ? EncodeUtf8(s, WideLength(s, len), false) : CCA_String();
}

CCA_String CCA_StringConverter::unicode_to_valid_utf8(const wchar_t* s, int len) {
    return s ? EncodeUtf8(s, WideLength(s, len), true) : CCA_String();
}

CCA_String CCA_StringConverter::valid_utf8(const char* s, size_t n) {
    if (!s) return CCA_String();
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    std::string out;
    out.reserve(n);
    auto cont = [&](size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        size_t len = 0;
        if (c < 0x80) {
            len = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = cont(i + 1) ? 2 : 0;
        } else if (c >= 0xE0 && c <= 0xEF) {
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
            if (i + 1 < n && p[i + 1] >= lo && p[i + 1] <= 0xBF && cont(i + 2)) {
                if (c == 0xED && p[i + 1] >= 0xA0) {  // a surrogate, as a character reference gives it
                    out += kReplacementUtf8;
                    i += 3;
                    continue;
                }
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            if (i + 1 < n && p[i + 1] >= lo && p[i + 1] <= hi && cont(i + 2) && cont(i + 3)) len = 4;
        }
        if (len == 0) {
            // The longest start of a valid sequence counts as one unit.
            size_t bad = 1;
            if (c >= 0xE0 && c <= 0xF4 && cont(i + 1)) {
                const unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
                const unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
                if (p[i + 1] >= lo && p[i + 1] <= hi) bad = c >= 0xF0 && cont(i + 2) ? 3 : 2;
            }
            out += kReplacementUtf8;
            i += bad;
            continue;
        }
        out.append(s + i, len);
        i += len;
    }
    return CCA_String(std::move(out));
}

int CCA_StringConverter::utf16_length(const wchar_t* s, int len) {
    if (!s) return 0;
    size_t n = len < 0 ? std::char_traits<wchar_t>::length(s) : static_cast<size_t>(len);
    int units = 0;
    for (size_t i = 0; i < n; ++i) units += static_cast<unsigned long>(s[i]) > 0xFFFF ? 2 : 1;
    return units;
}
