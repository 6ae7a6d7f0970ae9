// Arrays filled by AppendDoubles keep their numbers in one run until an element's
// node is asked for; whatever is done to them, they behave as arrays of nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "zrutility/ZRJson.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

const double kValues[] = {0.1, -0.0, 1e308, 5e-324, -2.5, 123456.0, 1.0 / 3, 7.0};
const size_t kCount = sizeof kValues / sizeof kValues[0];

// A run and the same numbers appended one node at a time.
struct Twins {
    ZRSharedPtr<ZRJson> run = ZRJsonFactory::CreateArray();
    ZRSharedPtr<ZRJson> nodes = ZRJsonFactory::CreateArray();
    Twins() {
        run->AppendDoubles(kValues, kCount);
        for (double v : kValues) nodes->AppendDouble(v);
    }
};

std::string Text(const ZRJson& j) { return j.ToString().c_str(); }

void ExpectSame(const ZRJson& run, const ZRJson& nodes, const std::string& what) {
    EXPECT_EQ(Text(run), Text(nodes)) << what;
    EXPECT_TRUE(run.Equals(nodes)) << what;
    EXPECT_TRUE(nodes.Equals(run)) << what;
    ASSERT_EQ(run.Size(), nodes.Size()) << what;
    for (int i = -1; i <= run.Size(); ++i) {
        EXPECT_EQ(run.GetIntAt(i, -7), nodes.GetIntAt(i, -7)) << what << " " << i;
        EXPECT_EQ(run.GetUIntAt(i, 7), nodes.GetUIntAt(i, 7)) << what << " " << i;
        EXPECT_EQ(run.GetBoolAt(i, true), nodes.GetBoolAt(i, true)) << what << " " << i;
        EXPECT_STREQ(run.GetStringAt(i, "d"), nodes.GetStringAt(i, "d")) << what << " " << i;
        const double a = run.GetDoubleAt(i, 9), b = nodes.GetDoubleAt(i, 9);
        EXPECT_TRUE(a == b && std::signbit(a) == std::signbit(b)) << what << " " << i;
        EXPECT_EQ(run.GetFloatAt(i, 9), nodes.GetFloatAt(i, 9)) << what << " " << i;
    }
    auto back = ZRJsonFactory::Parse(Text(run).c_str());
    ASSERT_TRUE(back) << what;
    EXPECT_TRUE(back->Equals(*ZRJsonFactory::Parse(Text(nodes).c_str()))) << what;
}

