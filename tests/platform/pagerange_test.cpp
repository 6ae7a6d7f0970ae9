#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zrutility/ZRPageRange.h"
#include "zrutility/ZRTextConv.h"

namespace {

TEST(PageRange, ExpandsTokensInTheOrderGiven) {
    struct Case {
        const char* text;
        int pages;
        std::vector<int> expect;
    };
    const Case cases[] = {
        {"all", 3, {0, 1, 2}},
        {" ALL ", 2, {0, 1}},
        {"all", 0, {}},
        {"", 5, {}},
        {"1", 5, {0}},
        {"3,1", 5, {2, 0}},
        {"2-4", 5, {1, 2, 3}},
        {"5, 1 - 2 ,3", 5, {4, 0, 1, 2}},
        {"1,1", 5, {0, 0}},
        {"0,6,2", 5, {1}},       // out of range dropped
        {"4-6,1", 5, {0}},       // a range partly outside is dropped
        {"3-2,x,1-,-2,2", 5, {1}},  // malformed dropped
        {"-1,+2,1.5,2", 5, {1}},
        {"99999999999999999999,1", 5, {0}},
        {",,,", 5, {}},
        {"1,2", -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> out = {77};
        EXPECT_EQ(ParsePageIndexRange(c.text, c.pages, out, 0), static_cast<int>(c.expect.size())) << c.text;
        EXPECT_EQ(out, c.expect) << c.text;
    }
    std::vector<int> out = {1};
    EXPECT_EQ(ParsePageIndexRange(nullptr, 5, out, 0), 0);
    EXPECT_TRUE(out.empty());
}

TEST(TextConv, LocalIsUtf8AndWideConverts) {
    const char* text = "\xE4\xBD\xA0\xE5\xA5\xBD.ofd";  // 你好.ofd
    EXPECT_STREQ(Utf82Local(text).c_str(), text);
    EXPECT_STREQ(Local2Utf8(text).c_str(), text);
    EXPECT_TRUE(Utf82Local(nullptr).IsEmpty());
    EXPECT_STREQ(Unicode2Utf8(L"\x4F60\x597D.ofd").c_str(), text);
    const wchar_t lone[] = {0xDC00, 0};
    EXPECT_TRUE(Unicode2Utf8(lone).IsEmpty());
    EXPECT_TRUE(Unicode2Utf8(nullptr).IsEmpty());
}

}  // namespace
