#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "zrbase/CA_Memory.h"
#include "zrutility/ZRJson.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(Json, RoundTripKeepsTypesAndOrder) {
    auto j = ZRJsonFactory::CreateObject();
    j->SetString("z", "last-first");
    j->SetInt("i", -7);
    j->SetUInt("u", 4294967295u);
    j->SetInt64("big", 1234567890123LL);
    j->SetFloat("f", 2.5f);
    j->SetDouble("d", 0.1);
    j->SetBool("b", true);
    j->SetNull("n");
    j->ArrayMember("a")->AppendInt(1);
    j->ObjectMember("o")->SetString("k", "v");
    const std::string text = j->ToString().c_str();
    EXPECT_EQ(text,
              "{\"z\":\"last-first\",\"i\":-7,\"u\":4294967295,\"big\":1234567890123,\"f\":2.5,"
              "\"d\":0.1,\"b\":true,\"n\":null,\"a\":[1],\"o\":{\"k\":\"v\"}}");

    auto back = ZRJsonFactory::Parse(text.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetType(), ZRJsonType_Object);
    EXPECT_STREQ(back->MemberName(0), "z");
    EXPECT_EQ(back->Member("u")->GetType(), ZRJsonType_UInt);
    EXPECT_EQ(back->GetUInt("u"), 4294967295u);
    EXPECT_EQ(back->Member("i")->GetType(), ZRJsonType_Int);
    EXPECT_EQ(back->GetInt("i"), -7);
    EXPECT_EQ(back->GetInt64("big"), 1234567890123LL);
    EXPECT_DOUBLE_EQ(back->GetDouble("d"), 0.1);
    EXPECT_TRUE(back->GetBool("b"));
    EXPECT_TRUE(back->Member("n")->IsNull());
    EXPECT_EQ(back->ToString(), j->ToString());
}

TEST(Json, FloatAndDoubleStayApart) {
    auto j = ZRJsonFactory::CreateObject();
    j->SetFloat("f", 0.1f);
    j->SetDouble("d", 0.1);
    EXPECT_EQ(j->Member("f")->GetType(), ZRJsonType_Float);
    EXPECT_EQ(j->Member("d")->GetType(), ZRJsonType_Double);
    EXPECT_FLOAT_EQ(j->GetFloat("f"), 0.1f);
    // The float prints in its own shortest form, not as the widened double.
    EXPECT_EQ(std::string(j->ToString().c_str()), "{\"f\":0.1,\"d\":0.1}");
}

TEST(Json, NumbersPrintShortestAndReadBackExactly) {
    const double values[] = {0.1, 1.0 / 3.0, 1e300, -2.5e-10, 123456789.125, 5e-324};
    for (double v : values) {
        auto j = ZRJsonFactory::CreateArray();
        j->AppendDouble(v);
        auto back = ZRJsonFactory::Parse(j->ToString().c_str());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetDoubleAt(0), v) << j->ToString().c_str();
    }
}