TEST(JsonRuns, EveryOperationMatchesAnArrayOfNodes) {
    const ZRJson one(ZRJsonType_Double);
    auto object = ZRJsonFactory::Parse(R"({"k":[1,2]})");
    struct Case {
        const char* name;
        std::function<void(ZRJson&)> op;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ZRJson&) {}},
        {"AppendDouble", [](ZRJson& a) { a.AppendDouble(4.25); }},
        {"AppendInt", [](ZRJson& a) { a.AppendInt(3); }},
        {"AppendUInt", [](ZRJson& a) { a.AppendUInt(3000000000u); }},
        {"AppendFloat", [](ZRJson& a) { a.AppendFloat(0.5f); }},
        {"AppendBool", [](ZRJson& a) { a.AppendBool(true); }},
        {"AppendString", [](ZRJson& a) { a.AppendString("a string longer than fifteen"); }},
        {"AppendObject", [](ZRJson& a) { a.AppendObject()->SetInt("k", 1); }},
        {"AppendArray", [](ZRJson& a) { a.AppendArray()->AppendDoubles(kValues, 3); }},
        {"Append", [&object](ZRJson& a) { a.Append(*object); }},
        {"Insert front", [&one](ZRJson& a) { a.Insert(0, one); }},
        {"Insert middle", [&object](ZRJson& a) { a.Insert(3, *object); }},
        {"Insert itself", [](ZRJson& a) { a.Insert(1, a); }},
        {"Insert past the end", [&one](ZRJson& a) { a.Insert(1000, one); }},
        {"RemoveAt front", [](ZRJson& a) { EXPECT_TRUE(a.RemoveAt(0)); }},
        {"RemoveAt middle", [](ZRJson& a) { EXPECT_TRUE(a.RemoveAt(4)); }},
        {"RemoveAt last", [](ZRJson& a) { EXPECT_TRUE(a.RemoveAt(a.Size() - 1)); }},
        {"RemoveAt outside", [](ZRJson& a) { EXPECT_FALSE(a.RemoveAt(a.Size())); EXPECT_FALSE(a.RemoveAt(-1)); }},
        {"RemoveAt all", [](ZRJson& a) { while (a.Size()) a.RemoveAt(0); }},
        {"AppendDoubles again", [](ZRJson& a) { a.AppendDoubles(kValues, kCount); }},
        {"AppendDoubles none", [](ZRJson& a) { a.AppendDoubles(kValues, 0); }},
        {"Clear, AppendDoubles", [](ZRJson& a) { a.Clear(); a.AppendDoubles(kValues + 2, 3); }},
        {"Clear", [](ZRJson& a) { a.Clear(); }},
        {"element set", [](ZRJson& a) { a.At(2)->SetStringValue("x"); }},
        {"element read, more doubles", [](ZRJson& a) { (void)a.At(2); a.AppendDoubles(kValues, 2); }},
        {"SetEmptyArray", [](ZRJson& a) { a.SetEmptyArray(); }},
        {"becomes an object", [](ZRJson& a) { a.SetInt("k", 2); }},
        {"becomes a double", [](ZRJson& a) { a.SetDoubleValue(2); }},
        {"assigned a copy of itself", [](ZRJson& a) { a = ZRJson(a); }},
        {"assigned an empty array", [](ZRJson& a) { a = ZRJson(ZRJsonType_Array); }},
    };
    for (const Case& c : cases) {
        Twins t;
        c.op(*t.run);
        c.op(*t.nodes);
        ExpectSame(*t.run, *t.nodes, c.name);
        // and once more after it, on top of what it left
        t.run->AppendDoubles(kValues, 3);
        t.nodes->AppendDoubles(kValues, 3);
        ExpectSame(*t.run, *t.nodes, std::string(c.name) + ", then AppendDoubles");
    }
}

TEST(JsonRuns, ElementPointersStayValidOnceHandedOut) {
    Twins t;
    ZRJson& run = *t.run;
    const ZRJson& reader = run;
    const ZRJson* third = reader.At(2);  // a reader of a const tree
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetType(), ZRJsonType_Double);
    EXPECT_EQ(third->AsDouble(), kValues[2]);
    EXPECT_EQ(reader.At(2), third);
    EXPECT_EQ(reader.At(static_cast<int>(kCount)), nullptr);
    // A writer gets the same node, and what it stores there is the array's.
    ZRJson* written = run.At(2);
    EXPECT_EQ(written, third);
    written->SetDoubleValue(-8);
    EXPECT_EQ(run.GetDoubleAt(2), -8);
    // More numbers, a prepended element and a removal keep the node in place.
    for (int k = 0; k < 100; ++k) run.AppendDoubles(kValues, kCount);
    ZRJson* added = run.AppendDouble(1.5);
    run.Insert(0, ZRJson(ZRJsonType_Null));
    EXPECT_TRUE(run.At(0)->IsNull());
    run.RemoveAt(1);
    EXPECT_EQ(run.At(2), third);
    EXPECT_EQ(third->AsDouble(), -8);
    EXPECT_EQ(run.At(run.Size() - 1), added);
    EXPECT_EQ(run.Size(), static_cast<int>(101 * kCount + 1));
}

