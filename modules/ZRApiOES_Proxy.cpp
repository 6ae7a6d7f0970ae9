#include "modules/ZRApiOES_Proxy.h"

#include "zrofdapi/IZRApiOES_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiOES_Dev;

// The interface for ANY, no document, and 0x2000016 "OES" when none is registered.
#define ZR_OES_ANY .FixedType(ZRDocType_ANY).WhenMissing(ZR_E_NO_OES, "OES")
constexpr uint16_t kNoFlag = ZRProxy_NoFlagTest;

// Most operations have no method index and no support test and differ only in
// their trace line: they share the row kForward, each under its own name.
#define ZR_OES_PROXY_METHODS(D, P)                                                                         \
    D(P, kForward, "", ZRMethodNone, From::Fixed, 0, kNoFlag, ZR_OES_ANY)                                  \
    D(P, kCloseOESSession, "CloseOESSession", ZRMethodNone, From::Fixed, 0,                                \
      kNoFlag | ZRProxy_SilentWithoutArgument, ZR_OES_ANY)                                                 \
    /* The first form of GetTimeStampInfo tests its support flag. */                                       \
    D(P, kGetTimeStampInfo, "GetTimeStampInfo", M::kGetTimeStampInfo, From::Fixed, 0, 0, ZR_OES_ANY)       \
    /* No trace line, nothing cleared; -1 when no interface is registered. */                              \
    D(P, kGetSealImageByType, "GetSealImageByType", ZRMethodNone, From::Fixed, 0, kNoFlag | ZRProxy_Quiet, \
      ZR_OES_ANY.EmptyInt(-1))

ZR_OES_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiOES_Proxy::")

constexpr ZRProxyMethod kOesMethods[] = {ZR_OES_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_OES_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kOesMethods, kListed), "every OES method index has a description");

}  // namespace

ZRApiOES_Proxy::ZRApiOES_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_OES) {}

IZRApiOES_Dev* ZRApiOES_Proxy::Oes(const ZRProxyCall& call) { return static_cast<IZRApiOES_Dev*>(call.Interface()); }

ZRProxyMethodSet ZRApiOES_Proxy::Methods() {
    return ZRProxyMethodSet{kOesMethods, sizeof kOesMethods / sizeof *kOesMethods};
}

bool ZRApiOES_Proxy::IsSupportMethod(ZRDocType, unsigned char methodIndex) {
    return SupportsMethod(ZRDocType_ANY, methodIndex);
}

// ---- the forwarders, one per row of kind Op or Init

#define ZR_OES_IF_Op_Gen(x) x
#define ZR_OES_IF_Init_Gen(x) x
#define ZR_OES_IF_Hand_Gen(x)
#define ZR_OES_FORWARD(R, op, params, args)                                             \
    auto ZRApiOES_Proxy::op params -> R {                                               \
        static constexpr ZRProxyMethod kThis = kForward.Traced("ZRApiOES_Proxy::" #op); \
        return Call(kThis, ctx, {}, [&](ZRProxyCall& c) { return Oes(c)->op args; });   \
    }
#define ZR_OES_PROXY_BODY(A, kind, slot, R, op, params, args) ZR_OES_IF_##kind##_Gen(ZR_OES_FORWARD(R, op, params, args))

ZR_OES_OPERATIONS(ZR_OES_PROXY_BODY, _)

// ---- the three written by hand

bool ZRApiOES_Proxy::CloseOESSession(IZRApiContext* ctx, void* session) {
    return Call(kCloseOESSession, ctx, ZRProxyInput::Required(session),
                [&](ZRProxyCall& c) { return Oes(c)->CloseOESSession(ctx, session); });
}

bool ZRApiOES_Proxy::GetTimeStampInfo(IZRApiContext* ctx, void* session, const CCA_String& timeStamp, Json& info) {
    return Call(kGetTimeStampInfo, ctx, {},
                [&](ZRProxyCall& c) { return Oes(c)->GetTimeStampInfo(ctx, session, timeStamp, info); });
}

int ZRApiOES_Proxy::GetSealImageByType(IZRApiContext* ctx, void* session, const CCA_String& sealId,
                                       CCA_String& image, int type, intptr_t value) {
    if (!ctx || type < 0 || type > 2) return -2;
    return Call(kGetSealImageByType, ctx, {}, [&](ZRProxyCall& c) {
        return Oes(c)->GetSealImageByType(ctx, session, sealId, image, type, value);
    });
}
