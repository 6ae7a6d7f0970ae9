// The context's document operations: open, create, extract, switch, close and
// save, each through the DOM interface registered for the document's type.
#include <cstdlib>
#include <memory>

#include "api/DocTypes.h"
#include "api/ZRApiContext_Impl.h"
#include "api/ZRApi_Impl.h"
#include "api/ZRGuard.h"
#include "api/ZRLog.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IG_Package.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRTextConv.h"

namespace {

const char kMsgDocumentExists[] = "Document already exists";
const char kMsgDocumentNotOpen[] = "Document not open";
const char kMsgTypeUnknown[] = "Document type is unknown";
const char kMsgPathEmpty[] = "File path is empty";

bool IsEmpty(const char* s) { return !s || !*s; }
bool IsEmpty(const wchar_t* s) { return !s || !*s; }

// Backslashes made "/".
CCA_String Normalised(CCA_String path) {
    path.Replace('\\', '/');
    return path;
}

// The folder part of a path: separators made "/", cut at the last "/"; a path
// without one is its own folder part, and a file in "/" has the folder "/".
CCA_String FolderOf(const CCA_String& utf8Path) {
    const CCA_String path = Normalised(utf8Path);
    const int slash = path.ReverseFind('/');
    if (slash < 0) return path;
    if (slash == 0) return CCA_String("/");
    return path.Left(slash);
}

// Options handed to the package as its own copy (the host's stay unchanged).
ZRSharedPtr<ZRJson> PackageOptions(const ZRJson* options) { return ZRJsonFactory::Copy(options); }

}  // namespace

// ---- shared steps

ZRApiContext_Impl::PathArg::PathArg(const wchar_t* path)
    : empty(IsEmpty(path)), fromUtf8(false), utf8(CCA_StringConverter::unicode_to_utf8(path)), wide(path) {}

ZRApiContext_Impl::PathArg::PathArg(const char* utf8Path)
    : empty(IsEmpty(utf8Path)),
      fromUtf8(true),
      utf8(utf8Path),
      wide(CCA_StringConverter::utf8_to_unicode(utf8Path)) {}

bool ZRApiContext_Impl::CheckFolder(const CCA_String& utf8Path) {
    const CCA_String folder = FolderOf(utf8Path);
    if (ZRFileInfo(folder.c_str()).IsDirectory()) return true;
    SetErrorFmt(ZR_E_INVALID_PARAM, "Invalid file path(%s)", folder.c_str());
    return false;
}

bool ZRApiContext_Impl::CheckWide(const PathArg& path) {
    if (!path.fromUtf8 || !path.wide.IsEmpty()) return true;
    SetErrorFmt(ZR_W_NOT_SAVED, "Filepath(%s) is not valid utf8 encoded", path.utf8.c_str());
    return false;
}

bool ZRApiContext_Impl::PrepareOptions(Options& options) {
    if (!options) {
        options = ZRJsonFactory::CreateObject();
        return true;
    }
    if (!options->IsObject()) {
        SetErrorFmt(ZR_E_INVALID_PARAM, "Invalid jsonType(%s), expect a object", GetJsonTypeString(options.get()));
        return false;
    }
    return true;
}

bool ZRApiContext_Impl::RefuseSecondDocument() {
    if (!m_document) return false;
    SetError(ZR_E_DOCUMENT_EXISTS, kMsgDocumentExists);
    return true;
}

IZRApiDom_Dev* ZRApiContext_Impl::FindDomInterface(ZRDocType type) {
    // Whatever is registered for the DOM interface type is a DOM interface.
    IZRApiDom_Dev* dom = static_cast<IZRApiDom_Dev*>(m_api->GetInterface(ZRInterfaceType_DOM, type));
    if (!dom) {
        SetErrorFmt(ZR_E_NOT_SUPPORTED, "Absent plugin interface, interfaceType(%s), docType(%s)",
                    "DOM", m_api->GetDocTypeName(type));
    }
    return dom;
}

IZRApiDom_Dev* ZRApiContext_Impl::DomForDetectedType(ZRDocType type) {
    if (type != ZRDocType_Unknown) return FindDomInterface(type);
    SetError(ZR_E_NOT_SUPPORTED, kMsgTypeUnknown);
    return nullptr;
}

IG_Document* ZRApiContext_Impl::LoadFromPackage(IG_Package* package, const ZRJson* options) {
    // Owned until a document of it is kept: a failure or an exception frees it.
    std::unique_ptr<IG_Package> owned(package);
    if (!owned) return nullptr;
    const int docIndex = options ? options->GetInt("DocIndex", 0) : 0;
    const int versionIndex = options ? options->GetInt("VersionIndex", -1) : -1;
    IG_Document* document = owned->LoadDocument(docIndex, versionIndex, PackageOptions(options));
    if (document) owned.release();
    return document;
}

