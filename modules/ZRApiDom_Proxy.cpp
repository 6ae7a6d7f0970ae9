#include "modules/ZRApiDom_Proxy.h"

#include "api/ZRApiContext_Impl.h"
#include "zrofdapi/IZRApiDom_Dev.h"

namespace {

using From = ZRProxyDocType;

constexpr uint32_t kAll = 0;
constexpr uint32_t kOfd = ZRServed(ZRDocType_OFD);
constexpr uint32_t kOfdPdf = ZRServed(ZRDocType_OFD, ZRDocType_PDF);
constexpr uint32_t kOfdPdfOpg = ZRServed(ZRDocType_OFD, ZRDocType_PDF, ZRDocType_OPG);

constexpr uint16_t kQuiet = ZRProxy_Quiet;
constexpr uint16_t kLocked = ZRProxy_SaveLock;
constexpr uint16_t kOption = ZRProxy_UseOption;

using M = IZRApiDom_Dev;

// One row per proxy method. Fixed types and the fallback of the "DocType" option
// are OFD throughout.
#define ZR_DOM_PROXY_METHODS(D, P)                                                                             \
    /* Opening goes to the context, which checks everything itself. */                                         \
    D(P, kOpenFromFile, "OpenFromFile", M::kOpenFromFile, From::None, kAll, 0, )                               \
    D(P, kOpenFromBuffer, "OpenFromBuffer", M::kOpenFromBuffer, From::None, kAll, 0, )                         \
    D(P, kOpenFromStream, "OpenFromStream", M::kOpenFromStream, From::None, kAll, 0, )                         \
    D(P, kOpenFromNetStream, "OpenFromNetStream", M::kOpenFromNetStream, From::None, kAll, 0, )                \
    /* The first form asks no interface: the context finds it. */                                              \
    D(P, kCreateDocumentTarget, "CreateDocument", M::kCreateDocumentStream, From::Option, kOfdPdf,             \
      ZRProxy_NoLookup, )                                                                                      \
    D(P, kCreateDocumentPath, "CreateDocument", M::kCreateDocumentFile, From::File, kOfdPdf, kOption, )        \
    D(P, kExtractDocument, "ExtractDocument", M::kExtractDocument, From::Argument, kOfdPdf, 0, )               \
    D(P, kSplitDocument, "SplitDocument", M::kSplitDocument, From::Argument, kAll, 0, )                        \
    D(P, kClose, "Close", M::kClose, From::None, kAll, ZRProxy_SilentWithoutDocument, )                        \
    D(P, kSave, "Save", M::kSave, From::Document, kOfdPdf, kLocked, )                                          \
    D(P, kSaveAs, "SaveAs", M::kSaveAs, From::Document, kOfdPdf, kLocked, )                                    \
    D(P, kSaveToFile, "SaveToFile", M::kSaveToFile, From::Document, kOfdPdf, kLocked, )                        \
    D(P, kSaveToStream, "SaveToStream", M::kSaveToStream, From::Document, kOfdPdf, kLocked, )                  \
    D(P, kGetMetadata, "GetMetadata", M::kGetMetadata, From::Document, kOfdPdfOpg, 0, )                        \
    D(P, kGetPageInfo, "GetPageInfo", M::kGetPageInfo, From::Document, kOfdPdfOpg, 0, )                        \
    D(P, kConvertToSearchableDoc, "ConvertToSearchableDoc", M::kConvertToSearchableDoc, From::Document,        \
      kAll, 0, )                                                                                               \
    D(P, kPtVector, "PtVector", M::kPtVector, From::Document, kOfd, 0, )                                       \
    D(P, kDesensitization, "Desensitization", M::kDesensitization, From::Document, kOfd, 0, )                  \
    D(P, kEncrypt, "Encrypt", M::kEncrypt, From::Document, kOfdPdf, 0, )                                       \
    D(P, kEncryptToFile, "EncryptToFile", M::kEncryptToFile, From::Document, kOfdPdf, 0, )                     \
    /* Needs the open document but asks the OFD interface whatever its type. */                                \
    D(P, kDecrypt, "Decrypt", M::kDecrypt, From::Fixed, kAll, ZRProxy_NeedsDocument, )                         \
    D(P, kDecryptToFile, "DecryptToFile", M::kDecryptToFile, From::Document, kOfdPdf, 0, )                     \
    D(P, kGetAbstract, "GetAbstract", M::kGetAbstract, From::Fixed, kAll, 0, )                                 \
    D(P, kGetRandKey, "GetRandKey", M::kGetRandKey, From::Fixed, kAll, kQuiet, )                               \
    D(P, kQuerySecurity, "QuerySecurity", M::kQuerySecurity, From::Fixed, kAll, kQuiet, )                      \
    D(P, kGetDocSecAttributeStream, "GetDocSecAttribute", M::kGetDocSecAttribute, From::Stream, kOfdPdf,       \
      kQuiet | kOption, )                                                                                      \
    D(P, kGetDocSecAttributePath, "GetDocSecAttribute", M::kGetDocSecAttribute, From::File, kOfdPdf,           \
      kQuiet | kOption, )                                                                                      \
    D(P, kDocTextractor, "DocTextractor", M::kDocTextractor, From::Document, kAll,                             \
      ZRProxy_SilentWithoutInterface, )                                                                        \
    D(P, kEnhanceImage, "EnhanceImage", M::kEnhanceImage, From::Document, kOfdPdf, kQuiet, )                   \
    D(P, kProcessFile, "ProcessFile", M::kProcessFile, From::Fixed, kAll, kQuiet, )                            \
    D(P, kGetEncDocCertInfo, "GetEncDocCertInfo", M::kGetEncDocCertInfo, From::File, kOfdPdf, kQuiet, )        \
    D(P, kOptimizeToFile, "OptimizeToFile", M::kOptimizeToFile, From::File, kOfdPdf, kQuiet | kOption, )       \
    D(P, kSplitPage, "SplitPage", M::kSplitPage, From::Fixed, kAll, kQuiet, )                                  \
    D(P, kAddEdition, "AddEdition", M::kAddEdition, From::Fixed, kAll, 0, )                                    \
    D(P, kAddEditionByMode, "AddEditionByMode", M::kAddEditionByMode, From::Fixed, kAll, 0, )                  \
    D(P, kEncryptType, "Encrypt", M::kEncrypt, From::Document, kOfd, 0, )                                      \
    D(P, kGetSecExtendProperty, "GetSecExtendProperty", M::kGetSecExtendProperty, From::Fixed, kAll, kQuiet, ) \
    D(P, kGetSecProperty, "GetSecProperty", M::kGetSecProperty, From::Fixed, kAll, kQuiet, )                   \
    D(P, kGetDecryptSeed, "GetDecryptSeed", M::kGetDecryptSeed, From::Fixed, kAll, kQuiet, )                   \
    D(P, kGetFileType, "GetFileType", M::kGetFileType, From::Fixed, kAll, kQuiet, )                            \
    D(P, kGetDecryptMode, "GetDecryptMode", M::kGetDecryptMode, From::Fixed, kAll, kQuiet, )

ZR_DOM_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiDom_Proxy::")

constexpr ZRProxyMethod kDomMethods[] = {ZR_DOM_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_DOM_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kDomMethods, kListed), "every DOM method index has a description");

}  // namespace

