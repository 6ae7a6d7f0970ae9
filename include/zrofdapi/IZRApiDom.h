// The document module for hosts (interface type DOM): opening, creating,
// extracting, saving and closing the context's document, and the document
// operations that the plugin registered for the document's type performs.
//
// Every method takes the calling context first and returns its empty result
// (null, false, 0, an empty string, a pointer holding null) on failure; the
// calling thread's error record of the context then says why. Options are passed
// to the plugin exactly as given (a null pointer included). The object belongs to
// the root object (IZRApi::GetDom) and holds no state: its methods may run on
// several threads at once, one call per context at a time (the saves hold the
// document's save lock). Documents it returns belong to the context.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
class IG_Document;
class ICA_StreamReader;
class ICA_StreamWriter;

class ZR_API IZRApiDom : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    // ---- open: the context checks and records everything itself
    virtual IG_Document* OpenFromFile(IZRApiContext* ctx, const wchar_t* path, Options options) = 0;
    virtual IG_Document* OpenFromFile(IZRApiContext* ctx, const char* utf8Path, Options options) = 0;
    // `freeFlag`: 0 the caller keeps the buffer, 1 released with free (allocate with malloc),
    // 2 released with delete[] (allocate with new unsigned char[]).
    virtual IG_Document* OpenFromBuffer(IZRApiContext* ctx, void* buffer, int size, int freeFlag,
                                        Options options) = 0;
    // `owned`: the context takes the reader over once the open starts (it deletes it
    // at close, or at once when the open fails). A call refused before that, because
    // the context already holds a document or the reader is null, leaves the reader
    // to the caller, owned or not.
    virtual IG_Document* OpenFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, bool owned,
                                        Options options) = 0;
    virtual IG_Document* OpenFromNetStream(IZRApiContext* ctx, void* handle, Options options) = 0;

    // ---- create and extract; the type comes from the "DocType" option (then the path)
    virtual IG_Document* CreateDocument(IZRApiContext* ctx, void* target, Options options) = 0;
    virtual IG_Document* CreateDocument(IZRApiContext* ctx, const wchar_t* path, Options options) = 0;
    virtual IG_Document* CreateDocument(IZRApiContext* ctx, const char* utf8Path, Options options) = 0;
    virtual IG_Document* ExtractDocument(IZRApiContext* ctx, IG_Document* source, Options options) = 0;
    virtual bool SplitDocument(IZRApiContext* ctx, IG_Document* source, Options options) = 0;

    // ---- close and save the context's document
    virtual bool Close(IZRApiContext* ctx) = 0;
    virtual bool Save(IZRApiContext* ctx, Options options) = 0;
    virtual bool SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) = 0;
    virtual bool SaveAs(IZRApiContext* ctx, const char* utf8Path, Options options) = 0;
    virtual bool SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) = 0;
    virtual bool SaveToFile(IZRApiContext* ctx, const char* utf8Path, Options options) = 0;
    virtual bool SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) = 0;

    // ---- operations on the context's document
    virtual Json GetMetadata(IZRApiContext* ctx, Options options) = 0;
    virtual Json GetPageInfo(IZRApiContext* ctx, int pageIndex, Options options) = 0;
    virtual bool ConvertToSearchableDoc(IZRApiContext* ctx, Options options) = 0;
    virtual bool PtVector(IZRApiContext* ctx, Options options) = 0;
    virtual bool Desensitization(IZRApiContext* ctx, Options options) = 0;
    virtual bool Encrypt(IZRApiContext* ctx, IG_SecType secType, IG_SecAlg secAlg, const CCA_String& key,
                         Options options) = 0;
    virtual bool EncryptToFile(IZRApiContext* ctx, const CCA_String& outPath, IG_SecType secType,
                               IG_SecAlg secAlg, const CCA_String& key, Options options) = 0;
    virtual bool Decrypt(IZRApiContext* ctx, const CCA_String& key, Options options) = 0;
    virtual bool DecryptToFile(IZRApiContext* ctx, const CCA_String& outPath, Options options) = 0;

    // ---- security questions answered by the OFD plugin, no document needed
    virtual CCA_String GetAbstract(IZRApiContext* ctx, IG_SecType secType) = 0;
    virtual CCA_String GetRandKey(IZRApiContext* ctx) = 0;
    virtual int QuerySecurity(IZRApiContext* ctx, int a, int b, int c) = 0;
    // The type comes from the "DocType" option, else the stream's content.
    virtual bool GetDocSecAttribute(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) = 0;
    // The type comes from the "DocType" option, else the path's extension.
    virtual bool GetDocSecAttribute(IZRApiContext* ctx, const char* utf8Path, Options options) = 0;

    // ---- content, files and editions
    virtual Json DocTextractor(IZRApiContext* ctx, Options options) = 0;
    virtual bool EnhanceImage(IZRApiContext* ctx, Options options) = 0;
    virtual bool ProcessFile(IZRApiContext* ctx, const CCA_String& srcPath, const CCA_String& dstPath,
                             IG_SecType secType, int mode, const CCA_String& key) = 0;
    virtual bool GetEncDocCertInfo(IZRApiContext* ctx, const CCA_String& path, Json& certInfo) = 0;
    virtual bool OptimizeToFile(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outPath,
                                Options options) = 0;
    virtual bool SplitPage(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outDir) = 0;
    virtual bool AddEdition(IZRApiContext* ctx, Options options) = 0;
    virtual bool AddEditionByMode(IZRApiContext* ctx, Options options) = 0;

protected:
    ~IZRApiDom() = default;
};
