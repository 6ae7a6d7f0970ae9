// The configuration store: key paths and the type rules of the getters.
#include <gtest/gtest.h>

#include <string>

#include "api/ZRApiConfig_Impl.h"

namespace {

TEST(ConfigStore, SetIntCreatesIntermediateObjects) {
    ZRApiConfig_Impl config;
    EXPECT_EQ(config.GetInt("A/B/c"), 0);
    ASSERT_TRUE(config.SetInt("A/B/c", 5));
    EXPECT_EQ(config.GetInt("A/B/c"), 5);
    EXPECT_EQ(config.GetUInt("A/B/c"), 0u);
    EXPECT_EQ(config.GetDouble("A/B/c"), 0.0);
    EXPECT_EQ(config.GetFloat("A/B/c"), 0.0f);
    // The intermediates are objects, not values.
    EXPECT_EQ(config.GetInt("A/B"), 0);
    EXPECT_TRUE(config.GetString("A").IsEmpty());
}

TEST(ConfigStore, TypeRulesOfTheGetters) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetInt("i", -7));
    ASSERT_TRUE(config.SetUInt("u", 9u));
    ASSERT_TRUE(config.SetFloat("f", 2.5f));
    ASSERT_TRUE(config.SetDouble("d", 1.5));
    ASSERT_TRUE(config.SetString("s", "text"));
    ASSERT_TRUE(config.SetBool("b", true));

    struct Row {
        const char* key;
        int i;
        unsigned u;
        float f;
        double d;
        const char* s;
        bool b;
    };
    // An unsigned is an int, an int is not an unsigned; a double is a float, a float is not a double.
    const Row rows[] = {
        {"i", -7, 0u, 0.0f, 0.0, "", false},
        {"u", 9, 9u, 0.0f, 0.0, "", false},
        {"f", 0, 0u, 2.5f, 0.0, "", false},
        {"d", 0, 0u, 1.5f, 1.5, "", false},
        {"s", 0, 0u, 0.0f, 0.0, "text", false},
        {"b", 0, 0u, 0.0f, 0.0, "", true},
        {"missing", 0, 0u, 0.0f, 0.0, "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(config.GetInt(r.key), r.i);
        EXPECT_EQ(config.GetUInt(r.key), r.u);
        EXPECT_EQ(config.GetFloat(r.key), r.f);
        EXPECT_EQ(config.GetDouble(r.key), r.d);
        EXPECT_STREQ(config.GetString(r.key).c_str(), r.s);
        EXPECT_EQ(config.GetBool(r.key), r.b);
    }
}

TEST(ConfigStore, UnsignedBeyondIntRangeIsNoInt) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetUInt("big", 4000000000u));
    EXPECT_EQ(config.GetUInt("big"), 4000000000u);
    EXPECT_EQ(config.GetInt("big"), 0);
}

TEST(ConfigStore, SetterReplacesValueOfAnotherType) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetString("x", "one"));
    ASSERT_TRUE(config.SetInt("x", 3));
    EXPECT_EQ(config.GetInt("x"), 3);
    EXPECT_TRUE(config.GetString("x").IsEmpty());
    // An object holding values can be replaced by a value too.
    ASSERT_TRUE(config.SetBool("o/inner", true));
    ASSERT_TRUE(config.SetDouble("o", 0.25));
    EXPECT_EQ(config.GetDouble("o"), 0.25);
    EXPECT_FALSE(config.GetBool("o/inner"));
}

TEST(ConfigStore, RefusesToDescendThroughAValue) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetString("A", "leaf"));
    EXPECT_FALSE(config.SetInt("A/b", 1));
    EXPECT_FALSE(config.SetString("A/b/c", "deep"));
    EXPECT_STREQ(config.GetString("A").c_str(), "leaf");
    EXPECT_EQ(config.GetInt("A/b"), 0);
    // A failing deep write creates none of the objects before the value.
    ASSERT_TRUE(config.SetInt("P/q", 1));
    EXPECT_FALSE(config.SetInt("P/q/r/s", 2));
    EXPECT_EQ(config.GetInt("P/q"), 1);
}

TEST(ConfigStore, EmptySegmentsAreDropped) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetInt("/A//B/", 11));
    EXPECT_EQ(config.GetInt("A/B"), 11);
    ASSERT_TRUE(config.SetInt("A/B", 12));
    EXPECT_EQ(config.GetInt("//A/B//"), 12);
}

TEST(ConfigStore, PathsWithoutSegments) {
    ZRApiConfig_Impl config;
    for (const char* path : {static_cast<const char*>(nullptr), "", "/", "///"}) {
        SCOPED_TRACE(path ? path : "(null)");
        EXPECT_FALSE(config.SetInt(path, 1));
        EXPECT_FALSE(config.SetString(path, "v"));
        EXPECT_EQ(config.GetInt(path), 0);
        EXPECT_TRUE(config.GetString(path).IsEmpty());
    }
}

TEST(ConfigStore, NullStringIsStoredEmpty) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetInt("s", 1));
    ASSERT_TRUE(config.SetString("s", nullptr));
    EXPECT_TRUE(config.GetString("s").IsEmpty());
    EXPECT_EQ(config.GetInt("s"), 0);  // now a string
}

TEST(ConfigStore, LongPaths) {
    ZRApiConfig_Impl config;
    std::string path;
    for (int i = 0; i < 200; ++i) path += "segment" + std::to_string(i) + "/";
    path += "leaf";
    ASSERT_GT(path.size(), 255u);
    ASSERT_TRUE(config.SetString(path.c_str(), "deep"));
    EXPECT_STREQ(config.GetString(path.c_str()).c_str(), "deep");
    const std::string longName(5000, 'k');
    ASSERT_TRUE(config.SetBool(longName.c_str(), true));
    EXPECT_TRUE(config.GetBool(longName.c_str()));
}

TEST(ConfigStore, SiblingsStayApart) {
    ZRApiConfig_Impl config;
    ASSERT_TRUE(config.SetString("OecDir", "/opt/oec"));
    ASSERT_TRUE(config.SetInt("Render/DPI", 96));
    ASSERT_TRUE(config.SetBool("Render/Smooth", true));
    EXPECT_STREQ(config.GetString("OecDir").c_str(), "/opt/oec");
    EXPECT_EQ(config.GetInt("Render/DPI"), 96);
    EXPECT_TRUE(config.GetBool("Render/Smooth"));
}

}  // namespace