ZRApiDom_Proxy::ZRApiDom_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_DOM) {}

ZRApiDom_Proxy::~ZRApiDom_Proxy() = default;

IZRApiDom_Dev* ZRApiDom_Proxy::Dom(const ZRProxyCall& call) {
    return static_cast<IZRApiDom_Dev*>(call.Interface());
}

bool ZRApiDom_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    // The page-information method is always reported as supported.
    return methodIndex == IZRApiDom_Dev::kGetPageInfo || SupportsMethod(docType, methodIndex);
}

ZRProxyMethodSet ZRApiDom_Proxy::Methods() { return ZRProxyMethodSet{kDomMethods, sizeof kDomMethods / sizeof *kDomMethods}; }

// ---- open, create, extract, close, save: the context does the work

IG_Document* ZRApiDom_Proxy::OpenFromFile(IZRApiContext* ctx, const wchar_t* path, Options options) {
    return Call(kOpenFromFile, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->OpenFromFile(path, options); });
}

IG_Document* ZRApiDom_Proxy::OpenFromFile(IZRApiContext* ctx, const char* utf8Path, Options options) {
    return Call(kOpenFromFile, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->OpenFromFile(utf8Path, options); });
}

IG_Document* ZRApiDom_Proxy::OpenFromBuffer(IZRApiContext* ctx, void* buffer, int size, int freeFlag,
                                            Options options) {
    return Call(kOpenFromBuffer, ctx, {},
                [&](ZRProxyCall& c) { return c.Context()->OpenFromBuffer(buffer, size, freeFlag, options); });
}

