// JSON text: parse, print, and print-then-parse giving an equal tree.
#include "FuzzTarget.h"
#include "zrutility/ZRJson.h"

#include <vector>

namespace {

// Every array of doubles, rebuilt from its numbers at once, equals it and prints alike,
// also once an element has been taken out of both.
void CheckRuns(const ZRJson& tree) {
    std::vector<const ZRJson*> work{&tree};
    std::vector<double> numbers;
    while (!work.empty()) {
        const ZRJson* v = work.back();
        work.pop_back();
        for (int i = 0; i < v->Size(); ++i) work.push_back(v->IsObject() ? v->MemberValue(i) : v->At(i));
        if (!v->IsArray()) continue;
        numbers.clear();
        for (int i = 0; i < v->Size() && v->At(i)->GetType() == ZRJsonType_Double; ++i)
            numbers.push_back(v->At(i)->AsDouble());
        if (numbers.size() != static_cast<size_t>(v->Size())) continue;
        ZRJson run(ZRJsonType_Array), nodes(*v);
        run.AppendDoubles(numbers.data(), numbers.size());
        ZR_FUZZ_CHECK(run.Equals(*v) && v->Equals(run));
        ZR_FUZZ_CHECK(run.ToString() == v->ToString());
        const int middle = v->Size() / 2;
        ZR_FUZZ_CHECK(run.RemoveAt(middle) == nodes.RemoveAt(middle));
        ZR_FUZZ_CHECK(run.Equals(nodes) && run.ToString() == nodes.ToString());
    }
}

int Run(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    ZRSharedPtr<ZRJson> tree = ZRJsonFactory::Parse(text, size);
    if (!tree) return 0;
    const CCA_String printed = ZRJsonFactory::Print(tree.get());
    ZRSharedPtr<ZRJson> again = ZRJsonFactory::Parse(printed.c_str(), printed.GetLength());
    ZR_FUZZ_CHECK(again);
    ZR_FUZZ_CHECK(tree->Equals(*again));
    ZR_FUZZ_CHECK(ZRJsonFactory::Print(again.get()) == printed);
    ZRSharedPtr<ZRJson> copy = ZRJsonFactory::Copy(tree.get());
    ZR_FUZZ_CHECK(copy && copy->Equals(*tree));
    CheckRuns(*tree);
    return 0;
}

std::vector<std::string> Seeds() {
    return {"{}", "[]", "null", "0", "-1.5e-7", "\"\\u4f60\\ud83d\\ude00\"",
            "{\"APIDirPath\":\"/opt/zr\",\"PluginDir\":[\"a\",\"b\"],\"DocIndex\":0,\"VersionIndex\":-1}",
            "{\"a\":{\"b\":[1,2.5,true,false,null,\"x\"]},\"u\":4294967295,\"i64\":-9223372036854775808,"
            "\"u64\":18446744073709551615,\"d\":1e308}",
            "[[[[[[[[[[]]]]]]]]]]", "[[1.5,-0.0,1e-320,2.0],[0.1,7]]"};
}

}  // namespace

ZR_FUZZ_TARGET(json, Run, Seeds);
