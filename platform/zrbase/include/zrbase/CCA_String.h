// 8-bit (UTF-8) and wide strings of the base library, and the converter between them.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "zrbase/ZRBaseExport.h"

class ZRBASE_API CCA_String {
public:
    CCA_String() = default;
    CCA_String(const char* s) : m_s(s ? s : "") {}
    CCA_String(const char* s, int len) : m_s(s && len > 0 ? std::string(s, static_cast<size_t>(len)) : std::string()) {}
    CCA_String(const std::string& s) : m_s(s) {}
    CCA_String(std::string&& s) : m_s(std::move(s)) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const char* c_str() const { return m_s.c_str(); }
    operator const char*() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    char operator[](int i) const { return m_s[static_cast<size_t>(i)]; }
    char GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[static_cast<size_t>(i)] : '\0'; }

    CCA_String& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CCA_String& operator+=(const CCA_String& s) { m_s += s.m_s; return *this; }
    CCA_String& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CCA_String& operator+=(char c) { m_s += c; return *this; }

    bool operator==(const CCA_String& o) const { return m_s == o.m_s; }
    bool operator!=(const CCA_String& o) const { return m_s != o.m_s; }
    bool operator<(const CCA_String& o) const { return m_s < o.m_s; }
    bool operator==(const char* o) const { return m_s == (o ? o : ""); }
    bool operator!=(const char* o) const { return !(*this == o); }

    // Byte order as strcmp (bytes unsigned): negative, 0 or positive. A null
    // pointer compares as the empty text.
    int Compare(const CCA_String& o) const { return Sign(m_s.compare(o.m_s)); }
    int Compare(const char* o) const { return Sign(m_s.compare(o ? o : "")); }

    // Position of the first occurrence at or after `start`, -1 when none.
    int Find(const char* sub, int start = 0) const;
    int Find(char c, int start = 0) const;
    int ReverseFind(char c) const;
    CCA_String Mid(int first, int count = -1) const;
    CCA_String Left(int count) const { return Mid(0, count); }
    CCA_String Right(int count) const;
    CCA_String& MakeUpper();
    CCA_String& MakeLower();
    // Replaces every occurrence; answers the number replaced.
    int Replace(const char* from, const char* to);
    int Replace(char from, char to);
    // The leading number in single precision (C locale, leading white space
    // skipped); 0 when the text does not start with one.
    float GetFloat() const;
    // printf-style, C locale whatever the host set.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

private:
    static int Sign(int c) { return (c > 0) - (c < 0); }

    std::string m_s;
};

inline CCA_String operator+(const CCA_String& a, const CCA_String& b) { CCA_String r(a); r += b; return r; }
inline CCA_String operator+(const CCA_String& a, const char* b) { CCA_String r(a); r += b; return r; }
inline CCA_String operator+(const char* a, const CCA_String& b) { CCA_String r(a); r += b; return r; }

class ZRBASE_API CCA_WString {
public:
    CCA_WString() = default;
    CCA_WString(const wchar_t* s) : m_s(s ? s : L"") {}
    CCA_WString(const wchar_t* s, int len) : m_s(s && len > 0 ? std::wstring(s, static_cast<size_t>(len)) : std::wstring()) {}
    CCA_WString(const std::wstring& s) : m_s(s) {}
    CCA_WString(std::wstring&& s) : m_s(std::move(s)) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    const wchar_t* c_str() const { return m_s.c_str(); }
    operator const wchar_t*() const { return m_s.c_str(); }
    const std::wstring& str() const { return m_s; }
    wchar_t operator[](int i) const { return m_s[static_cast<size_t>(i)]; }
    wchar_t GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[static_cast<size_t>(i)] : L'\0'; }

    CCA_WString& operator=(const wchar_t* s) { m_s = s ? s : L""; return *this; }
    CCA_WString& operator+=(const CCA_WString& s) { m_s += s.m_s; return *this; }
    CCA_WString& operator+=(const wchar_t* s) { if (s) m_s += s; return *this; }
    CCA_WString& operator+=(wchar_t c) { m_s += c; return *this; }

    bool operator==(const CCA_WString& o) const { return m_s == o.m_s; }
    bool operator!=(const CCA_WString& o) const { return m_s != o.m_s; }
    bool operator<(const CCA_WString& o) const { return m_s < o.m_s; }
    bool operator==(const wchar_t* o) const { return m_s == (o ? o : L""); }
    bool operator!=(const wchar_t* o) const { return !(*this == o); }

    int Find(const wchar_t* sub, int start = 0) const;
    int Find(wchar_t c, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    CCA_WString Mid(int first, int count = -1) const;
    CCA_WString Left(int count) const { return Mid(0, count); }
    CCA_WString Right(int count) const;
    CCA_WString& MakeUpper();
    CCA_WString& MakeLower();
    int Replace(const wchar_t* from, const wchar_t* to);
    int Replace(wchar_t from, wchar_t to);

private:
    std::wstring m_s;
};

inline CCA_WString operator+(const CCA_WString& a, const CCA_WString& b) { CCA_WString r(a); r += b; return r; }

// UTF-8 <-> wide (UTF-32) conversions. Invalid input gives an empty result.
// The local code page is UTF-8.
class ZRBASE_API CCA_StringConverter {
public:
    static CCA_WString utf8_to_unicode(const char* s, int len = -1);
    static CCA_String unicode_to_utf8(const wchar_t* s, int len = -1);
    // Wide to UTF-8 with each unit that is no character (a surrogate, a value
    // beyond U+10FFFF) written as U+FFFD; the rest of the text stays.
    static CCA_String unicode_to_valid_utf8(const wchar_t* s, int len = -1);
    // The text with every unit that is no part of valid UTF-8 replaced by U+FFFD
    // (a surrogate's three bytes count as one unit).
    static CCA_String valid_utf8(const char* s, size_t len);
    static CCA_WString local_to_unicode(const char* s, int len = -1) { return utf8_to_unicode(s, len); }
    static CCA_String unicode_to_local(const wchar_t* s, int len = -1) { return unicode_to_utf8(s, len); }
    // Number of UTF-16 code units the text takes (a character beyond U+FFFF counts 2).
    static int utf16_length(const wchar_t* s, int len = -1);
};
