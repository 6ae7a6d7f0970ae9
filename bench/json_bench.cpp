// Parse + print through ZRJson beside the same through RapidJSON's DOM and
// nlohmann::json, on documents of 1 KB, 100 KB and 10 MB shaped like this library's
// own: value records, extraction results with many numbers, deep and wide trees.
// Targets: ZRJson at most 1.3x RapidJSON's DOM at each size, its cost per byte at
// 10 MB at most 1.15x that at 100 KB, ahead of nlohmann::json; each scalar append at
// most 50 ns. The heap is kept warm for every side (no trimming, no mappings per
// iteration). Run with --benchmark_repetitions and read the "median" and "min" rows.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "zrutility/ZRJson.h"

namespace {

// A value record's JSON form (an outline item with its actions and destination).
void AddRecord(std::string& s, int k) {
    s += "{\"NodeType\":\"Outline\",\"Title\":\"Chapter " + std::to_string(k) +
         " \\u4f60\\u597d\",\"Level\":" + std::to_string(k % 7) + ",\"Open\":" + (k % 2 ? "true" : "false") +
         ",\"Color\":" + std::to_string(4278190080u + static_cast<unsigned>(k)) +
         ",\"Actions\":[{\"Type\":\"Goto\",\"Event\":\"CLICK\",\"Dest\":{\"Type\":\"XYZ\",\"PageIndex\":" +
         std::to_string(k) + ",\"Left\":" + std::to_string(k * 0.5) + ",\"Top\":841.89,\"Zoom\":1.0}}," +
         "{\"Type\":\"URI\",\"Event\":\"DO\",\"URI\":\"https://example.com/doc/" + std::to_string(k) +
         "\"}],\"Tags\":[\"a\",\"bb\",\"\"],\"Meta\":{}}";
}

// A text entry of an extraction in render form: four numbers per character.
void AddTextEntry(std::string& s, int k) {
    s += "{\"index\":" + std::to_string(k) + ",\"pageIndex\":" + std::to_string(k / 40) +
         ",\"text\":\"Paragraph text of entry " + std::to_string(k) +
         ", long enough to leave the node\",\"lvl\":\"9999\",\"cmptitle\":\"0\",\"rect\":{\"left\":25.4,\"top\":" +
         std::to_string(30.0 + k % 40 * 6.35) + ",\"right\":184.6,\"bottom\":" + std::to_string(33.5 + k % 40 * 6.35) +
         "},\"textArray\":[";
    char number[32];
    for (int c = 0; c < 10; ++c) {
        const double left = 25.4 + c * 3.9687499999999996, top = 266.7 - (k % 40) * 6.35;
        const double box[4] = {left, top, left + 3.5277777777777777, top - 4.2333333333333334};
        for (int q = 0; q < 4; ++q) {
            std::snprintf(number, sizeof number, "%s%.17g", c || q ? "," : "", box[q]);
            s += number;
        }
    }
    s += "]}";
}

// A deep and wide tree: nested objects eight levels down, arrays of small values at each.
void AddDeep(std::string& s, int k) {
    for (int d = 0; d < 8; ++d) s += "{\"level" + std::to_string(d) + "\":[" + std::to_string(k + d) + ",-1,null,\"x\"],\"next\":";
    s += "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]";
    for (int d = 0; d < 8; ++d) s += "}";
}

std::string MakeDocument(size_t targetBytes) {
    std::string records = "\"records\":[", text = "\"text\":[", deep = "\"deep\":[";
    const size_t third = targetBytes / 3;
    for (int k = 0; records.size() < third || text.size() < third || deep.size() < third; ++k) {
        if (records.size() < third) { if (k) records += ","; AddRecord(records, k); }
        if (text.size() < third) { if (k) text += ","; AddTextEntry(text, k); }
        if (deep.size() < third) { if (k) deep += ","; AddDeep(deep, k); }
    }
    return "{" + records + "]," + text + "]," + deep + "]}";
}

const std::string& Doc(int64_t size) {
    static const std::string small = MakeDocument(1024);
    static const std::string medium = MakeDocument(100 * 1024);
    static const std::string large = MakeDocument(10 * 1024 * 1024);
    return size <= 1024 ? small : size <= 100 * 1024 ? medium : large;
}

void BM_ZRJsonParsePrint(benchmark::State& state) {
    const std::string& text = Doc(state.range(0));
    for (auto _ : state) {
        auto j = ZRJsonFactory::Parse(text.c_str(), text.size());
        CCA_String out = j->ToString();
        benchmark::DoNotOptimize(out.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// RapidJSON's DOM with its default number reading (fast, some numbers one unit off
// in the last place) and with its full-precision reading (what ZRJson must match).
template <unsigned kFlags>
void BM_RapidJsonParsePrint(benchmark::State& state) {
    const std::string& text = Doc(state.range(0));
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse<kFlags>(text.c_str(), text.size());
        rapidjson::StringBuffer sb;
        rapidjson::Writer<rapidjson::StringBuffer> w(sb);
        d.Accept(w);
        benchmark::DoNotOptimize(sb.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_NlohmannParsePrint(benchmark::State& state) {
    const std::string& text = Doc(state.range(0));
    for (auto _ : state) {
        nlohmann::json j = nlohmann::json::parse(text);
        std::string out = j.dump();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// One scalar append or member set, in a tree of 1000 such values built and freed
// per iteration.
enum Scalar { kDouble, kInt, kUInt, kFloat, kBool, kShortString, kMember };

void BM_ZRJsonScalarAppend(benchmark::State& state) {
    const auto kind = static_cast<Scalar>(state.range(0));
    const char* const keys[] = {"index", "pageIndex", "left", "top", "right", "bottom", "lvl", "text"};
    for (auto _ : state) {
        ZRJson tree(ZRJsonType_Array);
        ZRJson* entry = kind == kMember ? tree.AppendObject() : nullptr;
        for (int k = 0; k < 1000; ++k) {
            switch (kind) {
                case kDouble: tree.AppendDouble(k * 0.25); break;
                case kInt: tree.AppendInt(k); break;
                case kUInt: tree.AppendUInt(static_cast<unsigned>(k)); break;
                case kFloat: tree.AppendFloat(static_cast<float>(k)); break;
                case kBool: tree.AppendBool(k & 1); break;
                case kShortString: tree.AppendString("0"); break;
                case kMember:
                    if (k % 8 == 0) entry = tree.AppendObject();
                    entry->SetInt(keys[k % 8], k);
                    break;
            }
        }
        benchmark::DoNotOptimize(tree.Size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

const int64_t kSizes[] = {1024, 100 * 1024, 10 * 1024 * 1024};

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t size : kSizes) b->Arg(size);
    b->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Least);
}

}  // namespace

BENCHMARK(BM_ZRJsonParsePrint)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_RapidJsonParsePrint, rapidjson::kParseDefaultFlags)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_RapidJsonParsePrint, rapidjson::kParseFullPrecisionFlag)->Apply(Sizes);
BENCHMARK(BM_NlohmannParsePrint)->Apply(Sizes);
BENCHMARK(BM_ZRJsonScalarAppend)->DenseRange(kDouble, kMember)->ComputeStatistics("min", Least);

int main(int argc, char** argv) {
    // The same warm heap for every side: freed memory is neither trimmed nor unmapped.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
