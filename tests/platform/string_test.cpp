#include <gtest/gtest.h>

#include <string>

#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_String.h"

namespace {

TEST(StringConverter, Utf8AndWideRoundTrip) {
    const char* text = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";  // a é 你 😀
    CCA_WString w = CCA_StringConverter::utf8_to_unicode(text);
    ASSERT_EQ(w.GetLength(), 4);
    EXPECT_EQ(static_cast<unsigned long>(w[3]), 0x1F600ul);
    EXPECT_EQ(CCA_StringConverter::utf16_length(w.c_str()), 5);
    EXPECT_STREQ(CCA_StringConverter::unicode_to_utf8(w.c_str()).c_str(), text);
}

TEST(StringConverter, InvalidUtf8GivesEmpty) {
    const char* bad[] = {"\xFF", "ok\xC3", "\xC0\x80", "\xED\xA0\x80", "\xE4\xBD", "\xF5\x80\x80\x80", "a\x80"};
    for (const char* b : bad) EXPECT_TRUE(CCA_StringConverter::utf8_to_unicode(b).IsEmpty()) << b;
    EXPECT_TRUE(CCA_StringConverter::utf8_to_unicode(nullptr).IsEmpty());
    const wchar_t lone[] = {0xD800, 0};
    EXPECT_TRUE(CCA_StringConverter::unicode_to_utf8(lone).IsEmpty());
}

// Only the units that are no character become U+FFFD; the rest of the text stays.
TEST(StringConverter, WideUnitsThatAreNoCharacterBecomeReplacements) {
    struct Case {
        const char* name;
        std::wstring in;
        std::string out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"valid", L"a\u00E9\U0001F600", "a\xC3\xA9\xF0\x9F\x98\x80"},
        {"lone high surrogate", {L'a', static_cast<wchar_t>(0xD800), L'b'}, "a" + r + "b"},
        {"lone low surrogate at the end", {L'a', static_cast<wchar_t>(0xDFFF)}, "a" + r},
        {"surrogate pair, one unit each", {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}, r + r},
        {"beyond U+10FFFF", {static_cast<wchar_t>(0x110000), L'z'}, r + "z"},
        {"negative", {static_cast<wchar_t>(-1)}, r},
        {"last character", {static_cast<wchar_t>(0x10FFFF)}, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CCA_StringConverter::unicode_to_valid_utf8(c.in.c_str(), static_cast<int>(c.in.size())).str(), c.out)
            << c.name;
        EXPECT_EQ(CCA_StringConverter::unicode_to_valid_utf8(c.in.c_str()).str(), c.out) << c.name;
    }
    EXPECT_TRUE(CCA_StringConverter::unicode_to_valid_utf8(nullptr).IsEmpty());
}

TEST(String, BasicOperations) {
    CCA_String s("C:\\dir\\file.Name.ofd");
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_STREQ(s.c_str(), "C:/dir/file.Name.ofd");
    EXPECT_EQ(s.ReverseFind('.'), 16);
    EXPECT_STREQ(s.Mid(s.ReverseFind('.')).c_str(), ".ofd");
    EXPECT_STREQ(CCA_String(s).MakeUpper().c_str(), "C:/DIR/FILE.NAME.OFD");
    EXPECT_STREQ(s.Left(2).c_str(), "C:");
    EXPECT_STREQ(s.Right(3).c_str(), "ofd");
    EXPECT_EQ(s.Find("dir"), 3);
    EXPECT_EQ(s.Find("zzz"), -1);
    EXPECT_TRUE(s.Mid(100).IsEmpty());
    CCA_String f;
    f.Format("%s-%d", "x", 42);
    EXPECT_STREQ(f.c_str(), "x-42");
}

TEST(String, CompareInByteOrder) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } rows[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abd", "abc", 1}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"", "", 0}, {"", "a", -1}, {"\xE4\xB8\xAD", "z", 1}, {"Goto", "goto", -1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(CCA_String(r.a).Compare(r.b), r.sign) << r.a << " " << r.b;
        EXPECT_EQ(CCA_String(r.a).Compare(CCA_String(r.b)), r.sign) << r.a << " " << r.b;
    }
    EXPECT_EQ(CCA_String().Compare(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(CCA_String("a").Compare(static_cast<const char*>(nullptr)), 1);
}

TEST(Memory, FailureSwitch) {
    CA_SetAllocFailAfter(1);
    void* a = CA_AllocMemory(16);
    void* b = CA_AllocMemory(16);
    CA_SetAllocFailAfter(-1);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    void* c = CA_ReallocMemory(a, 64);
    EXPECT_NE(c, nullptr);
    CA_FreeMemory(c);
}

}  // namespace
