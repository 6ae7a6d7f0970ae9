// The plugin side of the document module (interface type DOM): the object a
// plugin registers for one document type. Its operations follow the two slots
// of IZRApi_DevInterface in exactly the order of ZR_DOM_OPERATIONS (the first
// column is the slot); plugins built separately rely on it.
//
// Every operation takes the calling context first. A failing operation returns
// its empty result (null, false, 0, an empty string, a pointer holding null) and
// records its own error in the context. Options reach the plugin exactly as the
// host gave them (a null pointer included).
//
// A plugin overrides the operations it serves and sets their support flags
// (`SetSupportMethod(IZRApiDom_Dev::kGetMetadata)`). An operation it does not
// override records 0x2000004 "%s isn't implemented" with the operation's name and
// returns the empty result.
//
// The root object calls one interface from several threads at once (one call per
// context); a plugin that keeps state across calls locks it itself. The interface
// belongs to the plugin that registered it; packages and documents it hands out
// belong to the context that asked for them.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_SecTypes.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IG_Document;
class IG_Package;
class ICA_StreamReader;
class ICA_StreamWriter;

// The DOM method indices: enumerator, support flag, name in the method-name table.
#define ZR_DOM_METHODS(X, T)                                        \
    X(T, kOpenFromFile, 1, "OPENFROMFILE")                          \
    X(T, kOpenFromBuffer, 2, "OPENFROMBUFFER")                      \
    X(T, kOpenFromStream, 3, "OPENFROMSTREAM")                      \
    X(T, kOpenFromNetStream, 4, "OPENFROMNETSTREAM")                \
    X(T, kCreateDocumentFile, 5, "CREATEDOCUMENT_FILE")             \
    X(T, kCreateDocumentStream, 6, "CREATEDOCUMENT_STREAM")         \
    X(T, kExtractDocument, 7, "EXTRACTDOCUMENT")                    \
    X(T, kClose, 8, "CLOSE")                                        \
    X(T, kSave, 9, "SAVE")                                          \
    X(T, kSaveAs, 10, "SAVEAS")                                     \
    X(T, kSaveToFile, 11, "SAVETOFILE")                             \
    X(T, kSaveToStream, 12, "SAVETOSTREAM")                         \
    X(T, kGetMetadata, 13, "GETMETADATA")                           \
    X(T, kGetPageInfo, 14, "GETPAGEINFO")                           \
    X(T, kConvertToSearchableDoc, 15, "CONVERT_TO_SEARCHABLE_DOC")  \
    X(T, kPtVector, 16, "PTVECTOR")                                 \
    X(T, kEncrypt, 17, "ENCRYPT")                                   \
    X(T, kDecryptToFile, 19, "DECRYPTOFILE")                        \
    X(T, kDesensitization, 20, "")                                  \
    X(T, kDecrypt, 21, "DECRYPT")                                   \
    X(T, kGetAbstract, 22, "GETABSTRACT")                           \
    X(T, kGetRandKey, 23, "GETRANDKEY")                             \
    X(T, kGetSecExtendProperty, 24, "GETSECEXTENDPROPERTY")         \
    X(T, kGetSecProperty, 25, "GETSECPROPERTY")                     \
    X(T, kGetDecryptSeed, 26, "")                                   \
    X(T, kGetFileType, 27, "")                                      \
    X(T, kGetDecryptMode, 28, "")                                   \
    X(T, kQuerySecurity, 30, "")                                    \
    X(T, kSplitDocument, 31, "")                                    \
    X(T, kGetDocSecAttribute, 32, "GETDOCSECATTRIBUTE")             \
    X(T, kEncryptToFile, 33, "ENCRYPTTOFILE")                       \
    X(T, kDocTextractor, 34, "")                                    \
    X(T, kEnhanceImage, 35, "ENHANCEIMAGE")                         \
    X(T, kGetEncDocCertInfo, 36, "GETENCDOCCERTINFO")               \
    X(T, kOptimizeToFile, 37, "OPTIMIZETOFILE")                     \
    X(T, kProcessFile, 38, "")                                      \
    X(T, kSplitPage, 39, "SPLITPAGE")                               \
    X(T, kAddEdition, 40, "ADDEDITION")                             \
    X(T, kAddEditionByMode, 41, "ADDEDITIONBYMODE")

