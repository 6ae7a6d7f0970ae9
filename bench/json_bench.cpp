// Parse + print through ZRJson beside the same through raw RapidJSON.
#include <benchmark/benchmark.h>

#include <string>

#include "rapidjson/document.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"
#include "zrutility/ZRJson.h"

namespace {

std::string MakeDocument(size_t targetBytes) {
    std::string s = "{\"items\":[";
    int k = 0;
    while (s.size() < targetBytes) {
        if (k) s += ",";
        s += "{\"id\":" + std::to_string(k) + ",\"name\":\"item number " + std::to_string(k) +
             "\",\"price\":" + std::to_string(k * 1.25) + ",\"ok\":true,\"tags\":[\"a\",\"b\"]}";
        ++k;
    }
    s += "],\"count\":" + std::to_string(k) + "}";
    return s;
}

const std::string& Doc(int64_t size) {
    static const std::string small = MakeDocument(1024);
    static const std::string large = MakeDocument(100 * 1024);
    return size <= 1024 ? small : large;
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

void BM_RapidJsonParsePrint(benchmark::State& state) {
    const std::string& text = Doc(state.range(0));
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
        rapidjson::StringBuffer sb;
        rapidjson::Writer<rapidjson::StringBuffer> w(sb);
        d.Accept(w);
        benchmark::DoNotOptimize(sb.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_ZRJsonParsePrint)->Arg(1024)->Arg(100 * 1024);
BENCHMARK(BM_RapidJsonParsePrint)->Arg(1024)->Arg(100 * 1024);
BENCHMARK_MAIN();
