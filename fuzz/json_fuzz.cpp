// JSON text: parse, print, and print-then-parse giving an equal tree.
#include "FuzzTarget.h"
#include "zrutility/ZRJson.h"

namespace {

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
    return 0;
}

std::vector<std::string> Seeds() {
    return {"{}", "[]", "null", "0", "-1.5e-7", "\"\\u4f60\\ud83d\\ude00\"",
            "{\"APIDirPath\":\"/opt/zr\",\"PluginDir\":[\"a\",\"b\"],\"DocIndex\":0,\"VersionIndex\":-1}",
            "{\"a\":{\"b\":[1,2.5,true,false,null,\"x\"]},\"u\":4294967295,\"i64\":-9223372036854775808,"
            "\"u64\":18446744073709551615,\"d\":1e308}",
            "[[[[[[[[[[]]]]]]]]]]"};
}

}  // namespace

ZR_FUZZ_TARGET(json, Run, Seeds);