// The printed text of a double is what std::to_chars gives as its shortest form
// (".0" added to a whole number), whichever way it is found.
std::string ShortestText(double v) {
    char buf[64];
    std::string text(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string PrintedDouble(double v) {
    ZRJson a(ZRJsonType_Array);
    a.AppendDouble(v);
    const std::string text = a.ToString().c_str();
    return text.substr(1, text.size() - 2);
}

TEST(Json, DoublesPrintTheirShortestText) {
    struct Case {
        double value;
        const char* text;
    };
    // Fixed and exponent forms at the points where the shorter one changes.
    const Case cases[] = {
        {25.4, "25.4"},        {-0.25, "-0.25"},          {1000.0, "1000.0"},       {10000.0, "10000.0"},
        {100000.0, "1e+05"},   {0.001, "0.001"},          {0.0001, "1e-04"},        {0.00015, "0.00015"},
        {2.5e-5, "2.5e-05"},   {12345.6789, "12345.6789"}, {-0.0, "-0.0"},           {0.0, "0.0"},
        {1e15, "1e+15"},       {123456789012345.0, "123456789012345.0"},            {0.1 + 0.2, "0.30000000000000004"},
        {999999999999999.9, "999999999999999.9"},          {1234567890123.45, "1234567890123.45"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintedDouble(c.value), c.text) << c.text;
    // Decimals of up to 17 digits at many scales, and their neighbours one unit apart.
    std::mt19937_64 rng(11);
    for (int k = 0; k < 20000; ++k) {
        const uint64_t mantissa = rng() % 100000000000000000ULL >> (rng() % 57);
        const double v = std::stod(std::to_string(mantissa) + "e" + std::to_string(static_cast<int>(rng() % 30) - 12));
        for (double x : {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)})
            ASSERT_EQ(PrintedDouble(x), ShortestText(x)) << mantissa;
    }
}

// Text of a known length is read as far as its first NUL, after a byte order mark;
// the caller's text is never written to.
TEST(Json, TextOfAKnownLengthReadsInACopy) {
    struct Case {
        std::string text;
        bool parsed;
        const char* printed;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF[1,\"a\"]", true, "[1,\"a\"]"},
        {std::string("[1]\0[2]", 7), true, "[1]"},
        {std::string("[\"a\0b\"]", 7), false, ""},
        {"[\"\\u00e9\\n\",\"\\ud83d\\ude00\"]", true, "[\"\xC3\xA9\\n\",\"\xF0\x9F\x98\x80\"]"},
        {"[1] x", false, ""},
    };
    for (const Case& c : cases) {
        const std::string before = c.text;
        auto j = ZRJsonFactory::Parse(c.text.data(), c.text.size());
        EXPECT_EQ(c.text, before);
        ASSERT_EQ(static_cast<bool>(j), c.parsed) << c.printed;
        if (j) {
            EXPECT_EQ(std::string(j->ToString().c_str()), c.printed);
        }
    }
    // The text up to its NUL takes no byte order mark.
    EXPECT_FALSE(ZRJsonFactory::Parse("\xEF\xBB\xBF[1]"));
    // Long texts read the same as short ones.
    std::string wide = "[";
    for (int k = 0; k < 3000; ++k) wide += (k ? ",\"" : "\"") + std::to_string(k) + "\\t\"";
    wide += "]";
    const std::string before = wide;
    auto j = ZRJsonFactory::Parse(wide.data(), wide.size());
    ASSERT_TRUE(j);
    EXPECT_EQ(wide, before);
    EXPECT_STREQ(j->GetStringAt(2999), "2999\t");
    EXPECT_EQ(std::string(j->ToString().c_str()), wide);
}

// Numbers read as the C library reads them, correctly rounded, whatever the
// process locale; these texts were misread by the parser's own conversion.
TEST(Json, NumbersReadAsCorrectlyRoundedDecimals) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"0e40", 0.0},
        {"184467440737095516155477572", 184467440737095516155477572.0},
        {"129439725550688e-339", 0.0},
        {"-0.0", -0.0},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1e-400", 0.0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"0.30000000000000004", 0.30000000000000004},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775809.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto j = ZRJsonFactory::Parse((std::string("[") + c.text + "]").c_str());
        ASSERT_TRUE(j);
        EXPECT_EQ(j->At(0)->GetType(), ZRJsonType_Double);
        EXPECT_EQ(j->GetDoubleAt(0), c.value);
        EXPECT_EQ(std::signbit(j->GetDoubleAt(0)), std::signbit(c.value));
    }
    // Beyond the range of a double there is no value: the text is refused.
    for (const char* text : {"[1.8e308]", "[-123e307]", "[1e400]"}) EXPECT_FALSE(ZRJsonFactory::Parse(text)) << text;
}

TEST(Json, IntegersKeepTheirKinds) {
    auto j = ZRJsonFactory::Parse("[0,-0,2147483647,2147483648,4294967296,-2147483648,-2147483649,"
                                  "9223372036854775807,9223372036854775808,18446744073709551615]");
    ASSERT_TRUE(j);
    const ZRJsonType kinds[] = {ZRJsonType_Int,    ZRJsonType_Int,   ZRJsonType_Int,   ZRJsonType_UInt,
                                ZRJsonType_Int64,  ZRJsonType_Int,   ZRJsonType_Int64, ZRJsonType_Int64,
                                ZRJsonType_UInt64, ZRJsonType_UInt64};
    ASSERT_EQ(j->Size(), 10);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(j->At(k)->GetType(), kinds[k]) << k;
    EXPECT_EQ(j->At(6)->AsInt64(), -2147483649LL);
    EXPECT_EQ(j->At(9)->AsUInt64(), 18446744073709551615ULL);
}

