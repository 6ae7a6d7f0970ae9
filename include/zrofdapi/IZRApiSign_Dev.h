// The plugin side of the signature module (interface type SIGN): the object a
// plugin registers for one document type. Its operations follow the two slots of
// IZRApi_DevInterface in exactly the order of ZR_SIGN_OPERATIONS, which is not the
// order of the public interface; each takes the calling context first and then
// the host's arguments unchanged. An operation a plugin does not override records
// 0x2000004 "%s isn't implemented".
//
// A "DocType" option may send a call here for a document of another type than
// the interface's: check ctx->GetDocument()->DocType() before casting the
// document to a class of your own.
//
// GetSignInfo, GetSignatureValue and both RemoveSignatureByID run while the
// library holds the document's save lock (recursive): saving the same document
// from inside them, on the calling thread, is allowed.
//
// The root object calls one interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it.
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiSign.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"

// The SIGN method indices: enumerator, support flag, name in the method-name table.
#define ZR_SIGN_METHODS(X, T)                                     \
    X(T, kGetSignCount, 1, "GETSIGNCOUNT")                        \
    X(T, kVerify, 2, "VERIFY")                                    \
    X(T, kDecryptSeal, 3, "DECRYPTSEAL")                          \
    X(T, kGetSignInfo, 4, "GETSIGNINFO")                          \
    X(T, kProcessSign, 6, "PROCESSSIGN")                          \
    X(T, kProcessRawSign, 7, "PROCESSRAWSIGN")                    \
    X(T, kProcessAddTimeStamp, 8, "PROCESSADDTIMESTAMP")          \
    X(T, kSign, 9, "SIGN")                                        \
    X(T, kRawSign, 10, "RAWSIGN")                                 \
    X(T, kAddTimeStamp, 11, "ADDTIMESTAMP")                       \
    X(T, kApplySign, 12, "APPLYSIGN")                             \
    X(T, kRemoveSignatures, 13, "REMOVESIGNATURES")               \
    X(T, kRemoveSignatureByID, 14, "REMOVESIGNATUREBYID")         \
    X(T, kCanEdit, 15, "CANEDIT")                                 \
    X(T, kCanSign, 16, "CANSIGN")                                 \
    X(T, kCheckUnsignCertificate, 17, "CHECKUNSIGNCERTIFICATE")   \
    X(T, kCheckSignedCertificate, 18, "CHECKSIGNEDCERTIFICATE")   \
    X(T, kCertificateFix, 19, "CERTIFICATEFIX")                   \
    X(T, kMakeSignatureXMLDigest, 20, "MAKESIGNATUREXMLDIGEST")   \
    X(T, kRemoveSignatureNode, 21, "REMOVESIGNATURENODE")         \
    X(T, kAddSignedValue, 22, "ADDSIGNEDVALUE")                   \
    X(T, kParseCert, 23, "PARSECERT")                             \
    X(T, kAddCommonSeal, 24, "")                                  \
    X(T, kAddAcrossPageSeal, 25, "")                              \
    X(T, kAddAcrossPageRawSign, 26, "")                           \
    X(T, kParsePrivateCert, 27, "PARSEPRIVATECERT")               \
    X(T, kExportPublicCert, 28, "EXPORTPUBLICCERT")               \
    X(T, kGetSignatureValue, 29, "")                              \
    X(T, kHalfSignDocDigest, 31, "")                              \
    X(T, kHalfSignAddSignedValue, 32, "")

// The SIGN operations in slot order: slot, result, name, parameters, arguments.
#define ZR_SIGN_OPERATIONS(X)                                                                                    \
    X(2, int, GetSignCount, (IZRApiContext* ctx, Options options), (ctx, options))                               \
    X(3, bool, Verify, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))             \
    X(4, bool, DecryptSeal, (IZRApiContext* ctx, Options options), (ctx, options))                               \
    X(5, bool, GetSignInfo, (IZRApiContext* ctx, SignInfos& out, Options options), (ctx, out, options))          \
    X(6, Json, GetSignatureValue, (IZRApiContext* ctx, Options options), (ctx, options))                         \
    X(7, bool, ProcessSign, (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options),             \
      (ctx, value1, value2, options))                                                                            \
    X(8, bool, ProcessRawSign, (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options),          \
      (ctx, value1, value2, options))                                                                            \
    X(9, bool, ProcessAddTimeStamp, (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options),     \
      (ctx, value1, value2, options))                                                                            \
    X(10, bool, Sign, (IZRApiContext* ctx, Options options), (ctx, options))                                     \
    X(11, bool, RawSign, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))           \
    X(12, bool, RawSign, (IZRApiContext* ctx, Options options), (ctx, options))                                  \
    X(13, bool, AddTimeStamp, (IZRApiContext* ctx, Options options), (ctx, options))                             \
    X(14, bool, ApplySign, (IZRApiContext* ctx, Options options), (ctx, options))                                \
    X(15, bool, MakeSignatureXMLDigest,                                                                          \
      (IZRApiContext* ctx, intptr_t value1, intptr_t value2, Options options, CCA_String& out1, CCA_String& out2), \
      (ctx, value1, value2, options, out1, out2))                                                                \
    X(16, bool, RemoveSignatureNode, (IZRApiContext* ctx, intptr_t value), (ctx, value))                         \
    X(17, bool, AddSignedValue, (IZRApiContext* ctx, intptr_t value1, intptr_t value2), (ctx, value1, value2))   \
    X(18, bool, HalfSignDocDigest, (IZRApiContext* ctx, Options options, CCA_String& out), (ctx, options, out))  \
    X(19, bool, HalfSignAddSignedValue, (IZRApiContext* ctx, intptr_t value), (ctx, value))                      \
    X(20, bool, AddCommonSeal, (IZRApiContext* ctx, Options options), (ctx, options))                            \
    X(21, bool, AddAcrossPageSeal, (IZRApiContext* ctx, Options options), (ctx, options))                        \
    X(22, bool, AddAcrossPageRawSign, (IZRApiContext* ctx, Options options), (ctx, options))                     \
    X(23, bool, RemoveSignatures, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))  \
    X(24, bool, RemoveSignatureByID,                                                                             \
      (IZRApiContext* ctx, intptr_t value1, intptr_t value2, intptr_t value3, Options options),                  \
      (ctx, value1, value2, value3, options))                                                                    \
    X(25, bool, RemoveSignatureByID, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options)) \
    X(26, bool, CanEdit, (IZRApiContext* ctx, Options options), (ctx, options))                                  \
    X(27, bool, CanSign, (IZRApiContext* ctx, Options options), (ctx, options))                                  \
    X(28, bool, GetDocModifyPermission, (IZRApiContext* ctx, intptr_t value), (ctx, value))                      \
    X(29, CCA_String, CheckUnsignCertificate, (IZRApiContext* ctx, Options options), (ctx, options))             \
    X(30, CCA_String, CheckSignedCertificate, (IZRApiContext* ctx, Options options), (ctx, options))             \
    X(31, CCA_String, CertificateFix, (IZRApiContext* ctx, Options options), (ctx, options))

class IZRApiSign_Dev : public IZRApi_DevInterface {
public:
    typedef IZRApiSign::Options Options;
    typedef IZRApiSign::Json Json;
    typedef IZRApiSign::SignInfos SignInfos;

    enum Method : unsigned char { ZR_SIGN_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiSign_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_SIGN, docType) {}
    IZRApiSign_Dev(const IZRApiSign_Dev& other) = default;

    ZR_SIGN_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_SIGN_OPERATIONS(ZR_OPERATION_SLOT)}), "SIGN operations in slot order from 2");
};
