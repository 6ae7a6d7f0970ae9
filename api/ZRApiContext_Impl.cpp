#include "api/ZRApiContext_Impl.h"

#include "api/ZRApi_Impl.h"
#include "api/ZRFormat.h"
#include "api/ZRLog.h"
#include "zrofdapi/IG_TaskMonitor.h"

ZRApiContext_Impl::ZRApiContext_Impl(ZRApi_Impl* api, int createValue)
    : m_api(api), m_createValue(createValue), m_taskMonitor(CreateEmptyTaskMonitor()), m_ownsTaskMonitor(true) {
    try {
        if (m_api) m_api->AddContext(this);
    } catch (...) {
        delete m_taskMonitor;
        throw;
    }
}

ZRApiContext_Impl::~ZRApiContext_Impl() {
    if (m_api) m_api->ForgetContext(this);
    ReleaseDocument();
    {
        ZRMutexLocker lock(m_errorMutex);
        m_errors.clear();
    }
    if (m_ownsTaskMonitor) delete m_taskMonitor;
    m_taskMonitor = nullptr;
}

// ---- error records

ZRErrorCode ZRApiContext_Impl::GetErrorCode() { return GetThreadErrorRecord()->code; }

const char* ZRApiContext_Impl::GetErrorMessage() { return GetThreadErrorRecord()->message.c_str(); }

const char* ZRApiContext_Impl::GetErrorDetail() { return GetThreadErrorRecord()->detail.c_str(); }

const char* ZRApiContext_Impl::NextMessage() {
    ErrorRecord* r = GetThreadErrorRecord();
    if (r->readPos >= r->queue.size()) {
        // The queue empties, but the texts handed out stay readable until the record
        // is next written.
        if (!r->queue.empty()) r->delivered = std::move(r->queue);
        r->queue.clear();
        r->readPos = 0;
        return nullptr;
    }
    return r->queue[r->readPos++].c_str();
}

void ZRApiContext_Impl::QueueMessage(ErrorRecord* r, ZRErrorCode code, const char* text) {
    r->queue.emplace_back(text);
    ZRLOG_WARN("errcode: %d, errormsg: %s", static_cast<int>(code), text);
}

void ZRApiContext_Impl::SetError(ZRErrorCode code, const char* text) {
    if (!text) text = "";
    ErrorRecord* r = GetThreadErrorRecord();
    r->code = code;
    // `text` may be the record's own message: it is taken before the message changes.
    if (code & ZR_MESSAGE_BIT) {
        QueueMessage(r, code, text);
        r->message.Empty();
        r->readPos = 0;
    } else {
        r->message = text;
        ZRLOG_ERROR("errcode: %d, errormsg: %s", static_cast<int>(code), r->message.c_str());
    }
}

void ZRApiContext_Impl::SetErrorFmt(ZRErrorCode code, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const CCA_String text = zr::FormatV(kFormatBufferSize, format, ap);
    va_end(ap);
    SetError(code, text.c_str());
}

void ZRApiContext_Impl::SetErrorDetail(const char* text) { GetThreadErrorRecord()->detail = text ? text : ""; }

void ZRApiContext_Impl::AddMessage(ZRErrorCode code, const char* text) {
    ErrorRecord* r = GetThreadErrorRecord();
    r->readPos = 0;
    if (code & ZR_MESSAGE_BIT) QueueMessage(r, code, text ? text : "");
}

void ZRApiContext_Impl::AddMessageFmt(ZRErrorCode code, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const CCA_String text = zr::FormatV(kFormatBufferSize, format, ap);
    va_end(ap);
    AddMessage(code, text.c_str());
}

// ---- result JSON (meant for the thread that runs the operation filling it)

void ZRApiContext_Impl::SetResultError(ZRErrorCode code, const char* text) {
    if (!m_resultJson) m_resultJson = ZRJsonFactory::CreateObject();
    m_resultJson->SetUInt("ErrorCode", code);
    m_resultJson->SetString("ErrorMessage", text ? text : "");
}

void ZRApiContext_Impl::SetResultErrorFmt(ZRErrorCode code, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    const CCA_String text = zr::FormatV(kFormatBufferSize, format, ap);
    va_end(ap);
    SetResultError(code, text.c_str());
}

ZRSharedPtr<ZRJson> ZRApiContext_Impl::TakeResultJson() {
    ZRSharedPtr<ZRJson> taken;
    if (m_resultJson) {
        taken = m_resultJson;
        m_resultJson = ZRSharedPtr<ZRJson>();
    }
    return taken;
}

// ---- owner, task monitor, document

IZRApi_Dev* ZRApiContext_Impl::GetApi() { return m_api; }

void ZRApiContext_Impl::DetachFromApi() {
    ReleaseDocument();
    m_api = nullptr;
}

void ZRApiContext_Impl::SetTaskMonitor(IG_TaskMonitor* monitor, bool owned) {
    if (!monitor) return;
    if (monitor != m_taskMonitor && m_ownsTaskMonitor) delete m_taskMonitor;
    m_taskMonitor = monitor;
    m_ownsTaskMonitor = owned;
}
