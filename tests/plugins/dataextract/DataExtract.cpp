// Data extraction for OFD on the condition search. GetFormatData reads the
// options "Key" and "Find" (UTF-8) and "PageIndex" and answers
//   "Value":   the text after "Key" in the topmost line holding it (GetVInfoByWstring,
//              which also reads "DelKey" and the bounds from the same options),
//   "Box":     [left, top, right, bottom] of the first occurrence of "Find" on the page,
//   "BoxText": the page's text inside that box;
// members whose lookup finds nothing are left out.
#include "zrofdapi/FormatData_Interface.h"
#include "zrofdapi/IZRApiDataExtraction_Dev.h"
#include "zrofdapi/IZRApiPlugin.h"
#include "zrofdapi/ZRApiCtxConditionGetData.h"
#include "zrofdapi/ZRExport.h"

namespace {

const ZRFormatDataType kKeywordData = static_cast<ZRFormatDataType>(1);

class KeywordData : public FormatData_Interface {
public:
    KeywordData() : FormatData_Interface(kKeywordData) {}

    ZRSharedPtr<ZRJson> GetFormatData(IZRApiContext* context, ZRSharedPtr<const ZRJson> options) override {
        if (!options) return ZRSharedPtr<ZRJson>();
        ZRApiCtxConditionGetData search(context);
        const int page = options->GetInt("PageIndex", 0);
        ZRSharedPtr<ZRJson> out = ZRJsonFactory::CreateObject();
        CCA_String value;
        if (search.GetVInfoByWstring(CCA_StringConverter::utf8_to_unicode(options->GetString("Key")), value, options))
            out->SetString("Value", value.c_str());
        CCA_GRect box;
        const CCA_GRect anywhere(-1e6f, -1e6f, 1e6f, 1e6f);
        if (search.SearchDataStrGRect(CCA_StringConverter::utf8_to_unicode(options->GetString("Find")), box, anywhere,
                                      page)) {
            ZRJson* edges = out->ArrayMember("Box");
            for (float edge : {box.left, box.top, box.right, box.bottom}) edges->AppendDouble(edge);
            out->SetString("BoxText", search.GetTextByRect(box, page).c_str());
        }
        return out;
    }
    ZRFormatDataType FormatDataType() override { return kKeywordData; }
};

class DataExtraction : public IZRApiDataExtraction_Dev {
public:
    DataExtraction() : IZRApiDataExtraction_Dev(ZRDocType_OFD) { SetSupportMethod(kGetFormatData); }
    Json GetFormatData(IZRApiContext* ctx, Options options) override { return m_handler.GetFormatData(ctx, options); }

private:
    KeywordData m_handler;
};

}  // namespace

extern "C" {

ZR_API ZRErrorCode ZRInitPlugin(IZRApi_Dev* api, IZRApiPlugin** plugin) {
    if (!api || !plugin) return ZR_E_INVALID_PARAM;
    IZRApiPluginCommon* self = new IZRApiPluginCommon(api, "zr_dataextract");
    DataExtraction* extraction = new DataExtraction;
    if (ZRFailed(self->RegisterInterface(extraction))) delete extraction;
    *plugin = self;
    return ZR_OK;
}

ZR_API void ZRUninitPlugin(IZRApiPlugin* plugin) {
    if (!plugin) return;
    plugin->UnregisterAllInterface();
    delete plugin;
}

}  // extern "C"
