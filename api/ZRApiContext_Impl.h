// A context: at most one open document with the DOM interface that opened it,
// the per-thread error records, a result JSON, a task monitor and two integers for
// the host and plugins.
#pragma once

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

// Exported so that tests and plugins reach the members beyond IZRApiContext.
class ZR_API ZRApiContext_Impl : public IZRApiContext {
public:
    // Size of the buffer formatted texts are written into; longer texts are cut.
    static const int kFormatBufferSize = 10240;

    ZRApiContext_Impl(ZRApi_Impl* api, int createValue);
    // Frees the error records and an owned task monitor. An open document is not
    // closed here: the host closes it first.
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
