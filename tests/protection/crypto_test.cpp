// SM3 and SM4-CBC of the data-protection code, and its JSON steps.
#include <string>

#include <gtest/gtest.h>

#include "KeyServiceServer.h"
#include "protection/DQTCrypto.h"
#include "protection/DQTJson.h"

using namespace zrtest;

namespace {

// Checks SM3 and SM4-CBC against standard vectors and a second implementation from the test kit,
// then pins the return codes and the behaviour of the JSON helpers. Small converters move data
// between SecretBytes, strings and hex, carrying explicit lengths so that zero bytes survive. The
// tests share only a constant key and can run in any order.
SecretBytes Bytes(const std::string& s) { return SecretBytes(s.begin(), s.end()); }
std::string Text(const SecretBytes& b) { return std::string(b.begin(), b.end()); }

std::string Sm3Hex(const std::string& data) {
    uint8_t out[32];
    unsigned n = 0;
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(Sm3Digest(data.data(), data.size(), out, &n), 0);
    EXPECT_EQ(n, 32u);
    return KitHex(std::string(reinterpret_cast<char*>(out), n));
}

const std::string kVectorKey = KitUnhex("0123456789abcdeffedcba9876543210");

}  // namespace

TEST(Sm3, StandardVectors) {
    EXPECT_EQ(Sm3Hex("abc"), "66c7f0f462eeedd9d1f2d46bdc10e4e24167c4875cf2f7a2297da02b8f4ba8e0");
    std::string abcd;
    // Builds 64 bytes, exactly one SM3 block, so the padding has to go into a second block.
    for (int k = 0; k < 16; ++k) abcd += "abcd";
    EXPECT_EQ(Sm3Hex(abcd), "debe9ff92275b8a138604889c18e5a4d6fdb70e5387e5765293dcba39c0c5732");
}

TEST(Sm4Cbc, StandardVectorWithZeroIv) {
    SecretBytes out;
    // The same 16 bytes serve as key and plain text. With a zero IV the first CBC step changes
    // nothing, so the first output block equals that of the bare cipher.
    ASSERT_EQ(Sm4CbcEncrypt(SecretBytes(16, 0), Bytes(kVectorKey), kVectorKey.data(), kVectorKey.size(), out), 0);
    ASSERT_EQ(out.size(), 32u);  // one data block and a full padding block
    EXPECT_EQ(KitHex(Text(out).substr(0, 16)), "681edf34d206965e86b3e94f536e4246");
}

TEST(Sm4Cbc, RoundTripsAndAgreesWithOpenSsl) {
    const std::string key = KitSm3("key").substr(0, 16), iv = KitSm3("iv").substr(0, 16);
    // The lengths sit on both sides of the 16-byte block edges, where padding mistakes show.
    for (size_t len : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        const std::string plain(len, 'p');
        SecretBytes sealed, opened;
        ASSERT_EQ(Sm4CbcEncrypt(Bytes(iv), Bytes(key), plain.data(), plain.size(), sealed), 0) << len;
        // Padding is always added, even to full blocks: 15 bytes seal to 16, 16 to 32, and 100 to
        // 112.
        EXPECT_EQ(sealed.size(), (len / 16 + 1) * 16) << len;
        std::string expected;
        ASSERT_TRUE(KitSm4Cbc(true, key, iv, plain, expected));
        EXPECT_EQ(Text(sealed), expected) << len;
        ASSERT_EQ(Sm4CbcDecrypt(Bytes(iv), Bytes(key), sealed.data(), sealed.size(), opened), 0) << len;
        EXPECT_EQ(Text(opened), plain) << len;
    }
}

