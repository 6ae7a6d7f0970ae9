#include "modules/ZRApiOfficial_Proxy.h"

#include "zrofdapi/IZRApiOfficial_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiOfficial_Dev;

constexpr uint32_t kAll = 0;
constexpr uint32_t kOfd = ZRServed(ZRDocType_OFD);

#define ZR_OFFICIAL_PROXY_METHODS(D, P)                                                                            \
    D(P, kStartRecognize, "StartRecognize", M::kStartRecognize, From::Fixed, kOfd, 0, )                           \
    D(P, kAddData, "AddData", M::kAddData, From::Fixed, kOfd, 0, )                                                \
    D(P, kEndRecognize, "EndRecognize", M::kEndRecognize, From::Fixed, kOfd, 0, )                                 \
    D(P, kRecognizeDocument, "RecognizeDocument", M::kRecognizeDocument, From::Document, kAll, 0, )               \
    D(P, kGetOfficialFromMetadata, "GetOfficialFromMetadata", M::kGetOfficialFromMetadata, From::Document, kAll, \
      0, )                                                                                                         \
    D(P, kUpdateOfficialMetadata, "UpdateOfficialMetadata", M::kUpdateOfficialMetadata, From::Document, kAll, 0, )

ZR_OFFICIAL_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiOfficial_Proxy::")

constexpr ZRProxyMethod kOfficialMethods[] = {ZR_OFFICIAL_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_OFFICIAL_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kOfficialMethods, kListed), "every OFFICIAL method index has a description");

}  // namespace

ZRApiOfficial_Proxy::ZRApiOfficial_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_OFFICIAL) {}

IZRApiOfficial_Dev* ZRApiOfficial_Proxy::Official(const ZRProxyCall& call) {
    return static_cast<IZRApiOfficial_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiOfficial_Proxy::Methods() {
    return ZRProxyMethodSet{kOfficialMethods, sizeof kOfficialMethods / sizeof *kOfficialMethods};
}

bool ZRApiOfficial_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

int ZRApiOfficial_Proxy::StartRecognize(IZRApiContext* ctx, Options options) {
    return Call(kStartRecognize, ctx, {}, [&](ZRProxyCall& c) { return Official(c)->StartRecognize(ctx, options); });
}

bool ZRApiOfficial_Proxy::AddData(IZRApiContext* ctx, intptr_t data, intptr_t size, Options options) {
    return Call(kAddData, ctx, {}, [&](ZRProxyCall& c) { return Official(c)->AddData(ctx, data, size, options); });
}

IZRApiOfficial::Json ZRApiOfficial_Proxy::EndRecognize(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kEndRecognize, ctx, {},
                [&](ZRProxyCall& c) { return Official(c)->EndRecognize(ctx, value, options); });
}

IZRApiOfficial::Json ZRApiOfficial_Proxy::RecognizeDocument(IZRApiContext* ctx, Options options) {
    return Call(kRecognizeDocument, ctx, {},
                [&](ZRProxyCall& c) { return Official(c)->RecognizeDocument(ctx, options); });
}

IZRApiOfficial::Json ZRApiOfficial_Proxy::GetOfficialFromMetadata(IZRApiContext* ctx, Options options) {
    return Call(kGetOfficialFromMetadata, ctx, {},
                [&](ZRProxyCall& c) { return Official(c)->GetOfficialFromMetadata(ctx, options); });
}

bool ZRApiOfficial_Proxy::UpdateOfficialMetadata(IZRApiContext* ctx, Options options) {
    return Call(kUpdateOfficialMetadata, ctx, {},
                [&](ZRProxyCall& c) { return Official(c)->UpdateOfficialMetadata(ctx, options); });
}
