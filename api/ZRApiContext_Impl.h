// A context: at most one open document with the DOM interface that opened it,
// the per-thread error records, a result JSON, a task monitor and two integers for
// the host and plugins.
#pragma once

#include "api/ZRInternal.h"

#include <memory>
#include <thread>
#include <unordered_map>

#include "api/ErrorRecord.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRMutex.h"
#include "zrutility/ZRSharedPtr.h"

class ZRApi_Impl;
class IZRApiDom_Dev;
class ICA_StreamReader;
class ICA_StreamWriter;
class IG_Package;

// Exported only in builds with tests (ZR_EXPORT_INTERNALS), whose tests reach the
// members beyond IZRApiContext; hosts and plugins see IZRApiContext alone.
class ZR_INTERNAL_API ZRApiContext_Impl : public IZRApiContext {
public:
    // Size of the buffer formatted texts are written into; longer texts are cut.
    static const int kFormatBufferSize = 10240;
    // Free flags of OpenFromBuffer.
    static const int kBufferKept = 0;
    static const int kBufferFree = 1;
    static const int kBufferDelete = 2;

    typedef ZRSharedPtr<const ZRJson> Options;

    ZRApiContext_Impl(ZRApi_Impl* api, int createValue);
    // Closes an open document (the plugin's Close may refuse: the document goes
    // all the same) and frees the error records and an owned task monitor.
    ~ZRApiContext_Impl() override;
    ZRApiContext_Impl(const ZRApiContext_Impl&) = delete;
    ZRApiContext_Impl& operator=(const ZRApiContext_Impl&) = delete;

