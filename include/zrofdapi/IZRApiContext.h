// A context: one unit of work holding at most one open document, with the
// calling thread's error record.
#pragma once

#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApi_Dev;
class IG_TaskMonitor;
class IG_Document;

// Threads: any thread may use a context; each keeps its own error record
// (GetErrorCode, GetErrorMessage, NextMessage answer for the calling thread).
// Opening, switching, saving and closing are not serialised: run them on one
// thread at a time. Ownership: the document belongs to the context (Close or
// DestroyContext frees it); returned texts stay valid until the calling thread's
// next call on the context; the task monitor is the context's when `owned`.
class ZR_API IZRApiContext {
public:
    virtual ~IZRApiContext() = default;
    virtual ZRErrorCode GetErrorCode() = 0;
    virtual const char* GetErrorMessage() = 0;
    // Queued messages one by one; null (and the queue emptied) at the end. Each text
    // stays valid, also after that null, until the calling thread's record is next
    // written (a call on this context that records or clears an error).
    virtual const char* NextMessage() = 0;
    virtual const char* GetErrorDetail() = 0;
    virtual ZRSharedPtr<ZRJson> TakeResultJson() = 0;
    virtual void SetError(ZRErrorCode code, const char* text) = 0;
    virtual void SetErrorFmt(ZRErrorCode code, const char* format, ...) = 0;
    virtual void SetErrorDetail(const char* text) = 0;
    virtual void SetResultError(ZRErrorCode code, const char* text) = 0;
    virtual void SetResultErrorFmt(ZRErrorCode code, const char* format, ...) = 0;
    virtual IZRApi_Dev* GetApi() = 0;
    virtual int GetCreateValue() = 0;
    virtual IG_TaskMonitor* GetTaskMonitor() = 0;
    virtual void SetTaskMonitor(IG_TaskMonitor* monitor, bool owned) = 0;
    virtual IG_Document* GetDocument() = 0;
    virtual IG_Document* SwitchDocument(int docIndex, int versionIndex, bool keep) = 0;
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() = 0;
};
