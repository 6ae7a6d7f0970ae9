// The document module's proxy: opens, creates, extracts, saves and closes through
// the context, and forwards every other call to the DOM plugin interface
// registered for the document's type.
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiDom.h"

class IZRApiDom_Dev;

class ZRApiDom_Proxy : public IZRApiDom, public ZRApiInterface_Proxy {
public:
    explicit ZRApiDom_Proxy(ZRProxyHost* host);

    // The descriptions of every method.
    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;

    IG_Document* OpenFromFile(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    IG_Document* OpenFromFile(IZRApiContext* ctx, const char* utf8Path, Options options) override;
    IG_Document* OpenFromBuffer(IZRApiContext* ctx, void* buffer, int size, int freeFlag, Options options) override;
    IG_Document* OpenFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, bool owned, Options options) override;
    IG_Document* OpenFromNetStream(IZRApiContext* ctx, void* handle, Options options) override;
    IG_Document* CreateDocument(IZRApiContext* ctx, void* target, Options options) override;
    IG_Document* CreateDocument(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    IG_Document* CreateDocument(IZRApiContext* ctx, const char* utf8Path, Options options) override;
    IG_Document* ExtractDocument(IZRApiContext* ctx, IG_Document* source, Options options) override;
    bool SplitDocument(IZRApiContext* ctx, IG_Document* source, Options options) override;
    bool Close(IZRApiContext* ctx) override;
    bool Save(IZRApiContext* ctx, Options options) override;
    bool SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool SaveAs(IZRApiContext* ctx, const char* utf8Path, Options options) override;
    bool SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool SaveToFile(IZRApiContext* ctx, const char* utf8Path, Options options) override;
    bool SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) override;
    Json GetMetadata(IZRApiContext* ctx, Options options) override;
    Json GetPageInfo(IZRApiContext* ctx, int pageIndex, Options options) override;
    bool ConvertToSearchableDoc(IZRApiContext* ctx, Options options) override;
    bool PtVector(IZRApiContext* ctx, Options options) override;
    bool Desensitization(IZRApiContext* ctx, Options options) override;
    bool Encrypt(IZRApiContext* ctx, IG_SecType secType, IG_SecAlg secAlg, const CCA_String& key,
                 Options options) override;
    bool EncryptToFile(IZRApiContext* ctx, const CCA_String& outPath, IG_SecType secType, IG_SecAlg secAlg,
                       const CCA_String& key, Options options) override;
    bool Decrypt(IZRApiContext* ctx, const CCA_String& key, Options options) override;
    bool DecryptToFile(IZRApiContext* ctx, const CCA_String& outPath, Options options) override;
    CCA_String GetAbstract(IZRApiContext* ctx, IG_SecType secType) override;
    CCA_String GetRandKey(IZRApiContext* ctx) override;
    int QuerySecurity(IZRApiContext* ctx, int a, int b, int c) override;
    bool GetDocSecAttribute(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) override;
    bool GetDocSecAttribute(IZRApiContext* ctx, const char* utf8Path, Options options) override;
    Json DocTextractor(IZRApiContext* ctx, Options options) override;
    bool EnhanceImage(IZRApiContext* ctx, Options options) override;
    bool ProcessFile(IZRApiContext* ctx, const CCA_String& srcPath, const CCA_String& dstPath, IG_SecType secType,
                     int mode, const CCA_String& key) override;
    bool GetEncDocCertInfo(IZRApiContext* ctx, const CCA_String& path, Json& certInfo) override;
    bool OptimizeToFile(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outPath,
                        Options options) override;
    bool SplitPage(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outDir) override;
    bool AddEdition(IZRApiContext* ctx, Options options) override;
    bool AddEditionByMode(IZRApiContext* ctx, Options options) override;

    // Operations only the proxy class has (after those of IZRApiDom).
    virtual bool Encrypt(IZRApiContext* ctx, IG_SecType secType, Options options);
    virtual Json GetSecExtendProperty(IZRApiContext* ctx, IG_SecType secType);
    virtual Json GetSecProperty(IZRApiContext* ctx, IG_SecType secType);
    virtual CCA_String GetDecryptSeed(IZRApiContext* ctx, IG_SecType secType);
    virtual int GetFileType(IZRApiContext* ctx);
    virtual int GetDecryptMode(IZRApiContext* ctx);

    // Declared last, so the operations above keep their places.
    virtual ~ZRApiDom_Proxy();

private:
    static IZRApiDom_Dev* Dom(const ZRProxyCall& call);
};