IG_Document* ZRApiDom_Proxy::OpenFromStream(IZRApiContext* ctx, ICA_StreamReader* reader, bool owned,
                                            Options options) {
    return Call(kOpenFromStream, ctx, {},
                [&](ZRProxyCall& c) { return c.Context()->OpenFromStream(reader, owned, options); });
}

IG_Document* ZRApiDom_Proxy::OpenFromNetStream(IZRApiContext* ctx, void* handle, Options options) {
    return Call(kOpenFromNetStream, ctx, {},
                [&](ZRProxyCall& c) { return c.Context()->OpenFromNetStream(handle, options); });
}

IG_Document* ZRApiDom_Proxy::CreateDocument(IZRApiContext* ctx, void* target, Options options) {
    return Call(kCreateDocumentTarget, ctx, ZRProxyInput::Options(options.get()),
                [&](ZRProxyCall& c) { return c.Context()->CreateDocument(target, options); });
}

IG_Document* ZRApiDom_Proxy::CreateDocument(IZRApiContext* ctx, const wchar_t* path, Options options) {
    return Call(kCreateDocumentPath, ctx, ZRProxyInput::Path(path, options.get()),
                [&](ZRProxyCall& c) { return c.Context()->CreateDocument(path, options); });
}

IG_Document* ZRApiDom_Proxy::CreateDocument(IZRApiContext* ctx, const char* utf8Path, Options options) {
    return Call(kCreateDocumentPath, ctx, ZRProxyInput::Path(utf8Path, options.get()),
                [&](ZRProxyCall& c) { return c.Context()->CreateDocument(utf8Path, options); });
}

IG_Document* ZRApiDom_Proxy::ExtractDocument(IZRApiContext* ctx, IG_Document* source, Options options) {
    return Call(kExtractDocument, ctx, ZRProxyInput::Doc(source),
                [&](ZRProxyCall& c) { return c.Context()->ExtractDocument(source, options); });
}

bool ZRApiDom_Proxy::SplitDocument(IZRApiContext* ctx, IG_Document* source, Options options) {
    return Call(kSplitDocument, ctx, ZRProxyInput::Doc(source),
                [&](ZRProxyCall& c) { return Dom(c)->SplitDocument(ctx, source, options); });
}

bool ZRApiDom_Proxy::Close(IZRApiContext* ctx) {
    return Call(kClose, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->Close(); });
}

bool ZRApiDom_Proxy::Save(IZRApiContext* ctx, Options options) {
    return Call(kSave, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->Save(options); });
}

bool ZRApiDom_Proxy::SaveAs(IZRApiContext* ctx, const wchar_t* path, Options options) {
    return Call(kSaveAs, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->SaveAs(path, options); });
}

bool ZRApiDom_Proxy::SaveAs(IZRApiContext* ctx, const char* utf8Path, Options options) {
    return Call(kSaveAs, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->SaveAs(utf8Path, options); });
}

bool ZRApiDom_Proxy::SaveToFile(IZRApiContext* ctx, const wchar_t* path, Options options) {
    return Call(kSaveToFile, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->SaveToFile(path, options); });
}