// Random doubles printed with 17 digits read back bit for bit.
TEST(Json, RandomDecimalsReadBackExactly) {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    int wrong = 0;
    for (int k = 0; k < 20000; ++k) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double v;
        std::memcpy(&v, &state, sizeof v);
        if (!std::isfinite(v)) continue;
        char text[64];
        std::snprintf(text, sizeof text, "[%.17g]", v);
        auto j = ZRJsonFactory::Parse(text);
        ASSERT_TRUE(j) << text;
        if (j->GetDoubleAt(0) != v) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Json, WholeDoublesReadBackAsDoubles) {
    auto j = ZRJsonFactory::CreateArray();
    j->AppendDouble(2.0);
    j->AppendDouble(-0.0);
    j->AppendDouble(123456.0);
    j->AppendDouble(1e21);
    j->AppendFloat(3.0f);
    j->AppendInt(4);
    EXPECT_EQ(std::string(j->ToString().c_str()), "[2.0,-0.0,123456.0,1e+21,3.0,4]");
    auto back = ZRJsonFactory::Parse(j->ToString().c_str());
    ASSERT_TRUE(back);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(back->At(k)->GetType(), ZRJsonType_Double) << k;
    EXPECT_TRUE(std::signbit(back->GetDoubleAt(1)));
    EXPECT_EQ(back->At(5)->GetType(), ZRJsonType_Int);
}

// A run of doubles appended at once gives what one call per number gives, after what
// the node held, and leaves earlier elements where they were.
TEST(Json, AppendDoublesMatchesOneCallPerNumber) {
    const double values[] = {0.1, -0.0, 1e308, 5e-324, -2.5, 123456.0};
    const size_t n = sizeof values / sizeof values[0];
    struct Case {
        const char* start;  // the node before the run
        size_t count;
    };
    for (const Case& c : {Case{"[]", n}, Case{"[1,\"a\"]", n}, Case{"{\"k\":1}", n}, Case{"7", 0}, Case{"[3]", 0}}) {
        auto one = ZRJsonFactory::Parse(c.start), run = ZRJsonFactory::Parse(c.start);
        ASSERT_TRUE(one && run) << c.start;
        const ZRJson* first = run->IsArray() && run->Size() > 0 ? run->At(0) : nullptr;
        if (!one->IsArray()) one->SetEmptyArray();
        for (size_t i = 0; i < c.count; ++i) one->AppendDouble(values[i]);
        run->AppendDoubles(values, c.count);
        EXPECT_TRUE(run->Equals(*one)) << c.start;
        EXPECT_EQ(std::string(run->ToString().c_str()), one->ToString().c_str()) << c.start;
        if (first) {
            EXPECT_EQ(run->At(0), first) << c.start;
        }
        for (int i = 0; i < run->Size(); ++i) EXPECT_EQ(run->At(i)->GetType(), one->At(i)->GetType()) << c.start;
    }
    // Grown again and again, every element stays in place and reads back.
    auto big = ZRJsonFactory::CreateArray();
    std::vector<double> many(1000);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<double>(i) / 7;
    big->AppendDoubles(many.data(), 3);
    const ZRJson* second = big->At(1);
    for (int round = 0; round < 20; ++round) big->AppendDoubles(many.data(), many.size());
    EXPECT_EQ(big->Size(), 3 + 20 * 1000);
    EXPECT_EQ(big->At(1), second);
    EXPECT_EQ(big->GetDoubleAt(3 + 19 * 1000 + 999), 999.0 / 7);
}

struct WrongTypeCase {
    const char* text;
    const char* key;
};

TEST(Json, FloatGettersSaturateBeyondTheFloatRange) {
    auto j = ZRJsonFactory::Parse("[-1e60,1e39,3e38,1.5,-0.0]");
    ASSERT_TRUE(j);
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(j->GetFloatAt(0), -kMax);
    EXPECT_EQ(j->GetFloatAt(1), kMax);
    EXPECT_EQ(j->GetFloatAt(2), 3e38f);
    EXPECT_EQ(j->GetFloatAt(3), 1.5f);
    EXPECT_TRUE(std::signbit(j->GetFloatAt(4)));
    // What a float member keeps prints as a number and reads back as the same float.
    auto out = ZRJsonFactory::CreateArray();
    out->AppendFloat(j->GetFloatAt(0));
    auto back = ZRJsonFactory::Parse(out->ToString().c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetFloatAt(0), -kMax) << out->ToString().c_str();
}

