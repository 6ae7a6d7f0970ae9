#include "modules/ZRApiDataExtraction_Proxy.h"

#include "zrofdapi/IZRApiDataExtraction_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiDataExtraction_Dev;

constexpr uint32_t kAll = 0;

#define ZR_DATAEXTRACTION_PROXY_METHODS(D, P) \
    D(P, kGetFormatData, "GetFormatData", M::kGetFormatData, From::Document, kAll, 0, )

ZR_DATAEXTRACTION_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiDataExtraction_Proxy::")

constexpr ZRProxyMethod kExtractionMethods[] = {ZR_DATAEXTRACTION_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_DATAEXTRACTION_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kExtractionMethods, kListed), "every DATAEXTRACTION method index has a description");

}  // namespace

ZRApiDataExtraction_Proxy::ZRApiDataExtraction_Proxy(ZRProxyHost* host)
    : ZRApiInterface_Proxy(host, ZRInterfaceType_DATAEXTRACTION) {}

IZRApiDataExtraction_Dev* ZRApiDataExtraction_Proxy::Extraction(const ZRProxyCall& call) {
    return static_cast<IZRApiDataExtraction_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiDataExtraction_Proxy::Methods() {
    return ZRProxyMethodSet{kExtractionMethods, sizeof kExtractionMethods / sizeof *kExtractionMethods};
}

bool ZRApiDataExtraction_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

IZRApiDataExtraction::Json ZRApiDataExtraction_Proxy::GetFormatData(IZRApiContext* ctx, Options options) {
    return Call(kGetFormatData, ctx, {},
                [&](ZRProxyCall& c) { return Extraction(c)->GetFormatData(ctx, options); });
}
