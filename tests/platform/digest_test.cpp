/*
 * Checks MD5 against published digests and Base64 against known encodings, including misuse and
 * malformed text. MD5 input is fed through a helper in pieces of a chosen size, since the digest
 * must not depend on how the data is split.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "zrbase/CA_Base64.h"
#include "zrbase/CA_MD5.h"

namespace {

std::string Hex(const uint8_t* d, size_t n) {
    std::string s;
    // Two hex digits and the terminating zero that snprintf writes.
    char b[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(b, sizeof(b), "%02x", d[i]);
        s += b;
    }
    return s;
}

std::string Md5Hex(const std::string& data, size_t step) {
    CA_MD5Context ctx;
    EXPECT_TRUE(CA_MD5Init(&ctx));
    // The step must not be 0, or the loop would not advance. The last piece is shortened: 43 bytes
    // in steps of 7 make six full pieces and one of a single byte. Empty data skips Update
    // altogether.
    for (size_t off = 0; off < data.size(); off += step)
        EXPECT_TRUE(CA_MD5Update(&ctx, data.data() + off, std::min(step, data.size() - off)));
    uint8_t d[16];
    EXPECT_TRUE(CA_MD5Final(&ctx, d));
    return Hex(d, 16);
}

TEST(MD5, KnownDigestsInAnySteps) {
    EXPECT_EQ(Md5Hex("", 1), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("abc", 1), "900150983cd24fb0d6963f7d28e17f72");
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(Md5Hex(fox, 1), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Md5Hex(fox, 7), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Md5Hex(fox, 1000), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(MD5, MisuseFailsWithoutHarm) {
    uint8_t d[16];
    CA_MD5Context ctx;
    EXPECT_FALSE(CA_MD5Update(&ctx, "x", 1));  // not initialised
    EXPECT_FALSE(CA_MD5Final(&ctx, d));
    // The array was never initialised by the test, so 32 zeros show that a failing Final still
    // clears its output.
    EXPECT_EQ(Hex(d, 16), std::string(32, '0'));
    EXPECT_FALSE(CA_MD5Init(nullptr));
    ASSERT_TRUE(CA_MD5Init(&ctx));
    EXPECT_FALSE(CA_MD5Update(&ctx, nullptr, 3));
    // A null pointer is accepted only together with length 0.
    EXPECT_TRUE(CA_MD5Update(&ctx, nullptr, 0));
    // Initialising a context already in use discards its state, so the digest below is that of
    // "abc" alone.
    ASSERT_TRUE(CA_MD5Init(&ctx));  // starting over
    ASSERT_TRUE(CA_MD5Update(&ctx, "abc", 3));
    ASSERT_TRUE(CA_MD5Final(&ctx, d));
    EXPECT_EQ(Hex(d, 16), "900150983cd24fb0d6963f7d28e17f72");
    CA_MD5Context abandoned;  // released by its destructor
    ASSERT_TRUE(CA_MD5Init(&abandoned));
}

TEST(Base64, EncodesWithPaddingAndRoundTrips) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CA_Base64Encode(c.bytes.data(), c.bytes.size()).c_str(), c.text.c_str());
        // Starting with other content shows that decoding replaces the output, also when the
        // result is empty.
        CCA_String out("junk");
        ASSERT_TRUE(CA_Base64Decode(c.text.c_str(), -1, out)) << c.text;
        EXPECT_EQ(out.str(), c.bytes);
    }
    std::string big(100000, '\0');
    // Multiples of 7 modulo 256 run through all byte values, because 7 is odd. The 100000 bytes
    // encode to 33334 groups of 4 characters, with no line breaks between them.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    CCA_String text = CA_Base64Encode(big.data(), big.size());
    EXPECT_EQ(text.Find('\n'), -1);
    CCA_String back;
    ASSERT_TRUE(CA_Base64Decode(text.c_str(), text.GetLength(), back));
    EXPECT_EQ(back.str(), big);
    EXPECT_TRUE(CA_Base64Encode(nullptr, 5).IsEmpty());
}

TEST(Base64, InvalidTextFails) {
    // Wrong or missing padding, white space, a character outside the alphabet, and padding at the
    // front or in the middle are each refused.
    const char* bad[] = {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9", "Zm9*", "=Zm9", "Zg==Zg==", "Zm=v"};
    for (const char* b : bad) {
        CCA_String out("junk");
        EXPECT_FALSE(CA_Base64Decode(b, -1, out)) << b;
        // A failed decode clears the output, so no partly decoded bytes remain.
        EXPECT_TRUE(out.IsEmpty());
    }
    CCA_String out;
    EXPECT_TRUE(CA_Base64Decode("Zm9vYmFy", 4, out));  // length limits the text
    EXPECT_EQ(out.str(), "foo");
    // Null fails with an explicit length, but with -1 it counts as empty text and succeeds.
    EXPECT_FALSE(CA_Base64Decode(nullptr, 4, out));
    EXPECT_TRUE(CA_Base64Decode(nullptr, -1, out));
}

}  // namespace
