// Parsing and printing through the base library's XML trees beside parsing with
// pugixml alone, for nested and flat documents of the same element count.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include <pugixml.hpp>

#include "zrbase/CCA_XML.h"

namespace {

// `count` elements, each inside the one before (deep) or all under one root (flat).
const std::string& Document(int64_t count, bool deep) {
    static std::map<std::pair<int64_t, bool>, std::string> made;
    std::string& text = made[{count, deep}];
    if (text.empty()) {
        if (deep) {
            for (int64_t i = 0; i < count; ++i) text += "<d>";
            for (int64_t i = 0; i < count; ++i) text += "</d>";
        } else {
            text = "<d>";
            for (int64_t i = 1; i < count; ++i) text += "<d></d>";
            text += "</d>";
        }
    }
    return text;
}

void Parse(benchmark::State& state, bool deep) {
    const std::string& text = Document(state.range(0), deep);
    CCA_XMLFactory factory;
    for (auto _ : state) {
        ICA_XMLNode* root = factory.ParseXML(text.c_str(), text.size());
        if (!root) {
            state.SkipWithError("not parsed");
            break;
        }
        root->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The reference: pugixml's own parse of the same text.
void PugiParse(benchmark::State& state, bool deep) {
    const std::string& text = Document(state.range(0), deep);
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()).status);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Print(benchmark::State& state, bool deep) {
    const std::string& text = Document(state.range(0), deep);
    CCA_XMLFactory factory;
    ICA_XMLNode* root = factory.ParseXML(text.c_str(), text.size());
    for (auto _ : state) {
        CCA_String out = factory.PrintXML(root);
        benchmark::DoNotOptimize(out.c_str());
    }
    if (root) root->Release();
}

void BM_XmlParseDeep(benchmark::State& state) { Parse(state, true); }
void BM_XmlParseFlat(benchmark::State& state) { Parse(state, false); }
void BM_PugiParseDeep(benchmark::State& state) { PugiParse(state, true); }
void BM_PugiParseFlat(benchmark::State& state) { PugiParse(state, false); }
void BM_XmlPrintDeep(benchmark::State& state) { Print(state, true); }
void BM_XmlPrintFlat(benchmark::State& state) { Print(state, false); }

}  // namespace

#define ZR_XML_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_XmlParseDeep) ZR_XML_SIZES;
BENCHMARK(BM_PugiParseDeep) ZR_XML_SIZES;
BENCHMARK(BM_XmlParseFlat) ZR_XML_SIZES;
BENCHMARK(BM_PugiParseFlat) ZR_XML_SIZES;
BENCHMARK(BM_XmlPrintDeep) ZR_XML_SIZES;
BENCHMARK(BM_XmlPrintFlat) ZR_XML_SIZES;
BENCHMARK_MAIN();
