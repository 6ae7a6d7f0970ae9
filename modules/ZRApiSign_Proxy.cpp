#include "modules/ZRApiSign_Proxy.h"

#include "zrofdapi/IZRApiSign_Dev.h"
#include "zrutility/ZRCert.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiSign_Dev;

constexpr From kOpt = From::OptionOrDocument;
constexpr From kDoc = From::Document;
constexpr uint16_t kNeeds = ZRProxy_NeedsDocument;
// Held from the document test through the plugin call.
constexpr uint16_t kLocked = ZRProxy_NeedsDocument | ZRProxy_SaveLock;
// Steps up to the document test, then the utility library.
constexpr uint16_t kLocal = ZRProxy_NoLookup;

#define ZR_SIGN_PROXY_METHODS(D, P)                                                                        \
    D(P, kGetSignCount, "GetSignCount", M::kGetSignCount, kOpt, 0, kNeeds, )                              \
    D(P, kVerify, "Verify", M::kVerify, kOpt, 0, 0, )                                                     \
    D(P, kDecryptSeal, "DecryptSeal", M::kDecryptSeal, kOpt, 0, kNeeds, )                                 \
    D(P, kGetSignInfo, "GetSignInfo", M::kGetSignInfo, kOpt, 0, kLocked, )                                \
    D(P, kSignInfosByPoint, "SignInfosByPoint", M::kGetSignInfo, kOpt, 0, kNeeds, )                       \
    D(P, kGetSignatureValue, "GetSignatureValue", M::kGetSignatureValue, kOpt, 0, kLocked, )              \
    D(P, kProcessSign, "ProcessSign", M::kProcessSign, kOpt, 0, kNeeds, )                                 \
    D(P, kProcessRawSign, "ProcessRawSign", M::kProcessRawSign, kOpt, 0, kNeeds, )                        \
    D(P, kProcessAddTimeStamp, "ProcessAddTimeStamp", M::kProcessAddTimeStamp, kOpt, 0, kNeeds, )         \
    D(P, kSign, "Sign", M::kSign, kOpt, 0, kNeeds, )                                                      \
    D(P, kRawSignValue, "RawSign", M::kRawSign, kOpt, 0, kNeeds, )                                        \
    D(P, kRawSign, "RawSign", M::kRawSign, kOpt, 0, kNeeds, )                                             \
    D(P, kAddTimeStamp, "AddTimeStamp", M::kAddTimeStamp, kOpt, 0, kNeeds, )                              \
    D(P, kApplySign, "ApplySign", M::kApplySign, kOpt, 0, kNeeds, )                                       \
    D(P, kRemoveSignatures, "RemoveSignatures", M::kRemoveSignatures, kOpt, 0, kNeeds, )                  \
    D(P, kRemoveSignatureByIDs, "RemoveSignatureByID", M::kRemoveSignatureByID, kOpt, 0, kLocked, )       \
    D(P, kRemoveSignatureByID, "RemoveSignatureByID", M::kRemoveSignatureByID, kOpt, 0, kLocked, )        \
    D(P, kMakeSignatureXMLDigest, "MakeSignatureXMLDigest", M::kMakeSignatureXMLDigest, kOpt, 0, kNeeds, ) \
    D(P, kRemoveSignatureNode, "RemoveSignatureNode", M::kRemoveSignatureNode, kDoc, 0, 0, )              \
    D(P, kAddSignedValue, "AddSignedValue", M::kAddSignedValue, kDoc, 0, 0, )                             \
    D(P, kHalfSignDocDigest, "HalfSignDocDigest", M::kHalfSignDocDigest, kOpt, 0, kNeeds, )               \
    D(P, kHalfSignAddSignedValue, "HalfSignAddSignedValue", M::kHalfSignAddSignedValue, kDoc, 0, 0, )     \
    D(P, kAddCommonSeal, "AddCommonSeal", M::kAddCommonSeal, kOpt, 0, 0, )                                \
    D(P, kAddAcrossPageSeal, "AddAcrossPageSeal", M::kAddAcrossPageSeal, kOpt, 0, 0, )                    \
    D(P, kAddAcrossPageRawSign, "AddAcrossPageRawSign", M::kAddAcrossPageRawSign, kOpt, 0, kNeeds, )      \
    D(P, kCanEdit, "CanEdit", M::kCanEdit, kOpt, 0, kNeeds, )                                             \
    D(P, kCanSign, "CanSign", M::kCanSign, kOpt, 0, kNeeds, )                                             \
    D(P, kGetDocModifyPermission, "GetDocModifyPermission", M::kCanSign, kDoc, 0, 0, )                    \
    D(P, kCheckUnsignCertificate, "CheckUnsignCertificate", M::kCheckUnsignCertificate, kOpt, 0, kNeeds, ) \
    D(P, kCheckSignedCertificate, "CheckSignedCertificate", M::kCheckSignedCertificate, kOpt, 0, kNeeds, ) \
    D(P, kCertificateFix, "CertificateFix", M::kCertificateFix, kOpt, 0, kNeeds, )                        \
    D(P, kParseCert, "ParseCert", M::kParseCert, kDoc, 0, kLocal, )                                       \
    D(P, kParsePrivateCert, "ParsePrivateCert", M::kParsePrivateCert, kDoc, 0, kLocal, .EmptyInt(-1))     \
    D(P, kExportPublicCert, "ExportPublicCert", M::kExportPublicCert, kDoc, 0, kLocal, .EmptyInt(-1))

