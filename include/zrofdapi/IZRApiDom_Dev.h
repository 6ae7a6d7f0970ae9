// The plugin side of the document module (interface type DOM): the object a
// plugin registers for one document type. Its operations follow the two slots
// of IZRApi_DevInterface in exactly this order (the number before each is its
// position); plugins built separately rely on it.
//
// Every operation takes the calling context first. A failing operation returns
// its empty result (null, false, 0, an empty string, a pointer holding null) and
// records its own error in the context. Options reach the plugin exactly as the
// host gave them (a null pointer included).
//
// A plugin overrides the operations it serves and sets their support flags (the
// method indices of the DOM row of the method-name table). An operation it does
// not override records 0x2000004 "%s isn't implemented" with the operation's
// name and returns the empty result.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Document;
class IG_Package;
class ICA_StreamReader;
class ICA_StreamWriter;

class IZRApiDom_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    explicit IZRApiDom_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_DOM, docType) {}
    IZRApiDom_Dev(const IZRApiDom_Dev& other) = default;

    // ---- packages and documents (used by the context's open, create, extract, close and save)
    // 2
    virtual IG_Package* OpenPackage(IZRApiContext* ctx, const wchar_t* /*path*/, Options /*options*/) {
        return NotImplemented<IG_Package*>(ctx, "OpenPackage", nullptr);
    }
    // 3
    virtual IG_Package* OpenPackageFromStream(IZRApiContext* ctx, ICA_StreamReader* /*reader*/,
                                              Options /*options*/) {
        return NotImplemented<IG_Package*>(ctx, "OpenPackageFromStream", nullptr);
    }
    // 4: `handle` is the host's network stream, passed through unchanged.
    virtual IG_Package* OpenPackageFromNetStream(IZRApiContext* ctx, void* /*handle*/, Options /*options*/) {
        return NotImplemented<IG_Package*>(ctx, "OpenPackageFromNetStream", nullptr);
    }
    // 5: `target` is the host's create value, passed through unchanged.
    virtual IG_Package* CreatePackage(IZRApiContext* ctx, void* /*target*/, Options /*options*/) {
        return NotImplemented<IG_Package*>(ctx, "CreatePackage", nullptr);
    }
    // 6
    virtual IG_Package* CreatePackageAtPath(IZRApiContext* ctx, const wchar_t* /*path*/,
                                            Options /*options*/) {
        return NotImplemented<IG_Package*>(ctx, "CreatePackageAtPath", nullptr);
    }
    // 7
    virtual IG_Document* ExtractDocument(IZRApiContext* ctx, IG_Document* /*source*/, Options /*options*/) {
        return NotImplemented<IG_Document*>(ctx, "ExtractDocument", nullptr);
    }
    // 8
    virtual bool SplitDocument(IZRApiContext* ctx, IG_Document* /*source*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "SplitDocument", false);
    }
    // 9: Releases the plugin's part of the context's document; false keeps it open.
    virtual bool Close(IZRApiContext* ctx) {
        return NotImplemented<bool>(ctx, "Close", false);
    }
    // 10
    virtual bool Save(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "Save", false);
    }
    // 11
    virtual bool SaveAs(IZRApiContext* ctx, const wchar_t* /*path*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "SaveAs", false);
    }
    // 12
    virtual bool SaveToFile(IZRApiContext* ctx, const wchar_t* /*path*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "SaveToFile", false);
    }
    // 13
    virtual bool SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* /*writer*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "SaveToStream", false);
    }

    // ---- document operations
    // 14
    virtual Json GetMetadata(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<Json>(ctx, "GetMetadata", Json());
    }
    // 15
    virtual Json GetPageInfo(IZRApiContext* ctx, int /*pageIndex*/, Options /*options*/) {
        return NotImplemented<Json>(ctx, "GetPageInfo", Json());
    }
    // 16
    virtual bool ConvertToSearchableDoc(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "ConvertToSearchableDoc", false);
    }
    // 17
    virtual bool PtVector(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "PtVector", false);
    }
    // 18
    virtual bool Encrypt(IZRApiContext* ctx, IG_SecType /*secType*/, IG_SecAlg /*secAlg*/,
                         const CCA_String& /*key*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "Encrypt", false);
    }
    // 19
    virtual bool Encrypt(IZRApiContext* ctx, IG_SecType /*secType*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "Encrypt", false);
    }
    // 20
    virtual bool DecryptToFile(IZRApiContext* ctx, const CCA_String& /*outPath*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "DecryptToFile", false);
    }
    // 21
    virtual bool Desensitization(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "Desensitization", false);
    }
    // 22
    virtual bool EncryptToFile(IZRApiContext* ctx, const CCA_String& /*outPath*/, IG_SecType /*secType*/,
                               IG_SecAlg /*secAlg*/, const CCA_String& /*key*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "EncryptToFile", false);
    }
    // 23
    virtual bool Decrypt(IZRApiContext* ctx, const CCA_String& /*key*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "Decrypt", false);
    }

    // ---- security of protected documents (also asked by the secret provider)
    // 24
    virtual CCA_String GetAbstract(IZRApiContext* ctx, IG_SecType /*secType*/) {
        return NotImplemented<CCA_String>(ctx, "GetAbstract", CCA_String());
    }
    // 25
    virtual CCA_String GetRandKey(IZRApiContext* ctx) {
        return NotImplemented<CCA_String>(ctx, "GetRandKey", CCA_String());
    }
    // 26
    virtual Json GetSecExtendProperty(IZRApiContext* ctx, IG_SecType /*secType*/) {
        return NotImplemented<Json>(ctx, "GetSecExtendProperty", Json());
    }
    // 27
    virtual Json GetSecProperty(IZRApiContext* ctx, IG_SecType /*secType*/) {
        return NotImplemented<Json>(ctx, "GetSecProperty", Json());
    }
    // 28
    virtual CCA_String GetDecryptSeed(IZRApiContext* ctx, IG_SecType /*secType*/) {
        return NotImplemented<CCA_String>(ctx, "GetDecryptSeed", CCA_String());
    }
    // 29
    virtual IG_SecType GetFileType(IZRApiContext* ctx) {
        return NotImplemented<IG_SecType>(ctx, "GetFileType", IG_SecType_None);
    }
    // 30
    virtual IG_SecMode GetDecryptMode(IZRApiContext* ctx) {
        return NotImplemented<IG_SecMode>(ctx, "GetDecryptMode", IG_SecMode_None);
    }
    // 31
    virtual bool NeedDecryptSeed(IZRApiContext* ctx) {
        return NotImplemented<bool>(ctx, "NeedDecryptSeed", false);
    }
    // 32
    virtual int QuerySecurity(IZRApiContext* ctx, int /*a*/, int /*b*/, int /*c*/) {
        return NotImplemented<int>(ctx, "QuerySecurity", 0);
    }
    // 33
    virtual bool GetDocSecAttribute(IZRApiContext* ctx, ICA_StreamReader* /*reader*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "GetDocSecAttribute", false);
    }
    // 34: `utf8Path` names the file in UTF-8.
    virtual bool GetDocSecAttribute(IZRApiContext* ctx, const char* /*utf8Path*/, Options /*options*/) {
        return NotImplemented<bool>(ctx, "GetDocSecAttribute", false);
    }

    // ---- content, files and editions
    // 35: The structured text that text extraction stored in the document.
    virtual Json DocTextractor(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<Json>(ctx, "DocTextractor", Json());
    }
    // 36
    virtual bool EnhanceImage(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "EnhanceImage", false);
    }
    // 37: Fills `certInfo` with the certificate information of the encrypted file `path`.
    virtual bool GetEncDocCertInfo(IZRApiContext* ctx, const CCA_String& /*path*/, Json& /*certInfo*/) {
        return NotImplemented<bool>(ctx, "GetEncDocCertInfo", false);
    }
    // 38: Writes an optimised copy of the file `path` to `outPath`.
    virtual bool OptimizeToFile(IZRApiContext* ctx, const CCA_String& /*path*/, const CCA_String& /*outPath*/,
                                Options /*options*/) {
        return NotImplemented<bool>(ctx, "OptimizeToFile", false);
    }
    // 39: Processes the file `srcPath` into `dstPath`; `mode` and `key` are the plugin's.
    virtual bool ProcessFile(IZRApiContext* ctx, const CCA_String& /*srcPath*/, const CCA_String& /*dstPath*/,
                             IG_SecType /*secType*/, int /*mode*/, const CCA_String& /*key*/) {
        return NotImplemented<bool>(ctx, "ProcessFile", false);
    }
    // 40: Splits the pages of the file `path` into files under `outDir`.
    virtual bool SplitPage(IZRApiContext* ctx, const CCA_String& /*path*/, const CCA_String& /*outDir*/) {
        return NotImplemented<bool>(ctx, "SplitPage", false);
    }
    // 41
    virtual bool AddEdition(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "AddEdition", false);
    }
    // 42
    virtual bool AddEditionByMode(IZRApiContext* ctx, Options /*options*/) {
        return NotImplemented<bool>(ctx, "AddEditionByMode", false);
    }

protected:
    template <class R>
    static R NotImplemented(IZRApiContext* ctx, const char* name, R empty) {
        if (ctx) ctx->SetErrorFmt(ZR_E_NOT_IMPLEMENTED, "%s isn't implemented", name);
        return empty;
    }
};
