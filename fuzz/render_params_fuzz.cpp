// Render options: JSON text read into render parameters.
#include "FuzzTarget.h"
#include "zrofdapi/RenderParams.h"
#include "zrutility/ZRJson.h"

namespace {

int Run(const uint8_t* data, size_t size) {
    ZRSharedPtr<ZRJson> json = ZRJsonFactory::Parse(reinterpret_cast<const char*>(data), size);
    RenderParams params;
    parseRenderParams(params, json);
    for (const AnnotFilter& f : params.AnnotFilters) ZR_FUZZ_CHECK(f.IsRemaining ? f.IDList.empty() : true);
    for (const SealFilter& f : params.SealFilters) ZR_FUZZ_CHECK(f.IsRemaining ? f.CreatorList.empty() : true);
    return 0;
}

std::vector<std::string> Seeds() {
    return {"{}",
            R"({"RenderAnnot":[{"IsRemaining":false,"Type":[16],"IsRender":false,"SubType":["RectMask"],"Creator":["c"]}]})",
            R"({"RenderObject":[{"IsRemaining":false,"ID":[1,2.5,-1,"x"],"Type":[1]}],"RenderSeal":[{"RenderFlag":3}]})",
            R"({"RenderTemplatepage":[{"IsRemaining":false,"ID":[4294967295,1e30]}],"RenderAnnot":{}})"};
}

}  // namespace

ZR_FUZZ_TARGET(render_params, Run, Seeds);
