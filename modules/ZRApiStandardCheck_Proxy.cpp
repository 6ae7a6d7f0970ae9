#include "modules/ZRApiStandardCheck_Proxy.h"

#include "api/ZRLog.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiStandardCheck_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiStandardCheck_Dev;

constexpr uint32_t kAll = 0;

// One row per operation of the operation list, in its order ("file": the path's
// extension only; "stream": the content; "document": the open document; "fixed":
// OFD, no document needed). The forwarders are made from the operation list and
// take their row by slot, so the rows follow that list row for row.
#define ZR_STANDARDCHECK_PROXY_METHODS(D, P)                                                                    \
    D(P, kDocStandardCheckFile, "DocStandardCheck", M::kDocStandardCheck, From::File, kAll, 0, )                \
    D(P, kDocStandardCheck, "DocStandardCheck", M::kDocStandardCheck, From::Document, kAll, 0, )                \
    D(P, kOFDDocumentRepair, "OFDDocumentRepair", M::kOFDDocumentRepair, From::Document, kAll, 0, )             \
    D(P, kOFDDocumentRepairStream, "OFDDocumentRepair", M::kOFDDocumentRepair, From::Stream, kAll, 0, )         \
    D(P, kOFDDocumentRepairFile, "OFDDocumentRepair", M::kOFDDocumentRepair, From::File, kAll, 0, )             \
    D(P, kOFD2OFDAStream, "OFD2OFDA", M::kOFD2OFDA, From::Stream, kAll, 0, )                                    \
    D(P, kOFD2OFDAFile, "OFD2OFDA", M::kOFD2OFDA, From::File, kAll, 0, )                                        \
    D(P, kOFDAStandardCheckStream, "OFDAStandardCheck", M::kOFDAStandardCheck, From::Stream, kAll, 0, )         \
    D(P, kOFDAStandardCheckFile, "OFDAStandardCheck", M::kOFDAStandardCheck, From::File, kAll, 0, )             \
    D(P, kOFDAStandardCheck, "OFDAStandardCheck", M::kOFDAStandardCheck, From::Document, kAll, 0, )             \
    D(P, kIsOFDADocument, "IsOFDADocument", M::kIsOFDADocument, From::Fixed, kAll, 0, )                         \
    D(P, kGJBDocStandardCheckValue, "GJBDocStandardCheck", M::kGJBDocStandardCheck, From::Fixed, kAll, 0, )     \
    D(P, kGJBDocStandardCheck, "GJBDocStandardCheck", M::kGJBDocStandardCheck, From::Fixed, kAll, 0, )          \
    D(P, kGJBArchivePackageCheck, "GJBArchivePackageCheck", M::kGJBArchivePackageCheck, From::Fixed, kAll, 0, ) \
    D(P, kGJBSignedDataCheckFile, "GJBSignedDataCheck", M::kGJBSignedDataCheck, From::Fixed, kAll, 0, )         \
    D(P, kGJBSignedDataCheckStream, "GJBSignedDataCheck", M::kGJBSignedDataCheck, From::Fixed, kAll, 0, )       \
    D(P, kFileDataFormatCheck, "FileDataFormatCheck", M::kFileDataFormatCheck, From::Fixed, kAll, 0, )          \
    D(P, kDZSignedDataCheck, "DZSignedDataCheck", M::kDZSignedDataCheck, From::Fixed, kAll, 0, )                \
    D(P, kDZFixedLayoutDocCheck, "DZFixedLayoutDocCheck", M::kDZFixedLayoutDocCheck, From::Fixed, kAll, 0, )    \
    D(P, kOPGZipCheck, "OPGZipCheck", M::kOPGZipCheck, From::Fixed, kAll, 0, )                                  \
    D(P, kGetStandardCnfData, "GetStandardCnfData", M::kGetStandardCnfData, From::Fixed, kAll, 0, )             \
    D(P, kAddStandardCnfData, "AddStandardCnfData", M::kAddStandardCnfData, From::Fixed, kAll, 0, )             \
    D(P, kUpdateStandardCnfData, "UpdateStandardCnfData", M::kUpdateStandardCnfData, From::Fixed, kAll, 0, )    \
    D(P, kDelStandardCnfData, "DelStandardCnfData", M::kDelStandardCnfData, From::Fixed, kAll, 0, )             \
    D(P, kReloadStandardCnfData, "ReloadStandardCnfData", M::kReloadStandardCnfData, From::Fixed, kAll, 0, )    \
    D(P, kPDF2OFDAStream, "PDF2OFDA", M::kPDF2OFDA, From::Stream, kAll, 0, )                                    \
    D(P, kPDF2OFDAFile, "PDF2OFDA", M::kPDF2OFDA, From::File, kAll, 0, )                                        \
    D(P, kOFDInvoiceCheck, "OFDInvoiceCheck", M::kOFDInvoiceCheck, From::Fixed, kAll, 0, )

ZR_STANDARDCHECK_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiStandardCheck_Proxy::")

constexpr ZRProxyMethod kStandardCheckMethods[] = {ZR_STANDARDCHECK_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};

constexpr unsigned char kListed[] = {ZR_STANDARDCHECK_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kStandardCheckMethods, kListed),
              "every STANDARDCHECK method index has a description");

#define ZR_STANDARDCHECK_NAME(slot, R, op, params, args) #op,
constexpr const char* kOperationNames[] = {ZR_STANDARDCHECK_OPERATIONS(ZR_STANDARDCHECK_NAME)};
constexpr bool SameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
constexpr bool DescriptionsFollowTheOperations() {
    constexpr size_t kPrefix = sizeof("ZRApiStandardCheck_Proxy::") - 1;
    constexpr size_t kCount = sizeof kOperationNames / sizeof *kOperationNames;
    if (sizeof kStandardCheckMethods / sizeof *kStandardCheckMethods != kCount) return false;
    for (size_t i = 0; i < kCount; ++i)
        if (!SameText(kStandardCheckMethods[i].traceName + kPrefix, kOperationNames[i])) return false;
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
    return ZRProxyMethodSet{kStandardCheckMethods, sizeof kStandardCheckMethods / sizeof *kStandardCheckMethods};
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

#define ZR_STANDARDCHECK_FORWARD(slot, R, op, params, args)                   \
    auto ZRApiStandardCheck_Proxy::op params -> R {                           \
        return Call(kStandardCheckMethods[slot - 3], ctx, InputOf args,       \
                    [&](ZRProxyCall& call) { return Check(call)->op args; }); \
    }
ZR_STANDARDCHECK_OPERATIONS(ZR_STANDARDCHECK_FORWARD)