TEST(Sm4Cbc, Codes) {
    const SecretBytes key(16, 1), iv(16, 2), shortOne(15, 3);
    SecretBytes sealed, out;
    ASSERT_EQ(Sm4CbcEncrypt(iv, key, "abc", 3, sealed), 0);
    SecretBytes badPadding = sealed;
    // The sealed text is a single block, so one changed bit scrambles all of it on decryption,
    // padding included. Key and IV are fixed, so the outcome is the same on every run.
    badPadding.back() ^= 0x01;
    // The IV and key are references to the locals above, while the data is held by value because
    // some rows build it as a temporary.
    struct Case {
        const char* name;
        bool encrypt;
        const SecretBytes& iv;
        const SecretBytes& key;
        SecretBytes data;
        int code;
    } cases[] = {
        {"encrypt short key", true, iv, shortOne, sealed, 1007},
        {"encrypt short iv", true, shortOne, key, sealed, 1008},
        {"decrypt short key", false, iv, shortOne, sealed, 1014},
        {"decrypt short iv", false, shortOne, key, sealed, 1015},
        {"bad padding", false, iv, key, badPadding, 1019},
        {"ragged length", false, iv, key, SecretBytes(sealed.begin(), sealed.end() - 1), 1019},
        {"empty input", false, iv, key, SecretBytes(), 1019},
        {"empty plain text", true, iv, key, SecretBytes(), 0},
    };
    for (const Case& c : cases) {
        // The two directions report the same fault with different codes: a short key is 1007 when
        // encrypting and 1014 when decrypting. Bad padding, a ragged length and empty input all
        // share 1019.
        const int rc = c.encrypt ? Sm4CbcEncrypt(c.iv, c.key, c.data.data(), c.data.size(), out)
                                 : Sm4CbcDecrypt(c.iv, c.key, c.data.data(), c.data.size(), out);
        EXPECT_EQ(rc, c.code) << c.name;
        if (rc != 0) {
            // A failed call must hand back no bytes, so partly decrypted text cannot reach the
            // caller.
            EXPECT_TRUE(out.empty()) << c.name;
        }
    }
}

TEST(Sm4Cbc, OnlyTheFirstSixteenBytesOfLongerKeysCount) {
    SecretBytes a, b;
    // The keys agree in their first 16 bytes and differ only in length. Equal output shows that
    // the extra four are ignored and that a longer key is not refused.
    SecretBytes longKey(20, 7), key(16, 7), iv(16, 0);
    ASSERT_EQ(Sm4CbcEncrypt(iv, longKey, "x", 1, a), 0);
    ASSERT_EQ(Sm4CbcEncrypt(iv, key, "x", 1, b), 0);
    EXPECT_EQ(a, b);
}

TEST(ProtectionJson, SetKeepsOrderAndReplaces) {
    rapidjson::Document doc;
    // Empty text counts as an empty object, not as a parse error.
    ASSERT_TRUE(JsonFromString("", doc));
    EXPECT_EQ(JsonToString(doc), "{}");
    JsonSetString(doc, "b", "1");
    JsonSetInt(doc, "a", 2);
    // Replacing a member keeps its place, so "b" stays ahead of "a"; the later integer set shows
    // that this holds when the type changes too.
    JsonSetString(doc, "b", "3");
    EXPECT_EQ(JsonToString(doc), R"({"b":"3","a":2})");
    JsonSetInt(doc, "b", -4);
    EXPECT_EQ(JsonToString(doc), R"({"b":-4,"a":2})");

    ASSERT_TRUE(JsonFromString("[1]", doc));
    JsonSetInt(doc, "n", 1);  // not an object: starts over as one
    EXPECT_EQ(JsonToString(doc), R"({"n":1})");
    EXPECT_FALSE(JsonFromString("{\"a\":", doc));
    // Text after a complete value is refused as well, not only truncated input.
    EXPECT_FALSE(JsonFromString("{} x", doc));
}

TEST(ProtectionJson, WipeOverwritesEveryString) {
    rapidjson::Document doc;
    // RapidJSON keeps short strings inside the value and longer ones in separate memory, so both
    // forms are covered, along with a string nested in an object and an array.
    ASSERT_TRUE(JsonFromString(R"({"s":"secret","long":"a text longer than the inline form","o":{"a":["x"]}})", doc));
    JsonWipeStrings(doc);
    // The length is passed explicitly because a C string would end at the first zero byte. The six
    // characters of "secret" must all be zero with the length unchanged.
    EXPECT_EQ(std::string(doc["s"].GetString(), doc["s"].GetStringLength()), std::string(6, '\0'));
    EXPECT_EQ(doc["long"].GetString()[0], '\0');
    EXPECT_EQ(doc["o"]["a"][0].GetString()[0], '\0');
}
