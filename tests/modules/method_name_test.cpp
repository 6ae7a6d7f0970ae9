// The method-name table behind both forms of GetMethodName.
#include <gtest/gtest.h>

#include <string>

#include "zrofdapi/ZRMethodName.h"

namespace {

struct NameCase {
    unsigned interfaceType;
    unsigned methodIndex;
    const char* expected;
};

class MethodNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(MethodNameTest, BothFormsAgree) {
    const NameCase& c = GetParam();
    const unsigned char t = static_cast<unsigned char>(c.interfaceType);
    const unsigned char i = static_cast<unsigned char>(c.methodIndex);
    EXPECT_STREQ(c.expected, GetMethodName(t, i));
    EXPECT_STREQ(c.expected, GetMethodName((c.interfaceType << 8) | c.methodIndex));
    // Bits 16 to 31 of the packed form are ignored.
    EXPECT_STREQ(c.expected, GetMethodName(0xABCD0000u | (c.interfaceType << 8) | c.methodIndex));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MethodNameTest,
    ::testing::Values(
        // first and last named entry of every row that has names
        NameCase{1, 1, "OPENFROMFILE"}, NameCase{1, 41, "ADDEDITIONBYMODE"}, NameCase{1, 19, "DECRYPTOFILE"},
        NameCase{2, 1, "FILLFORM"}, NameCase{2, 3, "ADDTEMPLATEHADLE"}, NameCase{2, 4, "RECOGNIZEIMAGE"},
        NameCase{3, 1, "RENDER_TO_DIB"}, NameCase{3, 2, "RENDER_TO_DEVICE"}, NameCase{4, 1, "UPDATEAPPEARANCE"},
        NameCase{4, 11, "EXPORTANNOTS"}, NameCase{4, 17, "ADDFLOWERFACEDRAFTANNOT"}, NameCase{5, 1, "ISINVOICE"},
        NameCase{5, 15, "GETINVOICETYPE"}, NameCase{6, 1, "GETSIGNCOUNT"}, NameCase{6, 28, "EXPORTPUBLICCERT"},
        NameCase{9, 1, "CONVERT_FILE_TO_FILE"}, NameCase{9, 9, "CONVERT_DOC_TO_DOC"},
        NameCase{11, 1, "STARTRECOGNIZE"}, NameCase{11, 6, "UPDATEOFFICIALMETADATA"},
        NameCase{12, 1, "FORMATDATATOJSON"}, NameCase{13, 1, "DOCSTANDARDCHECK"},
        NameCase{13, 3, "OFDASTANDARDCHECK"},
        // empty: outside the types, rows without names, index 0 and 255, unnamed indices
        NameCase{0, 1, ""}, NameCase{14, 1, ""}, NameCase{255, 1, ""}, NameCase{7, 1, ""}, NameCase{8, 1, ""},
        NameCase{10, 1, ""}, NameCase{1, 0, ""}, NameCase{4, 0, ""}, NameCase{1, 255, ""}, NameCase{1, 254, ""},
        NameCase{1, 18, ""}, NameCase{1, 20, ""}, NameCase{1, 26, ""}, NameCase{1, 31, ""}, NameCase{1, 34, ""},
        NameCase{1, 38, ""}, NameCase{1, 42, ""}, NameCase{2, 5, ""}, NameCase{4, 14, ""}, NameCase{4, 15, ""},
        NameCase{6, 5, ""}, NameCase{6, 24, ""}, NameCase{6, 29, ""}, NameCase{13, 4, ""}));

TEST(MethodName, NamedEntriesPerRow) {
    // The number of named entries of each row, so a lost or extra name shows.
    const int expected[14] = {0, 31, 4, 2, 15, 15, 24, 0, 0, 9, 0, 6, 1, 3};
    for (unsigned t = 0; t < 16; ++t) {
        int named = 0;
        for (unsigned i = 0; i < 256; ++i) {
            const char* name = GetMethodName(static_cast<unsigned char>(t), static_cast<unsigned char>(i));
            ASSERT_NE(nullptr, name);
            if (*name) {
                ++named;
                // Names are upper case, digits and underscores.
                for (const char* p = name; *p; ++p)
                    EXPECT_TRUE((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_') << name;
            }
        }
        EXPECT_EQ(t < 14 ? expected[t] : 0, named) << "interface type " << t;
    }
}

TEST(MethodName, ResultIsStatic) {
    const char* first = GetMethodName(4, 11);
    const char* second = GetMethodName(0x040Bu);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string("EXPORTANNOTS"), first);
}

}  // namespace