IG_Document* ZRApiContext_Impl::AddToPackage(IG_Package* package) {
    std::unique_ptr<IG_Package> owned(package);
    if (!owned) return nullptr;
    IG_Document* document = owned->AddDocument(0);
    if (document) owned.release();
    return document;
}

IG_Document* ZRApiContext_Impl::Keep(IG_Document* document, IZRApiDom_Dev* dom, const CCA_WString& path) {
    if (!document) return nullptr;
    // The document is the context's first, so that it is closed with the context
    // whatever follows.
    m_document = document;
    m_domInterface = dom;
    m_path = path;
    return document;
}

// ---- open

IG_Document* ZRApiContext_Impl::OpenFromFile(const wchar_t* path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::OpenFromFile");
    if (RefuseSecondDocument()) return nullptr;
    if (!path) {
        SetError(ZR_E_INVALID_PARAM, "File path(nullptr) is incorrect");
        return nullptr;
    }
    if (CheckFilePath(path, ZRFilePath_WellFormed | ZRFilePath_IsFile) != (ZRFilePath_WellFormed | ZRFilePath_IsFile)) {
        SetErrorFmt(ZR_E_INVALID_PARAM, "File path(%s) is incorrect", CCA_StringConverter::unicode_to_utf8(path).c_str());
        return nullptr;
    }
    return OpenCheckedFile(path, std::move(options));
}

IG_Document* ZRApiContext_Impl::OpenFromFile(const char* utf8Path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::OpenFromFile");
    if (RefuseSecondDocument()) return nullptr;
    if (CheckFilePath(utf8Path, ZRFilePath_WellFormed | ZRFilePath_IsFile) !=
        (ZRFilePath_WellFormed | ZRFilePath_IsFile)) {
        SetErrorFmt(ZR_E_INVALID_PARAM, "File path(%s) is incorrect", PathForMessage(utf8Path));
        return nullptr;
    }
    const CCA_WString wide = CCA_StringConverter::utf8_to_unicode(utf8Path);
    if (wide.IsEmpty()) {
        SetErrorFmt(ZR_E_INVALID_PARAM, "File path(%s) is not valid utf8 encoded", utf8Path);
        return nullptr;
    }
    return OpenCheckedFile(wide.c_str(), std::move(options));
}

IG_Document* ZRApiContext_Impl::OpenCheckedFile(const wchar_t* path, Options options) {
    if (!PrepareOptions(options)) return nullptr;
    IZRApiDom_Dev* dom = DomForDetectedType(DocTypeOfFileW(m_api, path, options.get(), kDocTypeOption, true));
    if (!dom) return nullptr;
    IG_Document* document = LoadFromPackage(dom->OpenPackage(this, path, options), options.get());
    return Keep(document, dom, CCA_WString(path));
}

IG_Document* ZRApiContext_Impl::OpenFromBuffer(void* buffer, int size, int freeFlag, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::OpenFromBuffer");
    // Refusals before the open release nothing: the buffer stays the caller's.
    if (RefuseSecondDocument()) return nullptr;
    if (!buffer || size <= 0) {
        SetError(ZR_E_INVALID_PARAM, "Buffer is empty");
        return nullptr;
    }
    if (freeFlag != kBufferKept && freeFlag != kBufferFree && freeFlag != kBufferDelete) {
        SetError(ZR_E_INVALID_PARAM, "Free flag is unknown");
        freeFlag = kBufferKept;
    }
    IG_Document* document = nullptr;
    try {
        ICA_StreamReader* reader =
            CreateMemoryStreamReader(static_cast<const uint8_t*>(buffer), static_cast<size_t>(size), false);
        // The stream open owns the reader from here on and deletes it when it fails.
        document = reader ? OpenFromStream(reader, true, std::move(options)) : nullptr;
    } catch (...) {
        ReleaseBuffer(buffer, freeFlag);
        throw;
    }
    if (!document) {
        ReleaseBuffer(buffer, freeFlag);
        return nullptr;
    }
    m_buffer = buffer;
    m_bufferFreeFlag = freeFlag;
    return document;
}

IG_Document* ZRApiContext_Impl::OpenFromStream(ICA_StreamReader* reader, bool owned, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::OpenFromStream");
    // Refusals before the open leave the reader to the caller, owned or not.
    if (RefuseSecondDocument()) return nullptr;
    if (!reader) {
        SetError(ZR_E_INVALID_PARAM, "OpenFromStream error , streamreader is null .");
        return nullptr;
    }
    // An owned reader is deleted on every way out but success.
    std::unique_ptr<ICA_StreamReader> ownedReader(owned ? reader : nullptr);
    IG_Document* document = nullptr;
    IZRApiDom_Dev* dom = nullptr;
    if (PrepareOptions(options) &&
        (dom = DomForDetectedType(DocTypeOfStream(m_api, reader, options.get(), kDocTypeOption))) != nullptr) {
        document = LoadFromPackage(dom->OpenPackageFromStream(this, reader, options), options.get());
    }
    if (!document) return nullptr;
    m_lastStream = reader;
    m_ownedStream = ownedReader.release();
    return Keep(document, dom, CCA_WString());
}

