#include "modules/ZRApiStandardCheck_Proxy.h"

#include "api/ZRLog.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiStandardCheck_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiStandardCheck_Dev;

// One description per row of the operation list, in its order: the name, the
// index of the support flag and where the document type comes from ("file": the
// path's extension only; "stream": the content; "document": the open document;
// "fixed": OFD, no document needed).
#define ZR_STANDARDCHECK_PROXY_METHODS(D, P) \
    D(P, "DocStandardCheck", M::kDocStandardCheck, From::File)                                                     \
    D(P, "DocStandardCheck", M::kDocStandardCheck, From::Document)                                                 \
    D(P, "OFDDocumentRepair", M::kOFDDocumentRepair, From::Document)                                               \
    D(P, "OFDDocumentRepair", M::kOFDDocumentRepair, From::Stream)                                                 \
    D(P, "OFDDocumentRepair", M::kOFDDocumentRepair, From::File)                                                   \
    D(P, "OFD2OFDA", M::kOFD2OFDA, From::Stream)                                                                   \
    D(P, "OFD2OFDA", M::kOFD2OFDA, From::File)                                                                     \
    D(P, "OFDAStandardCheck", M::kOFDAStandardCheck, From::Stream)                                                 \
    D(P, "OFDAStandardCheck", M::kOFDAStandardCheck, From::File)                                                   \
    D(P, "OFDAStandardCheck", M::kOFDAStandardCheck, From::Document)                                               \
    D(P, "IsOFDADocument", M::kIsOFDADocument, From::Fixed)                                                        \
    D(P, "GJBDocStandardCheck", M::kGJBDocStandardCheck, From::Fixed)                                              \
    D(P, "GJBDocStandardCheck", M::kGJBDocStandardCheck, From::Fixed)                                              \
    D(P, "GJBArchivePackageCheck", M::kGJBArchivePackageCheck, From::Fixed)                                        \
    D(P, "GJBSignedDataCheck", M::kGJBSignedDataCheck, From::Fixed)                                                \
    D(P, "GJBSignedDataCheck", M::kGJBSignedDataCheck, From::Fixed)                                                \
    D(P, "FileDataFormatCheck", M::kFileDataFormatCheck, From::Fixed)                                              \
    D(P, "DZSignedDataCheck", M::kDZSignedDataCheck, From::Fixed)                                                  \
    D(P, "DZFixedLayoutDocCheck", M::kDZFixedLayoutDocCheck, From::Fixed)                                          \
    D(P, "OPGZipCheck", M::kOPGZipCheck, From::Fixed)                                                              \
    D(P, "GetStandardCnfData", M::kGetStandardCnfData, From::Fixed)                                                \
    D(P, "AddStandardCnfData", M::kAddStandardCnfData, From::Fixed)                                                \
    D(P, "UpdateStandardCnfData", M::kUpdateStandardCnfData, From::Fixed)                                          \
    D(P, "DelStandardCnfData", M::kDelStandardCnfData, From::Fixed)                                                \
    D(P, "ReloadStandardCnfData", M::kReloadStandardCnfData, From::Fixed)                                          \
    D(P, "PDF2OFDA", M::kPDF2OFDA, From::Stream)                                                                   \
    D(P, "PDF2OFDA", M::kPDF2OFDA, From::File)                                                                     \
    D(P, "OFDInvoiceCheck", M::kOFDInvoiceCheck, From::Fixed)

#define ZR_STANDARDCHECK_DESCRIPTION(P, method, index, from) ZRProxyDescribe(P method, index, from),
constexpr ZRProxyMethod kDescriptions[] = {
    ZR_STANDARDCHECK_PROXY_METHODS(ZR_STANDARDCHECK_DESCRIPTION, "ZRApiStandardCheck_Proxy::")};

constexpr unsigned char kListed[] = {ZR_STANDARDCHECK_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kDescriptions, kListed), "every STANDARDCHECK method index has a description");

// The descriptions follow the operation list row for row.
#define ZR_STANDARDCHECK_NAME(slot, R, op, params, args) #op,
constexpr const char* kOperationNames[] = {ZR_STANDARDCHECK_OPERATIONS(ZR_STANDARDCHECK_NAME)};
constexpr bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool DescriptionsFollowTheOperations() {
    constexpr size_t kPrefix = sizeof("ZRApiStandardCheck_Proxy::") - 1;
    if (sizeof kDescriptions / sizeof *kDescriptions != sizeof kOperationNames / sizeof *kOperationNames) return false;
    for (size_t i = 0; i < sizeof kOperationNames / sizeof *kOperationNames; ++i)
        if (!SameText(kDescriptions[i].traceName + kPrefix, kOperationNames[i])) return false;
    return true;
}
static_assert(DescriptionsFollowTheOperations(), "one description per operation, in the list's order");

// What the arguments give the type resolution: the path or the stream.
template <class T>
void Take(ZRProxyInput&, const T&) {}
void Take(ZRProxyInput& in, const CCA_String& path) { in.utf8Path = path.c_str(); }
void Take(ZRProxyInput& in, ICA_StreamReader* stream) { in.stream = stream; }

template <class... A>
ZRProxyInput InputOf(IZRApiContext*, const A&... args) {
    ZRProxyInput in;
    (Take(in, args), ...);
    return in;
}

}  // namespace

ZRApiStandardCheck_Proxy::ZRApiStandardCheck_Proxy(ZRProxyHost* host)
    : ZRApiInterface_Proxy(host, ZRInterfaceType_STANDARDCHECK) {}

IZRApiStandardCheck_Dev* ZRApiStandardCheck_Proxy::Check(const ZRProxyCall& call) {
    return static_cast<IZRApiStandardCheck_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiStandardCheck_Proxy::Methods() {
    return ZRProxyMethodSet{kDescriptions, sizeof kDescriptions / sizeof *kDescriptions};
}

bool ZRApiStandardCheck_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

// No context: no error record, no support test; nothing happens without a
// callback or an interface for OFD.
void ZRApiStandardCheck_Proxy::SetStandardCheckCallback(ZRStandardCheckCallback callback, void* userData) {
    ZRLOG_TRACE("ZRApiStandardCheck_Proxy::SetStandardCheckCallback");
    if (!callback) return;
    try {
        IZRApi_DevInterface* i = Api()->GetInterface(ZRInterfaceType_STANDARDCHECK, ZRDocType_OFD);
        if (i) static_cast<IZRApiStandardCheck_Dev*>(i)->SetStandardCheckCallback(callback, userData);
    } catch (...) {
        ZRLOG_ERROR("%s: the call ended with an exception", "ZRApiStandardCheck_Proxy::SetStandardCheckCallback");
    }
}

// ---- every other operation: its row's description, then the plugin operation at its slot

#define ZR_STANDARDCHECK_FORWARD(slot, R, op, params, args)                                   \
    auto ZRApiStandardCheck_Proxy::op params -> R {                                           \
        return Call(kDescriptions[slot - 3], ctx, InputOf args,                               \
                    [&](ZRProxyCall& call) { return Check(call)->op args; });                       \
    }
ZR_STANDARDCHECK_OPERATIONS(ZR_STANDARDCHECK_FORWARD)
