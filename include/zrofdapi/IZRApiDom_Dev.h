// The plugin side of the document module (interface type DOM): the object a
// plugin registers for one document type. Its operations follow the two slots
// of IZRApi_DevInterface in this exact order; plugins built separately rely on it.
//
// Every operation takes the calling context first. A failing operation returns
// its empty result (null, false, 0, an empty string, a pointer holding null) and
// records its own error in the context. Options are passed on exactly as the
// host gave them (a null pointer included).
//
// Each operation has a default body that returns the empty result and records
// nothing; a plugin overrides the operations it serves and sets their support
// flags (the method indices of the DOM row of the method-name table).
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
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

    // ---- packages and documents (used by the context's open, create, extract, close, save)
    // 2
    virtual IG_Package* OpenPackage(IZRApiContext* ctx, const wchar_t* path, Options options) {
        (void)ctx, (void)path, (void)options;
        return nullptr;
    }
    // 3
    virtual IG_Package* OpenPackageFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) {
        (void)ctx, (void)reader, (void)options;
        return nullptr;
    }
    // 4: `handle` is the host's network stream, passed through unchanged.
    virtual IG_Package* OpenPackageFromNetStream(IZRApiContext* ctx, void* handle, Options options) {
        (void)ctx, (void)handle, (void)options;
        return nullptr;
    }
    // 5: `target` is the host's create value, passed through unchanged.
    virtual IG_Package* CreatePackage(IZRApiContext* ctx, void* target, Options options) {
        (void)ctx, (void)target, (void)options;
        return nullptr;
    }
    // 6
    virtual IG_Package* CreatePackageAtPath(IZRApiContext* ctx, const wchar_t* path, Options options) {
        (void)ctx, (void)path, (void)options;
        return nullptr;
    }
    // 7
    virtual IG_Document* ExtractDocument(IZRApiContext* ctx, IG_Document* source, Options options) {
        (void)ctx, (void)source, (void)options;
        return nullptr;
    }
    // 8
    virtual bool SplitDocument(IZRApiContext* ctx, IG_Document* source, Options options) {
        (void)ctx, (void)source, (void)options;
        return false;
    }
    // 9: releases the plugin's state of the context's document; false keeps it open.
    virtual bool Close(IZRApiContext* ctx) {
        (void)ctx;
        return false;
    }
    // 10
    virtual bool Save(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
    // 11
    virtual bool SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) {
        (void)ctx, (void)path, (void)options;
        return false;
    }
    // 12
    virtual bool SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) {
        (void)ctx, (void)path, (void)options;
        return false;
    }
    // 13
    virtual bool SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) {
        (void)ctx, (void)writer, (void)options;
        return false;
    }

    // ---- document operations
    // 14
    virtual Json GetMetadata(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return Json();
    }
    // 15
    virtual Json GetPageInfo(IZRApiContext* ctx, int pageIndex, Options options) {
        (void)ctx, (void)pageIndex, (void)options;
        return Json();
    }
    // 16
    virtual bool ConvertToSearchableDoc(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
    // 17
    virtual bool PtVector(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
    // 18
    virtual bool Encrypt(IZRApiContext* ctx, IG_SecType secType, IG_SecAlg secAlg, const CCA_String& key,
                         Options options) {
        (void)ctx, (void)secType, (void)secAlg, (void)key, (void)options;
        return false;
    }
    // 19
    virtual bool Encrypt(IZRApiContext* ctx, IG_SecType secType, Options options) {
        (void)ctx, (void)secType, (void)options;
        return false;
    }
    // 20
    virtual bool DecryptToFile(IZRApiContext* ctx, const CCA_String& outPath, Options options) {
        (void)ctx, (void)outPath, (void)options;
        return false;
    }
    // 21
    virtual bool Desensitization(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
    // 22
    virtual bool EncryptToFile(IZRApiContext* ctx, const CCA_String& outPath, IG_SecType secType, IG_SecAlg secAlg,
                               const CCA_String& key, Options options) {
        (void)ctx, (void)outPath, (void)secType, (void)secAlg, (void)key, (void)options;
        return false;
    }
    // 23
    virtual bool Decrypt(IZRApiContext* ctx, const CCA_String& key, Options options) {
        (void)ctx, (void)key, (void)options;
        return false;
    }

    // ---- security of protected documents (also asked by the secret provider)
    // 24
    virtual CCA_String GetAbstract(IZRApiContext* ctx, IG_SecType secType) {
        (void)ctx, (void)secType;
        return CCA_String();
    }
    // 25
    virtual CCA_String GetRandKey(IZRApiContext* ctx) {
        (void)ctx;
        return CCA_String();
    }
    // 26
    virtual Json GetSecExtendProperty(IZRApiContext* ctx, IG_SecType secType) {
        (void)ctx, (void)secType;
        return Json();
    }
    // 27
    virtual Json GetSecProperty(IZRApiContext* ctx, IG_SecType secType) {
        (void)ctx, (void)secType;
        return Json();
    }
    // 28
    virtual CCA_String GetDecryptSeed(IZRApiContext* ctx, IG_SecType secType) {
        (void)ctx, (void)secType;
        return CCA_String();
    }
    // 29
    virtual IG_SecType GetFileType(IZRApiContext* ctx) {
        (void)ctx;
        return IG_SecType_None;
    }
    // 30
    virtual IG_SecMode GetDecryptMode(IZRApiContext* ctx) {
        (void)ctx;
        return IG_SecMode_None;
    }
    // 31
    virtual bool NeedDecryptSeed(IZRApiContext* ctx) {
        (void)ctx;
        return false;
    }
    // 32
    virtual int QuerySecurity(IZRApiContext* ctx, int a, int b, int c) {
        (void)ctx, (void)a, (void)b, (void)c;
        return 0;
    }
    // 33
    virtual bool GetDocSecAttribute(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) {
        (void)ctx, (void)reader, (void)options;
        return false;
    }
    // 34: `utf8Path` names the file in UTF-8.
    virtual bool GetDocSecAttribute(IZRApiContext* ctx, const char* utf8Path, Options options) {
        (void)ctx, (void)utf8Path, (void)options;
        return false;
    }

    // ---- content, files and editions
    // 35: the structured text stored in the document by text extraction.
    virtual Json DocTextractor(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return Json();
    }
    // 36
    virtual bool EnhanceImage(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
    // 37: fills `certInfo` with the certificate information of the encrypted file `path`.
    virtual bool GetEncDocCertInfo(IZRApiContext* ctx, const CCA_String& path, Json& certInfo) {
        (void)ctx, (void)path, (void)certInfo;
        return false;
    }
    // 38: writes an optimised copy of the file `path` to `outPath`.
    virtual bool OptimizeToFile(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outPath,
                                Options options) {
        (void)ctx, (void)path, (void)outPath, (void)options;
        return false;
    }
    // 39: processes the file `srcPath` into `dstPath`; `mode` and `key` are the plugin's.
    virtual bool ProcessFile(IZRApiContext* ctx, const CCA_String& srcPath, const CCA_String& dstPath,
                             IG_SecType secType, int mode, const CCA_String& key) {
        (void)ctx, (void)srcPath, (void)dstPath, (void)secType, (void)mode, (void)key;
        return false;
    }
    // 40: splits the pages of the file `path` into files under `outDir`.
    virtual bool SplitPage(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outDir) {
        (void)ctx, (void)path, (void)outDir;
        return false;
    }
    // 41
    virtual bool AddEdition(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
    // 42
    virtual bool AddEditionByMode(IZRApiContext* ctx, Options options) {
        (void)ctx, (void)options;
        return false;
    }
};