TEST(Json, GettersOfAnotherTypeGiveDefaults) {
    auto j = ZRJsonFactory::Parse(R"({"s":"5","i":5,"neg":-1,"b":true,"d":1.5,"o":{},"a":[]})");
    ASSERT_TRUE(j);
    EXPECT_EQ(j->GetInt("s", 9), 9);
    EXPECT_STREQ(j->GetString("i", "dflt"), "dflt");
    EXPECT_EQ(j->GetUInt("neg", 3), 3u);
    EXPECT_FALSE(j->GetBool("i"));
    EXPECT_EQ(j->GetInt("d", 4), 4);
    EXPECT_DOUBLE_EQ(j->GetDouble("i"), 5.0);
    EXPECT_EQ(j->GetInt("missing", 11), 11);
    EXPECT_EQ(j->GetArray("o"), nullptr);
    EXPECT_EQ(j->GetObject("a"), nullptr);
    EXPECT_NE(j->GetObject("o"), nullptr);
    // Array getters on an object, object getters on an array.
    EXPECT_EQ(j->At(0), nullptr);
    EXPECT_EQ(j->GetArray("a")->GetInt("x", 2), 2);
    EXPECT_STREQ(j->GetArray("a")->GetStringAt(5, "none"), "none");
}

TEST(Json, ParseErrorsGiveNull) {
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1} x", "\"unterminated", "{'a':1}"};
    for (const char* text : bad) {
        auto j = ZRJsonFactory::Parse(text);
        EXPECT_FALSE(j) << text;
        EXPECT_EQ(j.get(), nullptr);
    }
    EXPECT_FALSE(ZRJsonFactory::Parse(nullptr));
    EXPECT_TRUE(ZRJsonFactory::Parse("{}"));
    EXPECT_TRUE(ZRJsonFactory::Parse("[1]x", 3));
}

TEST(Json, DeepNestingIsRefusedWithoutCrash) {
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_FALSE(ZRJsonFactory::Parse(deep.c_str()));

    std::string ok(ZRJsonFactory::kMaxDepth, '[');
    ok += std::string(ZRJsonFactory::kMaxDepth, ']');
    EXPECT_TRUE(ZRJsonFactory::Parse(ok.c_str()));
    std::string over(ZRJsonFactory::kMaxDepth + 1, '[');
    over += std::string(ZRJsonFactory::kMaxDepth + 1, ']');
    EXPECT_FALSE(ZRJsonFactory::Parse(over.c_str()));
}

TEST(Json, SettersReplaceOtherTypesAndCreateOnDemand) {
    auto j = ZRJsonFactory::CreateObject();
    j->SetString("x", "text");
    j->SetInt("x", 3);
    EXPECT_EQ(j->Member("x")->GetType(), ZRJsonType_Int);
    EXPECT_EQ(j->MemberCount(), 1);
    ZRJson* arr = j->ArrayMember("x");  // replaces the int
    ASSERT_NE(arr, nullptr);
    EXPECT_TRUE(j->Member("x")->IsArray());
    arr->AppendString("b");
    arr->Insert(0, *ZRJsonFactory::Parse("\"a\""));
    arr->Insert(-1, *ZRJsonFactory::Parse("\"c\""));
    arr->Insert(99, *ZRJsonFactory::Parse("\"d\""));
    EXPECT_EQ(std::string(arr->ToString().c_str()), "[\"a\",\"b\",\"c\",\"d\"]");
    EXPECT_TRUE(arr->RemoveAt(1));
    EXPECT_FALSE(arr->RemoveAt(3));
    EXPECT_TRUE(j->RemoveMember("x"));
    EXPECT_FALSE(j->RemoveMember("x"));
    EXPECT_EQ(std::string(j->ToString().c_str()), "{}");
}

TEST(Json, DeepCopyIsIndependent) {
    auto j = ZRJsonFactory::Parse(R"({"a":{"b":[1,2,{"c":true}]}})");
    ASSERT_TRUE(j);
    ZRSharedPtr<ZRJson> copy = ZRJsonFactory::Copy(j.get());
    copy->GetObject("a")->GetArray("b")->At(2)->SetBool("c", false);
    EXPECT_TRUE(j->GetObject("a")->GetArray("b")->At(2)->GetBool("c"));
    EXPECT_FALSE(copy->Equals(*j));
    // Setting a member from one of its own descendants.
    j->Set("a", *j->GetObject("a")->GetArray("b"));
    EXPECT_EQ(std::string(j->ToString().c_str()), "{\"a\":[1,2,{\"c\":true}]}");
}