ZR_SIGN_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiSign_Proxy::")

constexpr ZRProxyMethod kSignMethods[] = {ZR_SIGN_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_SIGN_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kSignMethods, kListed), "every SIGN method index has a description");

// The options the plugin's GetSignInfo gets from SignInfosByPoint: a copy of the
// host's object (never the object itself), else a new one, with "PageIndex".
ZRSharedPtr<const ZRJson> PageOptions(const ZRJson* options, int pageIndex) {
    ZRSharedPtr<ZRJson> copy(options && options->IsObject() ? options->Clone() : nullptr);
    if (!copy) copy = ZRJsonFactory::Parse("{}");
    if (copy) copy->SetInt("PageIndex", pageIndex);
    return copy;
}

}  // namespace

ZRApiSign_Proxy::ZRApiSign_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_SIGN) {}

IZRApiSign_Dev* ZRApiSign_Proxy::Plugin(const ZRProxyCall& call) {
    return static_cast<IZRApiSign_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiSign_Proxy::Methods() {
    return ZRProxyMethodSet{kSignMethods, sizeof kSignMethods / sizeof *kSignMethods};
}

bool ZRApiSign_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

// ---- the forwarders, one per row of kind Opt or Doc

#define ZR_SIGN_FORWARD(tag, R, op, params, args, input)                                   \
    auto ZRApiSign_Proxy::op params -> R {                                                 \
        return Call(tag, ctx, input, [&](ZRProxyCall& c) { return Plugin(c)->op args; });  \
    }
#define ZR_SIGN_BODY_Opt(tag, R, op, params, args) \
    ZR_SIGN_FORWARD(tag, R, op, params, args, ZRProxyInput::Options(options.get()))
#define ZR_SIGN_BODY_Doc(tag, R, op, params, args) ZR_SIGN_FORWARD(tag, R, op, params, args, ZRProxyInput())
#define ZR_SIGN_BODY_Hand(tag, R, op, params, args)
#define ZR_SIGN_PROXY_BODY(A, kind, tag, R, op, params, args) ZR_SIGN_BODY_##kind(tag, R, op, params, args)

ZR_SIGN_PUBLIC_OPERATIONS(ZR_SIGN_PROXY_BODY, _)

// ---- written by hand

bool ZRApiSign_Proxy::SignInfosByPoint(IZRApiContext* ctx, int pageIndex, const CCA_GPoint& point, SignInfos& out,
                                       Options options) {
    return Call(kSignInfosByPoint, ctx, ZRProxyInput::Options(options.get()), [&](ZRProxyCall& c) {
        SignInfos found;
        if (!Plugin(c)->GetSignInfo(ctx, found, PageOptions(options.get(), pageIndex))) return false;
        for (const SignInfo& info : found)
            for (const StampAnnot& stamp : info.stamps)
                if (stamp.Contains(point.x, point.y)) out.Add(info);
        return true;
    });
}

bool ZRApiSign_Proxy::ParseCert(IZRApiContext* ctx, const CCA_String& certificate, CertInfo& out) {
    return Call(kParseCert, ctx, {}, [&](ZRProxyCall&) { return ParsePublicKeyCert(certificate, out); });
}

int ZRApiSign_Proxy::ParsePrivateCert(IZRApiContext* ctx, const CCA_String& pkcs12, const CCA_String& password,
                                      CertInfo& out) {
    return Call(kParsePrivateCert, ctx, {},
                [&](ZRProxyCall&) { return ParsePrivateKeyCert(pkcs12, password, out); });
}

int ZRApiSign_Proxy::ExportPublicCert(IZRApiContext* ctx, const CCA_String& pkcs12, const CCA_String& password,
                                      const CCA_String& path) {
    return Call(kExportPublicCert, ctx, {},
                [&](ZRProxyCall&) { return ExportPublicKeyCert(pkcs12, password, path); });
}