IG_Document* ZRApiContext_Impl::OpenFromNetStream(void* handle, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::OpenFromNetStream");
    if (RefuseSecondDocument()) return nullptr;
    if (!handle) {
        SetError(ZR_E_INVALID_PARAM, "OpenFromNetStream error , handle is null .");
        return nullptr;
    }
    // The options reach the plugin as they are; only a null pointer becomes "{}".
    if (!options) options = ZRJsonFactory::CreateObject();
    // The type is an integer here; a name (or any other value) counts as 0.
    const ZRDocType type = options->HasMember(kDocTypeOption)
                               ? static_cast<ZRDocType>(options->GetInt(kDocTypeOption, ZRDocType_Unknown))
                               : ZRDocType_OFD;
    if (type == ZRDocType_Unknown) {
        SetError(ZR_E_NOT_SUPPORTED, "OpenFromNetStream Document type is unknown");
        return nullptr;
    }
    IZRApiDom_Dev* dom = FindDomInterface(type);
    if (!dom) return nullptr;
    IG_Document* document = LoadFromPackage(dom->OpenPackageFromNetStream(this, handle, options), options.get());
    return Keep(document, dom, CCA_WString());
}

// ---- close

bool ZRApiContext_Impl::Close() {
    ZRLOG_TRACE("ZRApiContext_Impl::Close");
    if (!m_document) {
        AddMessage(ZR_W_DOCUMENT_NOT_OPEN, kMsgDocumentNotOpen);
        return true;
    }
    if (m_domInterface && !m_domInterface->Close(this)) return false;
    DropDocument();
    return true;
}

void ZRApiContext_Impl::ReleaseDocument() {
    if (!m_document) return;
    if (m_domInterface) zr::Guard("IZRApiDom_Dev::Close", false, [this] { return m_domInterface->Close(this); });
    DropDocument();
}

void ZRApiContext_Impl::DropDocument() {
    // Deleting the package frees its documents.
    delete m_document->Package();
    m_document = nullptr;
    m_domInterface = nullptr;
    m_lastStream = nullptr;
    delete m_ownedStream;
    m_ownedStream = nullptr;
    ReleaseBuffer(m_buffer, m_bufferFreeFlag);
    m_buffer = nullptr;
    m_bufferFreeFlag = kBufferKept;
    m_path.Empty();
}

void ZRApiContext_Impl::ReleaseBuffer(void* buffer, int freeFlag) {
    if (!buffer) return;
    if (freeFlag == kBufferFree) {
        std::free(buffer);
    } else if (freeFlag == kBufferDelete) {
        delete[] static_cast<unsigned char*>(buffer);
    }
}

// ---- save

bool ZRApiContext_Impl::RefuseSaveWithoutDocument() {
    if (m_document) return false;
    SetError(ZR_W_NOT_SAVED, kMsgDocumentNotOpen);
    return true;
}

bool ZRApiContext_Impl::DomSupports(unsigned char method, const char* methodName) {
    if (m_domInterface && m_domInterface->CheckSupportMethod(method)) return true;
    SetErrorFmt(ZR_W_NOT_SAVED, "The interface of %s not support the method(%s)",
                m_api->GetDocTypeName(m_document->DocType()), methodName);
    return false;
}

bool ZRApiContext_Impl::Save(Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::Save");
    if (RefuseSaveWithoutDocument()) return false;
    if (!DomSupports(IZRApiDom_Dev::kSave, "Save")) return false;
    return m_domInterface->Save(this, std::move(options));
}

bool ZRApiContext_Impl::SaveAs(const wchar_t* path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::SaveAs");
    return SaveToPath(IZRApiDom_Dev::kSaveAs, PathArg(path), std::move(options));
}

bool ZRApiContext_Impl::SaveAs(const char* utf8Path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::SaveAs");
    return SaveToPath(IZRApiDom_Dev::kSaveAs, PathArg(utf8Path), std::move(options));
}

bool ZRApiContext_Impl::SaveToFile(const wchar_t* path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::SaveToFile");
    return SaveToPath(IZRApiDom_Dev::kSaveToFile, PathArg(path), std::move(options));
}

bool ZRApiContext_Impl::SaveToFile(const char* utf8Path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::SaveToFile");
    return SaveToPath(IZRApiDom_Dev::kSaveToFile, PathArg(utf8Path), std::move(options));
}