    // ---- IZRApiContext
    ZRErrorCode GetErrorCode() override;
    const char* GetErrorMessage() override;
    const char* NextMessage() override;
    const char* GetErrorDetail() override;
    ZRSharedPtr<ZRJson> TakeResultJson() override;
    void SetError(ZRErrorCode code, const char* text) override;
    void SetErrorFmt(ZRErrorCode code, const char* format, ...) override __attribute__((format(printf, 3, 4)));
    void SetErrorDetail(const char* text) override;
    void SetResultError(ZRErrorCode code, const char* text) override;
    void SetResultErrorFmt(ZRErrorCode code, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    IZRApi_Dev* GetApi() override;
    int GetCreateValue() override { return m_createValue; }
    IG_TaskMonitor* GetTaskMonitor() override { return m_taskMonitor; }
    void SetTaskMonitor(IG_TaskMonitor* monitor, bool owned) override;
    IG_Document* GetDocument() override { return m_document; }
    IG_Document* SwitchDocument(int docIndex, int versionIndex, bool keep) override;
    void SetUserValue(int value) override { m_userValue = value; }
    int GetUserValue() override { return m_userValue; }

    // ---- added by the context, in slot order
    virtual void AddMessage(ZRErrorCode code, const char* text);
    virtual void AddMessageFmt(ZRErrorCode code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Open a document into an empty context; null (with the reason recorded) on failure.
    virtual IG_Document* OpenFromFile(const wchar_t* path, Options options);
    virtual IG_Document* OpenFromFile(const char* utf8Path, Options options);
    // `freeFlag`: kBufferKept, kBufferFree (free) or kBufferDelete (delete[]: the host
    // allocates with new unsigned char[]). The context releases an accepted buffer at
    // close or when the open fails.
    virtual IG_Document* OpenFromBuffer(void* buffer, int size, int freeFlag, Options options);
    // With `owned`, the context deletes an accepted reader at close or when the open fails.
    virtual IG_Document* OpenFromStream(ICA_StreamReader* reader, bool owned, Options options);
    // `handle` reaches the plugin unchanged; the "DocType" option is an integer here.
    virtual IG_Document* OpenFromNetStream(void* handle, Options options);
    // True when no document is open (a message is queued) or the document was closed.
    virtual bool Close();
    // The save family refuses with queued messages (ZR_W_NOT_SAVED) or failures
    // (ZR_E_INVALID_PARAM for the path checks).
    virtual bool Save(Options options);
    virtual bool SaveAs(const wchar_t* path, Options options);
    virtual bool SaveAs(const char* utf8Path, Options options);
    virtual bool SaveToFile(const wchar_t* path, Options options);
    virtual bool SaveToFile(const char* utf8Path, Options options);
    virtual bool SaveToStream(ICA_StreamWriter* writer, Options options);
    // Null without recording anything when a document is open. `target` reaches
    // the plugin unchanged.
    virtual IG_Document* CreateDocument(void* target, Options options);
    virtual IG_Document* CreateDocument(const wchar_t* path, Options options);
    virtual IG_Document* CreateDocument(const char* utf8Path, Options options);
    // The plugin of the source's type makes a new document for this context.
    virtual IG_Document* ExtractDocument(IG_Document* source, Options options);

    // Called by the root object before it unloads the plugins: the document is
    // closed as at destruction, and the context no longer belongs to a root object
    // (GetApi gives null).
    void DetachFromApi();

    // ---- used by the proxies at every call: one map lookup each
    // The calling thread's record, made empty on first use. The map is locked only
    // for the lookup; the record belongs to its thread.
    ErrorRecord* GetThreadErrorRecord() {
        const std::thread::id self = std::this_thread::get_id();
        ZRMutexLocker lock(m_errorMutex);
        std::unique_ptr<ErrorRecord>& slot = m_errors[self];
        if (!slot) slot.reset(new ErrorRecord());
        return slot.get();
    }
    // Empties the calling thread's record and answers it.
    ErrorRecord* ClearLastError() {
        ErrorRecord* r = GetThreadErrorRecord();
        r->Clear();
        return r;
    }

private:
    // Queues `text` on a message-class code and logs it as a warning.
    static void QueueMessage(ErrorRecord* r, ZRErrorCode code, const char* text);

    // ---- steps shared by the document operations
    // A path argument in both encodings; `wide` is empty for invalid UTF-8.
    struct PathArg {
        explicit PathArg(const wchar_t* path);
        explicit PathArg(const char* utf8Path);
        bool empty;
        bool fromUtf8;
        CCA_String utf8;
        CCA_WString wide;
    };
    // Null becomes "{}"; anything but an object is refused.
    bool PrepareOptions(Options& options);
    // Records "Document already exists" when a document is open.
    bool RefuseSecondDocument();
    // The DOM interface for `type`, or null with "Absent plugin interface" recorded.
    IZRApiDom_Dev* FindDomInterface(ZRDocType type);
    // The DOM interface for a detected type; 0 records "Document type is unknown".
    IZRApiDom_Dev* DomForDetectedType(ZRDocType type);
    // The document the options' "DocIndex" and "VersionIndex" name, or null after
    // deleting the package.
    IG_Document* LoadFromPackage(IG_Package* package, const ZRJson* options);
    // A new first document, or null after deleting the package.
    IG_Document* AddToPackage(IG_Package* package);
    // Makes a non-null document the context's own.
    IG_Document* Keep(IG_Document* document, IZRApiDom_Dev* dom, const CCA_WString& path);
    IG_Document* OpenCheckedFile(const wchar_t* path, Options options);
    IG_Document* CreateAtPath(const PathArg& path, Options options);
    // The folder part of the path must be an existing directory.
    bool CheckFolder(const CCA_String& utf8Path);
    // A UTF-8 path must convert.
    bool CheckWide(const PathArg& path);
    bool RefuseSaveWithoutDocument();
    // The open document's interface has the flag of `method`, else a message is queued.
    bool DomSupports(unsigned char method, const char* methodName);
    bool SaveToPath(unsigned char method, const PathArg& path, Options options);
    static void ReleaseBuffer(void* buffer, int freeFlag);
    // Frees the open document's package, the owned stream and the buffer, and
    // forgets the document.
    void DropDocument();
    // The plugin's Close (what it throws or answers changes nothing), then DropDocument.
    void ReleaseDocument();

    ZRApi_Impl* m_api;
    IG_Document* m_document = nullptr;
    IZRApiDom_Dev* m_domInterface = nullptr;
    ICA_StreamReader* m_lastStream = nullptr;   // not owned
    ICA_StreamReader* m_ownedStream = nullptr;  // deleted at close
    void* m_buffer = nullptr;                   // of OpenFromBuffer
    int m_bufferFreeFlag = 0;                   // 0 kept by the caller, 1 free, 2 delete
    CCA_WString m_path;
    int m_createValue;
    IG_TaskMonitor* m_taskMonitor = nullptr;
    bool m_ownsTaskMonitor = false;
    std::unordered_map<std::thread::id, std::unique_ptr<ErrorRecord>> m_errors;
    ZRMutex m_errorMutex;
    int m_userValue = 0;
    ZRSharedPtr<ZRJson> m_resultJson;
};