// The DOM operations in slot order: slot, result, name, parameters, arguments.
// Slots 2 to 13 serve the context's open, create, extract, close and save.
#define ZR_DOM_OPERATIONS(X)                                                                                   \
    X(2, IG_Package*, OpenPackage, (IZRApiContext* ctx, const wchar_t* path, Options options),                \
      (ctx, path, options))                                                                                    \
    X(3, IG_Package*, OpenPackageFromStream, (IZRApiContext* ctx, ICA_StreamReader* reader, Options options), \
      (ctx, reader, options))                                                                                  \
    /* `handle` is the host's network stream, passed through unchanged. */                                     \
    X(4, IG_Package*, OpenPackageFromNetStream, (IZRApiContext* ctx, void* handle, Options options),          \
      (ctx, handle, options))                                                                                  \
    /* `target` is the host's create value, passed through unchanged. */                                       \
    X(5, IG_Package*, CreatePackage, (IZRApiContext* ctx, void* target, Options options),                     \
      (ctx, target, options))                                                                                  \
    X(6, IG_Package*, CreatePackageAtPath, (IZRApiContext* ctx, const wchar_t* path, Options options),        \
      (ctx, path, options))                                                                                    \
    X(7, IG_Document*, ExtractDocument, (IZRApiContext* ctx, IG_Document* source, Options options),           \
      (ctx, source, options))                                                                                  \
    X(8, bool, SplitDocument, (IZRApiContext* ctx, IG_Document* source, Options options),                     \
      (ctx, source, options))                                                                                  \
    /* Releases the plugin's part of the context's document; false keeps it open. */                           \
    X(9, bool, Close, (IZRApiContext* ctx), (ctx))                                                            \
    X(10, bool, Save, (IZRApiContext* ctx, Options options), (ctx, options))                                  \
    X(11, bool, SaveAs, (IZRApiContext* ctx, const wchar_t* path, Options options), (ctx, path, options))     \
    X(12, bool, SaveToFile, (IZRApiContext* ctx, const wchar_t* path, Options options), (ctx, path, options)) \
    X(13, bool, SaveToStream, (IZRApiContext* ctx, ICA_StreamWriter* writer, Options options),                \
      (ctx, writer, options))                                                                                  \
    X(14, Json, GetMetadata, (IZRApiContext* ctx, Options options), (ctx, options))                           \
    X(15, Json, GetPageInfo, (IZRApiContext* ctx, int pageIndex, Options options), (ctx, pageIndex, options)) \
    X(16, bool, ConvertToSearchableDoc, (IZRApiContext* ctx, Options options), (ctx, options))                \
    X(17, bool, PtVector, (IZRApiContext* ctx, Options options), (ctx, options))                              \
    X(18, bool, Encrypt,                                                                                       \
      (IZRApiContext* ctx, IG_SecType secType, IG_SecAlg secAlg, const CCA_String& key, Options options),     \
      (ctx, secType, secAlg, key, options))                                                                    \
    X(19, bool, Encrypt, (IZRApiContext* ctx, IG_SecType secType, Options options), (ctx, secType, options))  \
    X(20, bool, DecryptToFile, (IZRApiContext* ctx, const CCA_String& outPath, Options options),              \
      (ctx, outPath, options))                                                                                 \
    X(21, bool, Desensitization, (IZRApiContext* ctx, Options options), (ctx, options))                       \
    X(22, bool, EncryptToFile,                                                                                 \
      (IZRApiContext* ctx, const CCA_String& outPath, IG_SecType secType, IG_SecAlg secAlg,                   \
       const CCA_String& key, Options options),                                                                \
      (ctx, outPath, secType, secAlg, key, options))                                                           \
    X(23, bool, Decrypt, (IZRApiContext* ctx, const CCA_String& key, Options options), (ctx, key, options))   \
    /* Security of protected documents (also asked by the secret provider). */                                 \
    X(24, CCA_String, GetAbstract, (IZRApiContext* ctx, IG_SecType secType), (ctx, secType))                  \
    X(25, CCA_String, GetRandKey, (IZRApiContext* ctx), (ctx))                                                \
    X(26, Json, GetSecExtendProperty, (IZRApiContext* ctx, IG_SecType secType), (ctx, secType))               \
    X(27, Json, GetSecProperty, (IZRApiContext* ctx, IG_SecType secType), (ctx, secType))                     \
    X(28, CCA_String, GetDecryptSeed, (IZRApiContext* ctx, IG_SecType secType), (ctx, secType))               \
    X(29, IG_SecType, GetFileType, (IZRApiContext* ctx), (ctx))                                               \
    X(30, IG_SecMode, GetDecryptMode, (IZRApiContext* ctx), (ctx))                                            \
    X(31, bool, NeedDecryptSeed, (IZRApiContext* ctx), (ctx))                                                 \
    X(32, int, QuerySecurity, (IZRApiContext* ctx, int a, int b, int c), (ctx, a, b, c))                      \
    X(33, bool, GetDocSecAttribute, (IZRApiContext* ctx, ICA_StreamReader* reader, Options options),          \
      (ctx, reader, options))                                                                                  \
    /* `utf8Path` names the file in UTF-8. */                                                                  \
    X(34, bool, GetDocSecAttribute, (IZRApiContext* ctx, const char* utf8Path, Options options),              \
      (ctx, utf8Path, options))                                                                                \
    /* The structured text that text extraction stored in the document. */                                     \
    X(35, Json, DocTextractor, (IZRApiContext* ctx, Options options), (ctx, options))                         \
    X(36, bool, EnhanceImage, (IZRApiContext* ctx, Options options), (ctx, options))                          \
    /* Fills `certInfo` with the certificate information of the encrypted file `path`. */                      \
    X(37, bool, GetEncDocCertInfo, (IZRApiContext* ctx, const CCA_String& path, Json& certInfo),              \
      (ctx, path, certInfo))                                                                                   \
    /* Writes an optimised copy of the file `path` to `outPath`. */                                            \
    X(38, bool, OptimizeToFile,                                                                                \
      (IZRApiContext* ctx, const CCA_String& path, const CCA_String& outPath, Options options),               \
      (ctx, path, outPath, options))                                                                           \
    /* Processes the file `srcPath` into `dstPath`; `mode` and `key` are the plugin's. */                      \
    X(39, bool, ProcessFile,                                                                                   \
      (IZRApiContext* ctx, const CCA_String& srcPath, const CCA_String& dstPath, IG_SecType secType,          \
       int mode, const CCA_String& key),                                                                       \
      (ctx, srcPath, dstPath, secType, mode, key))                                                             \
    /* Splits the pages of the file `path` into files under `outDir`. */                                       \
    X(40, bool, SplitPage, (IZRApiContext* ctx, const CCA_String& path, const CCA_String& outDir),            \
      (ctx, path, outDir))                                                                                     \
    X(41, bool, AddEdition, (IZRApiContext* ctx, Options options), (ctx, options))                            \
    X(42, bool, AddEditionByMode, (IZRApiContext* ctx, Options options), (ctx, options))

class IZRApiDom_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    // Method indices of the support flags (the DOM row of the method-name table).
    enum Method : unsigned char { ZR_DOM_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiDom_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_DOM, docType) {}
    IZRApiDom_Dev(const IZRApiDom_Dev& other) = default;

    ZR_DOM_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_DOM_OPERATIONS(ZR_OPERATION_SLOT)}), "DOM operations in slot order from 2");
};