bool ZRApiContext_Impl::SaveToPath(unsigned char method, const PathArg& path, Options options) {
    if (RefuseSaveWithoutDocument()) return false;
    if (path.empty) {
        SetError(ZR_E_INVALID_PARAM, kMsgPathEmpty);
        return false;
    }
    const CCA_String current = m_document->FilePath();
    if (!current.IsEmpty() && Normalised(path.utf8) == Normalised(current)) {
        SetErrorFmt(ZR_E_INVALID_PARAM, "The file path to be saved is the same as the current file path(%s)",
                    current.c_str());
        return false;
    }
    if (!CheckFolder(path.utf8)) return false;
    if (!CheckWide(path)) return false;
    const bool saveAs = method == IZRApiDom_Dev::kSaveAs;
    if (!DomSupports(method, saveAs ? "SaveAs" : "SaveToFile")) return false;
    return saveAs ? m_domInterface->SaveAs(this, path.wide.c_str(), std::move(options))
                  : m_domInterface->SaveToFile(this, path.wide.c_str(), std::move(options));
}

bool ZRApiContext_Impl::SaveToStream(ICA_StreamWriter* writer, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::SaveToStream");
    if (RefuseSaveWithoutDocument()) return false;
    if (!writer) {
        SetError(ZR_W_NOT_SAVED, "Invalid streamwriter");
        return false;
    }
    if (!DomSupports(IZRApiDom_Dev::kSaveToStream, "SaveToStream")) return false;
    return m_domInterface->SaveToStream(this, writer, std::move(options));
}

// ---- create and extract

IG_Document* ZRApiContext_Impl::CreateDocument(void* target, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::CreateDocument");
    if (m_document) return nullptr;
    if (!PrepareOptions(options)) return nullptr;
    ZRDocType type = DocTypeFromOption(m_api, options.get(), kDocTypeOption);
    if (type == ZRDocType_Unknown) type = ZRDocType_OFD;
    IZRApiDom_Dev* dom = FindDomInterface(type);
    if (!dom) return nullptr;
    IG_Document* document = AddToPackage(dom->CreatePackage(this, target, Options()));
    return Keep(document, dom, CCA_WString());
}

IG_Document* ZRApiContext_Impl::CreateDocument(const wchar_t* path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::CreateDocument");
    if (m_document) return nullptr;
    return CreateAtPath(PathArg(path), std::move(options));
}

IG_Document* ZRApiContext_Impl::CreateDocument(const char* utf8Path, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::CreateDocument");
    if (m_document) return nullptr;
    return CreateAtPath(PathArg(utf8Path), std::move(options));
}

IG_Document* ZRApiContext_Impl::CreateAtPath(const PathArg& path, Options options) {
    if (path.empty) {
        SetError(ZR_E_INVALID_PARAM, kMsgPathEmpty);
        return nullptr;
    }
    if (!CheckFolder(path.utf8)) return nullptr;
    if (!PrepareOptions(options)) return nullptr;
    const ZRDocType type = path.fromUtf8
                               ? DocTypeOfFile(m_api, path.utf8.c_str(), options.get(), kDocTypeOption, false)
                               : DocTypeOfFileW(m_api, path.wide.c_str(), options.get(), kDocTypeOption, false);
    IZRApiDom_Dev* dom = DomForDetectedType(type);
    if (!dom) return nullptr;
    if (!CheckWide(path)) return nullptr;
    IG_Document* document = AddToPackage(dom->CreatePackageAtPath(this, path.wide.c_str(), Options()));
    return Keep(document, dom, path.wide);
}

IG_Document* ZRApiContext_Impl::ExtractDocument(IG_Document* source, Options options) {
    ZRLOG_TRACE("ZRApiContext_Impl::ExtractDocument");
    if (!source) return nullptr;
    if (RefuseSecondDocument()) return nullptr;
    if (!PrepareOptions(options)) return nullptr;
    IZRApiDom_Dev* dom = FindDomInterface(source->DocType());
    if (!dom) return nullptr;
    return Keep(dom->ExtractDocument(this, source, options), dom, CCA_WString());
}

// ---- switch

IG_Document* ZRApiContext_Impl::SwitchDocument(int docIndex, int versionIndex, bool keep) {
    ZRLOG_TRACE("ZRApiContext_Impl::SwitchDocument");
    if (!m_document) return nullptr;
    if (m_document->DocumentIndex() == docIndex && m_document->VersionIndex() == versionIndex) return m_document;
    IG_Package* package = m_document->Package();
    if (!package) return m_document;
    IG_Document* next = package->LoadDocument(docIndex, versionIndex, ZRSharedPtr<ZRJson>());
    if (next) {
        package->CloseDocument(m_document, keep);
        m_document = next;
    }
    return m_document;
}