bool ZRApiDom_Proxy::SaveToFile(IZRApiContext* ctx, const char* utf8Path, Options options) {
    return Call(kSaveToFile, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->SaveToFile(utf8Path, options); });
}

bool ZRApiDom_Proxy::SaveToStream(IZRApiContext* ctx, ICA_StreamWriter* writer, Options options) {
    return Call(kSaveToStream, ctx, {}, [&](ZRProxyCall& c) { return c.Context()->SaveToStream(writer, options); });
}

// ---- forwarded to the DOM plugin interface

IZRApiDom::Json ZRApiDom_Proxy::GetMetadata(IZRApiContext* ctx, Options options) {
    return Call(kGetMetadata, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->GetMetadata(ctx, options); });
}

IZRApiDom::Json ZRApiDom_Proxy::GetPageInfo(IZRApiContext* ctx, int pageIndex, Options options) {
    return Call(kGetPageInfo, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->GetPageInfo(ctx, pageIndex, options); });
}

bool ZRApiDom_Proxy::ConvertToSearchableDoc(IZRApiContext* ctx, Options options) {
    return Call(kConvertToSearchableDoc, ctx, {},
                [&](ZRProxyCall& c) { return Dom(c)->ConvertToSearchableDoc(ctx, options); });
}

bool ZRApiDom_Proxy::PtVector(IZRApiContext* ctx, Options options) {
    return Call(kPtVector, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->PtVector(ctx, options); });
}

bool ZRApiDom_Proxy::Desensitization(IZRApiContext* ctx, Options options) {
    return Call(kDesensitization, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->Desensitization(ctx, options); });
}

bool ZRApiDom_Proxy::Encrypt(IZRApiContext* ctx, IG_SecType secType, IG_SecAlg secAlg, const CCA_String& key,
                             Options options) {
    return Call(kEncrypt, ctx, {},
                [&](ZRProxyCall& c) { return Dom(c)->Encrypt(ctx, secType, secAlg, key, options); });
}

bool ZRApiDom_Proxy::EncryptToFile(IZRApiContext* ctx, const CCA_String& outPath, IG_SecType secType,
                                   IG_SecAlg secAlg, const CCA_String& key, Options options) {
    return Call(kEncryptToFile, ctx, {},
                [&](ZRProxyCall& c) { return Dom(c)->EncryptToFile(ctx, outPath, secType, secAlg, key, options); });
}

bool ZRApiDom_Proxy::Decrypt(IZRApiContext* ctx, const CCA_String& key, Options options) {
    return Call(kDecrypt, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->Decrypt(ctx, key, options); });
}

bool ZRApiDom_Proxy::DecryptToFile(IZRApiContext* ctx, const CCA_String& outPath, Options options) {
    return Call(kDecryptToFile, ctx, {},
                [&](ZRProxyCall& c) { return Dom(c)->DecryptToFile(ctx, outPath, options); });
}

CCA_String ZRApiDom_Proxy::GetAbstract(IZRApiContext* ctx, IG_SecType secType) {
    return Call(kGetAbstract, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->GetAbstract(ctx, secType); });
}

CCA_String ZRApiDom_Proxy::GetRandKey(IZRApiContext* ctx) {
    return Call(kGetRandKey, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->GetRandKey(ctx); });
}

int ZRApiDom_Proxy::QuerySecurity(IZRApiContext* ctx, int a, int b, int c) {
    return Call(kQuerySecurity, ctx, {}, [&](ZRProxyCall& call) { return Dom(call)->QuerySecurity(ctx, a, b, c); });
}

bool ZRApiDom_Proxy::GetDocSecAttribute(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) {
    return Call(kGetDocSecAttributeStream, ctx, ZRProxyInput::Stream(reader, options.get()),
                [&](ZRProxyCall& c) { return Dom(c)->GetDocSecAttribute(ctx, reader, options); });
}

