// The signature interface for hosts (interface type SIGN): counting, reading,
// verifying, making, time-stamping and removing the digital signatures of a
// context's document, two-step signing, seals on one page or across pages,
// permission queries and certificate checks, each forwarded to the signature
// interface a plugin registered for the document's type; and three certificate
// operations answered by the library itself.
//
// The document type of most methods comes from the "DocType" option when it names
// a known type, else from the open document. Verify, AddCommonSeal and
// AddAcrossPageSeal need no open document; every other method does. GetSignInfo,
// GetSignatureValue and both RemoveSignatureByID wait while the same document is
// being saved, and never run two at once on one document.
//
// Every method takes the calling context first and returns its empty result on
// failure (false, 0, -1 for the two integer certificate methods, an empty string,
// a pointer holding null); the calling thread's error record of the context then
// says why. The pass-through values are handed to the plugin unchanged; their
// meaning is the plugin's. The object belongs to the root object (IZRApi::GetSign).
#pragma once

#include <cstdint>

#include "zrbase/CCA_Geometry.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRSignRecords.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

// The public operations in the order of the interface: `X(A, kind, tag, result,
// name, parameters, arguments)`, `A` passed through. Kind Opt takes its document
// type from the options (else the open document), kind Doc from the open document;
// the proxy writes the rows of kind Hand itself. `tag` names the proxy's
// description of the method.
#define ZR_SIGN_PUBLIC_OPERATIONS(X, A)                                                                         \
    X(A, Opt, kGetSignCount, int, GetSignCount, (IZRApiContext* ctx, Options options), (ctx, options))          \
    X(A, Opt, kVerify, bool, Verify, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options)) \
    X(A, Opt, kDecryptSeal, bool, DecryptSeal, (IZRApiContext* ctx, Options options), (ctx, options))           \
    X(A, Opt, kGetSignInfo, bool, GetSignInfo, (IZRApiContext* ctx, SignInfos& out, Options options),           \
      (ctx, out, options))                                                                                      \
    X(A, Hand, kSignInfosByPoint, bool, SignInfosByPoint,                                                       \
      (IZRApiContext* ctx, int pageIndex, const CCA_GPoint& point, SignInfos& out, Options options),            \
      (ctx, pageIndex, point, out, options))                                                                    \
    X(A, Opt, kGetSignatureValue, Json, GetSignatureValue, (IZRApiContext* ctx, Options options), (ctx, options)) \
    X(A, Opt, kProcessSign, bool, ProcessSign, (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options), \
      (ctx, value1, value2, options))                                                                           \
    X(A, Opt, kProcessRawSign, bool, ProcessRawSign,                                                            \
      (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options), (ctx, value1, value2, options))  \
    X(A, Opt, kProcessAddTimeStamp, bool, ProcessAddTimeStamp,                                                  \
      (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options), (ctx, value1, value2, options))  \
    X(A, Opt, kSign, bool, Sign, (IZRApiContext* ctx, Options options), (ctx, options))                         \
    X(A, Opt, kRawSignValue, bool, RawSign, (IZRApiContext* ctx, intptr_t value, Options options),              \
      (ctx, value, options))                                                                                    \
    X(A, Opt, kRawSign, bool, RawSign, (IZRApiContext* ctx, Options options), (ctx, options))                   \
    X(A, Opt, kAddTimeStamp, bool, AddTimeStamp, (IZRApiContext* ctx, Options options), (ctx, options))         \
    X(A, Opt, kApplySign, bool, ApplySign, (IZRApiContext* ctx, Options options), (ctx, options))               \
    X(A, Opt, kRemoveSignatures, bool, RemoveSignatures, (IZRApiContext* ctx, intptr_t value, Options options), \
      (ctx, value, options))                                                                                    \
    X(A, Opt, kRemoveSignatureByIDs, bool, RemoveSignatureByID,                                                 \
      (IZRApiContext* ctx, intptr_t value1, intptr_t value2, intptr_t value3, Options options),                 \
      (ctx, value1, value2, value3, options))                                                                   \
    X(A, Opt, kRemoveSignatureByID, bool, RemoveSignatureByID, (IZRApiContext* ctx, intptr_t value, Options options), \
      (ctx, value, options))                                                                                    \
    X(A, Opt, kMakeSignatureXMLDigest, bool, MakeSignatureXMLDigest,                                            \
      (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options, CCA_String& out1, CCA_String& out2), \
      (ctx, value1, value2, options, out1, out2))                                                               \
    X(A, Doc, kRemoveSignatureNode, bool, RemoveSignatureNode, (IZRApiContext* ctx, intptr_t value), (ctx, value)) \
    X(A, Doc, kAddSignedValue, bool, AddSignedValue, (IZRApiContext* ctx, intptr_t value1, intptr_t value2),    \
      (ctx, value1, value2))                                                                                    \
    X(A, Opt, kHalfSignDocDigest, bool, HalfSignDocDigest, (IZRApiContext* ctx, Options options, CCA_String& out), \
      (ctx, options, out))                                                                                      \
    X(A, Doc, kHalfSignAddSignedValue, bool, HalfSignAddSignedValue, (IZRApiContext* ctx, intptr_t value),      \
      (ctx, value))                                                                                             \
    X(A, Opt, kAddCommonSeal, bool, AddCommonSeal, (IZRApiContext* ctx, Options options), (ctx, options))       \
    X(A, Opt, kAddAcrossPageSeal, bool, AddAcrossPageSeal, (IZRApiContext* ctx, Options options), (ctx, options)) \
    X(A, Opt, kAddAcrossPageRawSign, bool, AddAcrossPageRawSign, (IZRApiContext* ctx, Options options),         \
      (ctx, options))                                                                                           \
    X(A, Opt, kCanEdit, bool, CanEdit, (IZRApiContext* ctx, Options options), (ctx, options))                   \
    X(A, Opt, kCanSign, bool, CanSign, (IZRApiContext* ctx, Options options), (ctx, options))                   \
    X(A, Doc, kGetDocModifyPermission, bool, GetDocModifyPermission, (IZRApiContext* ctx, intptr_t value),      \
      (ctx, value))                                                                                             \
    X(A, Opt, kCheckUnsignCertificate, CCA_String, CheckUnsignCertificate, (IZRApiContext* ctx, Options options), \
      (ctx, options))                                                                                           \
    X(A, Opt, kCheckSignedCertificate, CCA_String, CheckSignedCertificate, (IZRApiContext* ctx, Options options), \
      (ctx, options))                                                                                           \
    X(A, Opt, kCertificateFix, CCA_String, CertificateFix, (IZRApiContext* ctx, Options options), (ctx, options)) \
    X(A, Hand, kParseCert, bool, ParseCert, (IZRApiContext* ctx, const CCA_String& certificate, CertInfo& out), \
      (ctx, certificate, out))                                                                                  \
    X(A, Hand, kParsePrivateCert, int, ParsePrivateCert,                                                        \
      (IZRApiContext* ctx, const CCA_String& pkcs12, const CCA_String& password, CertInfo& out),                \
      (ctx, pkcs12, password, out))                                                                             \
    X(A, Hand, kExportPublicCert, int, ExportPublicCert,                                                        \
      (IZRApiContext* ctx, const CCA_String& pkcs12, const CCA_String& password, const CCA_String& path),       \
      (ctx, pkcs12, password, path))

// `X` for the public list: a pure virtual operation.
#define ZR_SIGN_PUBLIC_OPERATION(A, kind, tag, R, op, params, args) virtual R op params = 0;

class ZR_API IZRApiSign : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;
    typedef CCA_ObjArrayTemplate<SignInfo> SignInfos;

    // SignInfosByPoint appends to `out`, once for each stamp that holds `point`
    // strictly inside, the signature of that stamp (from GetSignInfo of the page
    // `pageIndex`); `out` is never cleared.
    // ParseCert: ParsePublicKeyCert; ParsePrivateCert: ParsePrivateKeyCert;
    // ExportPublicCert: ExportPublicKeyCert (zrutility/ZRCert.h), on a context
    // with an open document.
    ZR_SIGN_PUBLIC_OPERATIONS(ZR_SIGN_PUBLIC_OPERATION, _)

protected:
    IZRApiSign() = default;
    ~IZRApiSign() = default;
};