TEST(Json, AssigningBetweenAncestorAndDescendant) {
    auto j = ZRJsonFactory::Parse(R"({"a":{"b":[1,{"c":2}]}})");
    ASSERT_TRUE(j);
    ZRJson* b = j->GetObject("a")->GetArray("b");
    *b = *j;  // a node takes a copy of its own ancestor
    EXPECT_EQ(std::string(j->ToString().c_str()), R"({"a":{"b":{"a":{"b":[1,{"c":2}]}}}})");
    *j = *j->GetObject("a")->GetObject("b")->GetObject("a");  // and of its own descendant
    EXPECT_EQ(std::string(j->ToString().c_str()), R"({"b":[1,{"c":2}]})");
    ZRJson* arr = j->GetArray("b");
    arr->Insert(0, *arr);
    arr->Insert(-1, *arr->At(1));
    EXPECT_EQ(std::string(j->ToString().c_str()), R"({"b":[[1,{"c":2}],1,{"c":2},1]})");
}

TEST(Json, TypeNames) {
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Null), "null");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Bool), "bool");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Int), "int");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_UInt), "uint");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Float), "float");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Double), "double");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_String), "string");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Array), "array");
    EXPECT_STREQ(GetJsonTypeString(ZRJsonType_Object), "object");
    EXPECT_STREQ(GetJsonTypeString(static_cast<const ZRJson*>(nullptr)), "null");
}

TEST(Json, StringsWithEscapesAndUnicode) {
    auto j = ZRJsonFactory::CreateObject();
    j->SetString("t", "quote\" back\\ nl\n 你好");
    auto back = ZRJsonFactory::Parse(j->ToString().c_str());
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->GetString("t"), "quote\" back\\ nl\n 你好");
    auto esc = ZRJsonFactory::Parse(R"(["\u4f60\ud83d\ude00"])");
    ASSERT_TRUE(esc);
    EXPECT_STREQ(esc->GetStringAt(0), "你\xF0\x9F\x98\x80");
}