bool ZRApiDom_Proxy::GetDocSecAttribute(IZRApiContext* ctx, const char* utf8Path, Options options) {
    return Call(kGetDocSecAttributePath, ctx, ZRProxyInput::Path(utf8Path, options.get()),
                [&](ZRProxyCall& c) { return Dom(c)->GetDocSecAttribute(ctx, utf8Path, options); });
}

IZRApiDom::Json ZRApiDom_Proxy::DocTextractor(IZRApiContext* ctx, Options options) {
    return Call(kDocTextractor, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->DocTextractor(ctx, options); });
}

bool ZRApiDom_Proxy::EnhanceImage(IZRApiContext* ctx, Options options) {
    return Call(kEnhanceImage, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->EnhanceImage(ctx, options); });
}

bool ZRApiDom_Proxy::ProcessFile(IZRApiContext* ctx, const CCA_String& srcPath, const CCA_String& dstPath,
                                 IG_SecType secType, int mode, const CCA_String& key) {
    return Call(kProcessFile, ctx, {},
                [&](ZRProxyCall& c) { return Dom(c)->ProcessFile(ctx, srcPath, dstPath, secType, mode, key); });
}

bool ZRApiDom_Proxy::GetEncDocCertInfo(IZRApiContext* ctx, const CCA_String& path, Json& certInfo) {
    return Call(kGetEncDocCertInfo, ctx, ZRProxyInput::Path(path.c_str()),
                [&](ZRProxyCall& c) { return Dom(c)->GetEncDocCertInfo(ctx, path, certInfo); });
}

bool ZRApiDom_Proxy::OptimizeToFile(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outPath,
                                    Options options) {
    return Call(kOptimizeToFile, ctx, ZRProxyInput::Path(path.c_str(), options.get()),
                [&](ZRProxyCall& c) { return Dom(c)->OptimizeToFile(ctx, path, outPath, options); });
}

bool ZRApiDom_Proxy::SplitPage(IZRApiContext* ctx, const CCA_String& path, const CCA_String& outDir) {
    return Call(kSplitPage, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->SplitPage(ctx, path, outDir); });
}

bool ZRApiDom_Proxy::AddEdition(IZRApiContext* ctx, Options options) {
    return Call(kAddEdition, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->AddEdition(ctx, options); });
}

bool ZRApiDom_Proxy::AddEditionByMode(IZRApiContext* ctx, Options options) {
    return Call(kAddEditionByMode, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->AddEditionByMode(ctx, options); });
}

bool ZRApiDom_Proxy::Encrypt(IZRApiContext* ctx, IG_SecType secType, Options options) {
    return Call(kEncryptType, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->Encrypt(ctx, secType, options); });
}

IZRApiDom::Json ZRApiDom_Proxy::GetSecExtendProperty(IZRApiContext* ctx, IG_SecType secType) {
    return Call(kGetSecExtendProperty, ctx, {},
                [&](ZRProxyCall& c) { return Dom(c)->GetSecExtendProperty(ctx, secType); });
}

IZRApiDom::Json ZRApiDom_Proxy::GetSecProperty(IZRApiContext* ctx, IG_SecType secType) {
    return Call(kGetSecProperty, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->GetSecProperty(ctx, secType); });
}

CCA_String ZRApiDom_Proxy::GetDecryptSeed(IZRApiContext* ctx, IG_SecType secType) {
    return Call(kGetDecryptSeed, ctx, {}, [&](ZRProxyCall& c) { return Dom(c)->GetDecryptSeed(ctx, secType); });
}

int ZRApiDom_Proxy::GetFileType(IZRApiContext* ctx) {
    return Call(kGetFileType, ctx, {}, [&](ZRProxyCall& c) { return static_cast<int>(Dom(c)->GetFileType(ctx)); });
}

int ZRApiDom_Proxy::GetDecryptMode(IZRApiContext* ctx) {
    return Call(kGetDecryptMode, ctx, {},
                [&](ZRProxyCall& c) { return static_cast<int>(Dom(c)->GetDecryptMode(ctx)); });
}
