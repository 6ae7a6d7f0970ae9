#include "modules/ZRApiDom_Proxy.h"

#include "api/ZRApiContext_Impl.h"
#include "zrofdapi/IZRApiDom_Dev.h"

namespace {

using From = ZRProxyDocType;

constexpr uint32_t kAll = 0;
constexpr uint32_t kOfd = ZRServed(ZRDocType_OFD);
constexpr uint32_t kOfdPdf = ZRServed(ZRDocType_OFD, ZRDocType_PDF);
constexpr uint32_t kOfdPdfOpg = ZRServed(ZRDocType_OFD, ZRDocType_PDF, ZRDocType_OPG);

// Fixed types and the fallback of the "DocType" option are OFD throughout.
constexpr ZRProxyMethod Method(const char* traceName, unsigned char methodIndex, From from, uint32_t served,
                               uint16_t flags = 0) {
    return ZRProxyMethod{traceName, methodIndex, from, ZRDocType_OFD, served, flags, 0, ZR_OK, nullptr};
}

constexpr uint16_t kQuiet = ZRProxy_Quiet;
constexpr uint16_t kLocked = ZRProxy_SaveLock;
constexpr uint16_t kOption = ZRProxy_UseOption;

// Opening goes to the context, which checks everything itself.
constexpr ZRProxyMethod kOpenFromFile = Method("ZRApiDom_Proxy::OpenFromFile", ZRMethodNone, From::None, kAll);
constexpr ZRProxyMethod kOpenFromBuffer = Method("ZRApiDom_Proxy::OpenFromBuffer", ZRMethodNone, From::None, kAll);
constexpr ZRProxyMethod kOpenFromStream = Method("ZRApiDom_Proxy::OpenFromStream", ZRMethodNone, From::None, kAll);
constexpr ZRProxyMethod kOpenFromNetStream =
    Method("ZRApiDom_Proxy::OpenFromNetStream", ZRMethodNone, From::None, kAll);
// The first form asks no interface: the context finds it.
constexpr ZRProxyMethod kCreateDocumentTarget =
    Method("ZRApiDom_Proxy::CreateDocument", 6, From::Option, kOfdPdf, ZRProxy_NoLookup);
constexpr ZRProxyMethod kCreateDocumentPath =
    Method("ZRApiDom_Proxy::CreateDocument", 5, From::File, kOfdPdf, kOption);
constexpr ZRProxyMethod kExtractDocument = Method("ZRApiDom_Proxy::ExtractDocument", 7, From::Argument, kOfdPdf);
constexpr ZRProxyMethod kSplitDocument = Method("ZRApiDom_Proxy::SplitDocument", 31, From::Argument, kAll);
constexpr ZRProxyMethod kClose =
    Method("ZRApiDom_Proxy::Close", ZRMethodNone, From::None, kAll, ZRProxy_SilentWithoutDocument);
constexpr ZRProxyMethod kSave = Method("ZRApiDom_Proxy::Save", 9, From::Document, kOfdPdf, kLocked);
constexpr ZRProxyMethod kSaveAs = Method("ZRApiDom_Proxy::SaveAs", 10, From::Document, kOfdPdf, kLocked);
constexpr ZRProxyMethod kSaveToFile = Method("ZRApiDom_Proxy::SaveToFile", 11, From::Document, kOfdPdf, kLocked);
constexpr ZRProxyMethod kSaveToStream = Method("ZRApiDom_Proxy::SaveToStream", 12, From::Document, kOfdPdf, kLocked);
constexpr ZRProxyMethod kGetMetadata = Method("ZRApiDom_Proxy::GetMetadata", 13, From::Document, kOfdPdfOpg);
constexpr ZRProxyMethod kGetPageInfo = Method("ZRApiDom_Proxy::GetPageInfo", 14, From::Document, kOfdPdfOpg);
constexpr ZRProxyMethod kConvertToSearchableDoc =
    Method("ZRApiDom_Proxy::ConvertToSearchableDoc", 15, From::Document, kAll);
constexpr ZRProxyMethod kPtVector = Method("ZRApiDom_Proxy::PtVector", 16, From::Document, kOfd);
constexpr ZRProxyMethod kDesensitization = Method("ZRApiDom_Proxy::Desensitization", 20, From::Document, kOfd);
constexpr ZRProxyMethod kEncrypt = Method("ZRApiDom_Proxy::Encrypt", 17, From::Document, kOfdPdf);
constexpr ZRProxyMethod kEncryptToFile = Method("ZRApiDom_Proxy::EncryptToFile", 33, From::Document, kOfdPdf);
// Needs the open document but asks the OFD interface whatever its type.
constexpr ZRProxyMethod kDecrypt =
    Method("ZRApiDom_Proxy::Decrypt", 21, From::Fixed, kAll, ZRProxy_NeedsDocument);
constexpr ZRProxyMethod kDecryptToFile = Method("ZRApiDom_Proxy::DecryptToFile", 19, From::Document, kOfdPdf);
constexpr ZRProxyMethod kGetAbstract = Method("ZRApiDom_Proxy::GetAbstract", 22, From::Fixed, kAll);
constexpr ZRProxyMethod kGetRandKey = Method("ZRApiDom_Proxy::GetRandKey", 23, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kQuerySecurity = Method("ZRApiDom_Proxy::QuerySecurity", 30, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kGetDocSecAttributeStream =
    Method("ZRApiDom_Proxy::GetDocSecAttribute", 32, From::Stream, kOfdPdf, kQuiet | kOption);
constexpr ZRProxyMethod kGetDocSecAttributePath =
    Method("ZRApiDom_Proxy::GetDocSecAttribute", 32, From::File, kOfdPdf, kQuiet | kOption);
constexpr ZRProxyMethod kDocTextractor =
    Method("ZRApiDom_Proxy::DocTextractor", 34, From::Document, kAll, ZRProxy_SilentWithoutInterface);
constexpr ZRProxyMethod kEnhanceImage = Method("ZRApiDom_Proxy::EnhanceImage", 35, From::Document, kOfdPdf, kQuiet);
constexpr ZRProxyMethod kProcessFile = Method("ZRApiDom_Proxy::ProcessFile", 38, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kGetEncDocCertInfo =
    Method("ZRApiDom_Proxy::GetEncDocCertInfo", 36, From::File, kOfdPdf, kQuiet);
constexpr ZRProxyMethod kOptimizeToFile =
    Method("ZRApiDom_Proxy::OptimizeToFile", 37, From::File, kOfdPdf, kQuiet | kOption);
constexpr ZRProxyMethod kSplitPage = Method("ZRApiDom_Proxy::SplitPage", 39, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kAddEdition = Method("ZRApiDom_Proxy::AddEdition", 40, From::Fixed, kAll);
constexpr ZRProxyMethod kAddEditionByMode = Method("ZRApiDom_Proxy::AddEditionByMode", 41, From::Fixed, kAll);
constexpr ZRProxyMethod kEncryptType = Method("ZRApiDom_Proxy::Encrypt", 17, From::Document, kOfd);
constexpr ZRProxyMethod kGetSecExtendProperty =
    Method("ZRApiDom_Proxy::GetSecExtendProperty", 24, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kGetSecProperty = Method("ZRApiDom_Proxy::GetSecProperty", 25, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kGetDecryptSeed = Method("ZRApiDom_Proxy::GetDecryptSeed", 26, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kGetFileType = Method("ZRApiDom_Proxy::GetFileType", 27, From::Fixed, kAll, kQuiet);
constexpr ZRProxyMethod kGetDecryptMode = Method("ZRApiDom_Proxy::GetDecryptMode", 28, From::Fixed, kAll, kQuiet);

}  // namespace

ZRApiDom_Proxy::ZRApiDom_Proxy(IZRApi_Dev* api) : ZRApiInterface_Proxy(api, ZRInterfaceType_DOM) {}

ZRApiDom_Proxy::~ZRApiDom_Proxy() = default;

IZRApiDom_Dev* ZRApiDom_Proxy::Dom(const ZRProxyCall& call) {
    return static_cast<IZRApiDom_Dev*>(call.Interface());
}

bool ZRApiDom_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    // The page-information method is always reported as supported.
    return methodIndex == kGetPageInfo.methodIndex || SupportsMethod(docType, methodIndex);
}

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
