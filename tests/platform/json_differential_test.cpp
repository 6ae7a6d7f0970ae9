// ZRJson beside RapidJSON's own reader on a corpus (the JSON fuzz targets' seeds
// and kept inputs, the value records' JSON forms, numbers at the edges of the double
// range): the same structure and strings, every number as strtod_l reads its text in
// the C locale, and the printed text reads back the same.
#include <dirent.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "rapidjson/reader.h"
#include "zrutility/ZRJson.h"

namespace {

// One reading event: "{", "}", "[", "]", "k" key, "s" string, "n" number text, "b", "z" (null).
struct Event {
    char kind;
    std::string text;
    bool operator==(const Event& o) const { return kind == o.kind && text == o.text; }
};

struct Recorder : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Recorder> {
    std::vector<Event> events;
    bool Null() { events.push_back({'z', ""}); return true; }
    bool Bool(bool b) { events.push_back({'b', b ? "1" : "0"}); return true; }
    bool RawNumber(const char* s, rapidjson::SizeType len, bool) { events.push_back({'n', std::string(s, len)}); return true; }
    bool String(const char* s, rapidjson::SizeType len, bool) { events.push_back({'s', std::string(s, len)}); return true; }
    bool Key(const char* s, rapidjson::SizeType len, bool) { events.push_back({'k', std::string(s, len)}); return true; }
    bool StartObject() { events.push_back({'{', ""}); return true; }
    bool EndObject(rapidjson::SizeType) { events.push_back({'}', ""}); return true; }
    bool StartArray() { events.push_back({'[', ""}); return true; }
    bool EndArray(rapidjson::SizeType) { events.push_back({']', ""}); return true; }
};

// Iterative, so that the corpus's deeply nested inputs cannot overflow the stack.
bool RapidEvents(const std::string& text, std::vector<Event>& out) {
    Recorder r;
    rapidjson::Reader reader;
    rapidjson::MemoryStream ms(text.data(), text.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(ms);
    if (reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(is, r).IsError()) return false;
    out = std::move(r.events);
    return true;
}

double CRead(const std::string& text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

bool IntegerText(const std::string& t) { return t.find_first_of(".eE") == std::string::npos; }

// What a number's text stands for: an integer that fits 64 bits, else the bits of its double.
std::string ValueOf(const std::string& text) {
    if (IntegerText(text)) {
        errno = 0;
        const std::string i = text[0] == '-' ? std::to_string(std::strtoimax(text.c_str(), nullptr, 10))
                                             : std::to_string(std::strtoumax(text.c_str(), nullptr, 10));
        if (errno != ERANGE) return "i" + i;
    }
    const double d = CRead(text);
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return "d" + std::to_string(bits);
}

// The tree's events in reading order; numbers are checked against the texts as they come.
class TreeWalk {
public:
    explicit TreeWalk(const std::vector<Event>& texts) : m_texts(texts) {}

    void Walk(const ZRJson& v) {
        switch (v.GetType()) {
            case ZRJsonType_Null: Emit({'z', ""}); break;
            case ZRJsonType_Bool: Emit({'b', v.AsBool() ? "1" : "0"}); break;
            case ZRJsonType_String: Emit({'s', std::string(v.AsString(), v.AsStringLength())}); break;
            case ZRJsonType_Array:
                Emit({'[', ""});
                for (int k = 0; k < v.Size(); ++k) Walk(*v.At(k));
                Emit({']', ""});
                break;
            case ZRJsonType_Object:
                Emit({'{', ""});
                for (int k = 0; k < v.MemberCount(); ++k) {
                    Emit({'k', v.MemberName(k)});
                    Walk(*v.MemberValue(k));
                }
                Emit({'}', ""});
                break;
            default: Number(v); break;
        }
    }
    bool Complete() const { return m_next == m_texts.size(); }

private:
    void Emit(const Event& e) {
        ASSERT_LT(m_next, m_texts.size());
        EXPECT_EQ(m_texts[m_next].kind, e.kind) << m_next;
        EXPECT_EQ(m_texts[m_next].text, e.text) << m_next;
        ++m_next;
    }
    void Number(const ZRJson& v) {
        ASSERT_LT(m_next, m_texts.size());
        const std::string& text = m_texts[m_next++].text;
        SCOPED_TRACE(text);
        if (IntegerText(text)) {
            // Integers that fit 64 bits keep an integer kind.
            errno = 0;
            if (text[0] == '-') {
                const intmax_t i = std::strtoimax(text.c_str(), nullptr, 10);
                if (errno != ERANGE) {
                    EXPECT_TRUE(v.IsInteger());
                    EXPECT_EQ(v.AsInt64(), i);
                    return;
                }
            } else {
                const uintmax_t u = std::strtoumax(text.c_str(), nullptr, 10);
                if (errno != ERANGE) {
                    EXPECT_TRUE(v.IsInteger());
                    EXPECT_EQ(v.AsUInt64(), u);
                    return;
                }
            }
        }
        EXPECT_EQ(v.GetType(), ZRJsonType_Double);
        const double want = CRead(text);
        const double got = v.AsDouble();
        EXPECT_EQ(std::memcmp(&want, &got, sizeof got), 0) << got << " != " << want;
    }

    const std::vector<Event>& m_texts;
    size_t m_next = 0;
};

// Both readers agree, and the printed tree reads back to the same events and numbers.
void Compare(const std::string& text) {
    std::vector<Event> rapid;
    const bool rapidOk = RapidEvents(text, rapid);
    ZRSharedPtr<ZRJson> tree = ZRJsonFactory::Parse(text.data(), text.size());
    if (!tree) return;  // refused: deeper than the bound, or a number beyond the range
    ASSERT_TRUE(rapidOk);
    TreeWalk walk(rapid);
    walk.Walk(*tree);
    EXPECT_TRUE(walk.Complete());

    const std::string printed = ZRJsonFactory::Print(tree.get()).str();
    std::vector<Event> again;
    ASSERT_TRUE(RapidEvents(printed, again)) << printed;
    ASSERT_EQ(again.size(), rapid.size());
    for (size_t k = 0; k < rapid.size(); ++k) {
        if (rapid[k].kind != 'n') {
            EXPECT_EQ(again[k], rapid[k]) << k;
            continue;
        }
        EXPECT_EQ(ValueOf(again[k].text), ValueOf(rapid[k].text)) << rapid[k].text << " printed as " << again[k].text;
    }
}

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> texts;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
            std::ostringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
        closedir(d);
    }
    return texts;
}

TEST(JsonDifferential, SeedsKeptInputsAndRecords) {
    int compared = 0;
    for (const char* name : {"json", "records", "annot_json", "invoice", "render_params", "service_answer"}) {
        const zrfuzz::Target* target = zrfuzz::FindTarget(name);
        ASSERT_NE(target, nullptr) << name;
        std::vector<std::string> corpus = target->seeds();
        for (std::string& kept : Files(std::string(ZR_REGRESS_DIR) + "/" + name)) corpus.push_back(std::move(kept));
        for (const std::string& text : corpus) {
            SCOPED_TRACE(std::string(name) + ": " + text.substr(0, 200));
            Compare(text);
            ++compared;
        }
    }
    EXPECT_GT(compared, 30);
}

TEST(JsonDifferential, NumbersAtTheEdges) {
    std::vector<std::string> numbers = {
        "0", "-0", "0.0", "-0.0", "0e0", "-0e-0", "1e-400", "-1e-400", "2.2250738585072014e-308",
        "2.2250738585072011e-308", "2.2250738585072012e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
        "2.4703282292062328e-324", "1e-323", "4.94065645841246544e-324", "1.7976931348623157e308",
        "1.7976931348623158e308", "-1.7976931348623157e308", "9007199254740993", "9007199254740993.0",
        "1.00000000000000011102230246251565404236316680908203125", "0.1", "0.30000000000000004",
        "123456789012345678", "12345678901234567890123", "18446744073709551615", "18446744073709551616",
        "-9223372036854775808", "-9223372036854775809", "2147483648", "-2147483649", "4294967296",
        "8.98846567431158e307", "1.1754943508222875e-38", "3.4028234663852886e38", "5e-324", "1E+2", "1e-7",
        "123456789012345e-22", "999999999999999e22", "9999999999999999e22", "1e22", "1e23", "1e-22", "1e-23",
        "0.000000000000000000001", "123456789012345.6", "12345678901234.5", "-0.0e5", "0.1e-0", "7e+0",
    };
    // Random doubles, written with 17 significant digits and as tiny or subnormal values.
    std::mt19937_64 random(0x243F6A8885A308D3ULL);
    for (int k = 0; k < 2000; ++k) {
        const uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v)) continue;
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        numbers.push_back(text);
        std::snprintf(text, sizeof text, "%.16e", v / 1e300);  // subnormals and tiny values
        numbers.push_back(text);
    }
    // Short decimals: up to 15 significant digits, powers of ten around 10^±22.
    for (int k = 0; k < 2000; ++k) {
        const uint64_t state = random();
        const uint64_t mantissa = state % 1000000000000000ULL;
        const int digits = static_cast<int>(state >> 59) + 1, exponent = static_cast<int>((state >> 40) % 61) - 30;
        const std::string m = std::to_string(mantissa);
        const size_t point = std::min(m.size(), static_cast<size_t>(digits));
        numbers.push_back(m.substr(0, point) + "." + (point < m.size() ? m.substr(point) : "0") + "e" +
                          std::to_string(exponent));
    }
    std::string all = "[";
    for (const std::string& n : numbers) all += (all.size() > 1 ? "," : "") + n;
    all += "]";
    SCOPED_TRACE("numbers");
    Compare(all);
    for (const std::string& n : numbers) {
        SCOPED_TRACE(n);
        auto tree = ZRJsonFactory::Parse(n.c_str());
        ASSERT_TRUE(tree);
        Compare(n);
    }
}

}  // namespace