TEST(JsonRuns, CopiesComparisonsAndPrintingOfRuns) {
    Twins t;
    ZRJson& run = *t.run;
    // Copies of a run, made in several ways, are equal and print alike.
    auto copy = ZRJsonFactory::Copy(&run);
    std::unique_ptr<ZRJson> clone(run.Clone());
    auto holder = ZRJsonFactory::CreateObject();
    holder->Set("a", run);
    ExpectSame(*copy, *t.nodes, "Copy");
    ExpectSame(*clone, *t.nodes, "Clone");
    ExpectSame(*holder->Member("a"), *t.nodes, "Set");
    EXPECT_TRUE(copy->Equals(run));
    // A copy is a tree of its own.
    copy->AppendDouble(1);
    EXPECT_EQ(run.Size(), static_cast<int>(kCount));
    EXPECT_FALSE(copy->Equals(run));
    // Numbers of another kind, or another value, differ from the run's doubles.
    const double whole[] = {1.0, 2.0};
    auto doubles = ZRJsonFactory::CreateArray();
    doubles->AppendDoubles(whole, 2);
    EXPECT_EQ(Text(*doubles), "[1.0,2.0]");
    EXPECT_FALSE(doubles->Equals(*ZRJsonFactory::Parse("[1,2]")));
    EXPECT_TRUE(doubles->Equals(*ZRJsonFactory::Parse("[1.0,2.0]")));
    EXPECT_FALSE(doubles->Equals(*ZRJsonFactory::Parse("[1.0,2.5]")));
    EXPECT_FALSE(doubles->Equals(*ZRJsonFactory::Parse("[1.0]")));
    // Numbers without a JSON form print as null, as a node's do.
    const double odd[] = {std::numeric_limits<double>::infinity(), std::nan(""), -0.0};
    auto oddRun = ZRJsonFactory::CreateArray();
    oddRun->AppendDoubles(odd, 3);
    EXPECT_EQ(Text(*oddRun), "[null,null,-0.0]");
    // A run inside a tree prints in its place.
    auto tree = ZRJsonFactory::Parse(R"({"a":1,"b":{"c":[]},"d":"e"})");
    tree->GetObject("b")->GetArray("c")->AppendDoubles(whole, 2);
    EXPECT_EQ(Text(*tree), R"({"a":1,"b":{"c":[1.0,2.0]},"d":"e"})");
}

TEST(JsonRuns, LongRunsGrowAndReadBack) {
    std::vector<double> values(1 << 16);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i) / 7 - 1000;
    auto run = ZRJsonFactory::CreateArray();
    auto nodes = ZRJsonFactory::CreateArray();
    for (int round = 0; round < 16; ++round) {
        run->AppendDoubles(values.data(), values.size());
        run->AppendDoubles(values.data(), 1);  // grows past a doubled capacity
    }
    for (int round = 0; round < 16; ++round) {
        for (double v : values) nodes->AppendDouble(v);
        nodes->AppendDouble(values[0]);
    }
    ASSERT_EQ(run->Size(), 16 * ((1 << 16) + 1));
    EXPECT_EQ(run->GetDoubleAt(run->Size() - 2), values.back());
    EXPECT_TRUE(run->Equals(*nodes));
    const std::string text = Text(*run);
    EXPECT_EQ(text, Text(*nodes));
    auto back = ZRJsonFactory::Parse(text.c_str(), text.size());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equals(*run));
    EXPECT_TRUE(ZRJsonFactory::Copy(run.get())->Equals(*nodes));
}

TEST(JsonRuns, ReadersOnSeveralThreadsShareOneRunsNodes) {
    Twins t;
    const ZRJson& run = *t.run;
    std::vector<std::vector<const ZRJson*>> seen(4);
    std::vector<std::thread> readers;
    for (auto& list : seen)
        readers.emplace_back([&run, &list]() {
            for (int i = 0; i < run.Size(); ++i) list.push_back(run.At(i));
            EXPECT_EQ(std::string(run.ToString().c_str()), std::string(ZRJson(run).ToString().c_str()));
        });
    for (auto& r : readers) r.join();
    for (const auto& list : seen) EXPECT_EQ(list, seen[0]);
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(seen[0][i]->AsDouble(), kValues[i]);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(JsonRuns, FreedRunsStayPoisonedForTheSanitizer) {
    auto tree = ZRJsonFactory::CreateObject();
    ZRJson* small = tree->ArrayMember("s");
    small->AppendDoubles(kValues, 4);
    const ZRJson* node = static_cast<const ZRJson*>(small)->At(1);
    tree->RemoveMember("s");
    EXPECT_TRUE(__asan_address_is_poisoned(reinterpret_cast<const char*>(node) + sizeof(void*)));
}
#endif

}  // namespace