TEST(Json, UtilityLibraryLoadsAtRunTime) {
    // Hosts may load the library with dlopen; its per-thread data must not need the
    // start-up TLS block. A copy at another path is loaded as a new object.
    zrtest::TempDir dir;
    std::ifstream in(std::string(ZR_TEST_LIBDIR) + "/libzrutility.so", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string copy = dir.write("libzrutility_copy.so", std::string(std::istreambuf_iterator<char>(in), {}));
    void* h = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(h, nullptr) << dlerror();
    if (h) dlclose(h);
}

std::string ArrayOf(int n) {
    std::string s = "[";
    for (int k = 0; k < n; ++k) s += (k ? ",{\"k\":" : "{\"k\":") + std::to_string(k) + "}";
    return s + "]";
}

// Holds a tree in a per-thread object made before the thread's first JSON node.
struct ThreadHolder {
    ZRSharedPtr<ZRJson> json;
};
thread_local ThreadHolder t_holder;

TEST(Json, TreesFreedLateInThreadExitAreReleased) {
    const std::string text = ArrayOf(3000);
    std::thread([&text]() {
        t_holder.json = ZRSharedPtr<ZRJson>();
        t_holder.json = ZRJsonFactory::Parse(text.c_str());
        ASSERT_TRUE(t_holder.json);
    }).join();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(Json, NodesFreedOnAnotherThread) {
    const std::string text = ArrayOf(2000);
    for (int round = 0; round < 4; ++round) {
        std::vector<ZRSharedPtr<ZRJson>> made(8);
        std::vector<std::thread> makers;
        for (auto& slot : made) makers.emplace_back([&slot, &text]() { slot = ZRJsonFactory::Parse(text.c_str()); });
        for (auto& t : makers) t.join();
        std::vector<std::thread> freers;
        for (auto& slot : made) {
            ASSERT_TRUE(slot);
            freers.emplace_back([p = std::move(slot)]() mutable {
                EXPECT_EQ(p->Size(), 2000);
                p = ZRSharedPtr<ZRJson>();
                // Blocks freed here are reused by this thread's next tree.
                EXPECT_EQ(ZRJsonFactory::Parse("[{\"k\":1}]")->At(0)->GetInt("k"), 1);
            });
        }
        for (auto& t : freers) t.join();
    }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(Json, FreedNodesStayPoisonedForTheSanitizer) {
    ZRJson* node = new ZRJson(ZRJsonType_Object);
    delete node;
    // The first word links the cache's free list; the rest of the block is poisoned.
    EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<char*>(node) + sizeof(void*)));
    ZRJson* again = new ZRJson(ZRJsonType_Object);  // may reuse the block
    EXPECT_FALSE(__asan_address_is_poisoned(again));
    again->SetInt("k", 1);
    delete again;
}
#endif

TEST(Json, AllocationFailureWhileParsingGivesNull) {
    // More nodes than the per-thread block cache holds, so the heap is asked. A new
    // thread starts with an empty cache, whatever earlier tests left in this one's.
    const std::string text = ArrayOf(5000);
    std::thread([&text] {
        for (long okCount : {0L, 1L, 2L, 700L}) {
            CA_SetAllocFailAfter(okCount);
            ZRSharedPtr<ZRJson> j = ZRJsonFactory::Parse(text.c_str());
            ZRSharedPtr<ZRJson> k = ZRJsonFactory::Parse(text.c_str(), text.size());
            CA_SetAllocFailAfter(-1);
            EXPECT_FALSE(j) << okCount;
            EXPECT_FALSE(k) << okCount;
        }
    }).join();
    EXPECT_TRUE(ZRJsonFactory::Parse(text.c_str()));
}

// A long-lived tree (the configuration store keeps one) whose values are replaced
// again and again takes no new memory once it has reached its size.
TEST(Json, ReplacedValuesReuseTheTreesMemory) {
    ZRJson tree(ZRJsonType_Object);
    auto cycle = [&tree](int k) {
        tree.SetString("text", std::string(16 + k % 200, 'x').c_str());
        ZRJson* list = tree.ArrayMember("list");
        list->AppendDouble(k);
        if (list->Size() > 8) list->RemoveAt(0);
        tree.Set("copy", *list);
        tree.ObjectMember("o")->SetInt(("k" + std::to_string(k % 10)).c_str(), k);
        tree.RemoveMember("gone");
        tree.SetBool("gone", true);
    };
    for (int k = 0; k < 1000; ++k) cycle(k);
    bool failed = false;
    CA_SetAllocFailAfter(0);
    try {
        for (int k = 0; k < 200000; ++k) cycle(k);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    CA_SetAllocFailAfter(-1);
    EXPECT_FALSE(failed);
    EXPECT_EQ(tree.GetArray("copy")->Size(), 8);
}

TEST(Json, LengthMinusOneReadsToTheTerminator) {
    auto j = ZRJsonFactory::Parse("[1,2]", static_cast<size_t>(-1));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->Size(), 2);
    auto r = ZRJsonFactory::ParseJsonString(R"({"a":"b"})");
    ASSERT_TRUE(r);
    EXPECT_STREQ(r->GetString("a"), "b");
    EXPECT_TRUE(ZRJsonFactory::ParseJsonString("[1]x", 3));
    EXPECT_FALSE(ZRJsonFactory::ParseJsonString("{"));
    EXPECT_EQ(std::string(ZRJsonFactory::BuildJsonString(r.get()).c_str()), R"({"a":"b"})");
}

TEST(Json, UtilityLibraryKeepsItsPerThreadDataSmall) {
    // Every thread of the host carries the library's TLS block out of its stack;
    // a large block makes threads with small stacks fail to start.
    size_t tls = 0;
    bool found = false;
    auto visit = [](dl_phdr_info* info, size_t, void* data) {
        auto* out = static_cast<std::pair<size_t*, bool*>*>(data);
        if (std::string(info->dlpi_name).find("libzrutility.so") == std::string::npos) return 0;
        *out->second = true;
        for (int k = 0; k < info->dlpi_phnum; ++k)
            if (info->dlpi_phdr[k].p_type == PT_TLS) *out->first += info->dlpi_phdr[k].p_memsz;
        return 1;
    };
    std::pair<size_t*, bool*> data(&tls, &found);
    dl_iterate_phdr(visit, &data);
    ASSERT_TRUE(found);
    EXPECT_LE(tls, 1024u);
}

}  // namespace
