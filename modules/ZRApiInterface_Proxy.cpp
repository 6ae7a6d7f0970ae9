#include "modules/ZRApiInterface_Proxy.h"

#include "api/DocTypes.h"
#include "api/ZRApiContext_Impl.h"
#include "api/ZRLog.h"
#include "modules/ZRProxyHost.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRMethodName.h"

ZRApiInterface_Proxy::ZRApiInterface_Proxy(ZRProxyHost* host, unsigned char interfaceType)
    : m_host(host), m_api(host->Api()), m_interfaceType(interfaceType) {}

bool ZRApiInterface_Proxy::SupportsMethod(ZRDocType docType, unsigned char methodIndex) const {
    return m_host->IsInterfaceMethodSupported(m_interfaceType, docType, methodIndex);
}

void ZRApiInterface_Proxy::RecordNotSupported(IZRApiContext* ctx, unsigned char methodIndex, ZRDocType docType) const {
    ctx->SetErrorFmt(ZR_E_NOT_SUPPORTED, "Interface(%s) not support the method(%s) on DocType(%s)",
                     m_api->GetInterfaceTypeName(m_interfaceType), GetMethodName(m_interfaceType, methodIndex),
                     m_api->GetDocTypeName(docType));
}

void ZRApiInterface_Proxy::RecordException(const ZRProxyMethod& m, IZRApiContext* ctx) noexcept {
    const zr::Failure failure = zr::CurrentFailure(m.traceName);
    if (!ctx || !zr::GuardVoid(m.traceName, [&] { ctx->SetError(failure.code, failure.message.c_str()); }))
        ZRLOG_ERROR("%s", failure.message.c_str());
}

void ZRApiInterface_Proxy::RecordSwallowed(IZRApiContext* ctx, zr::FailureWatch& watch) {
    zr::Failure failure;
    if (!ctx || !watch.Take(&failure)) return;
    if (static_cast<ZRApiContext_Impl*>(ctx)->GetThreadErrorRecord()->code == ZR_OK)
        ctx->SetError(failure.code, failure.message.c_str());
}

ZRDocType ZRApiInterface_Proxy::ResolveDocType(const ZRProxyMethod& m, const ZRProxyInput& in,
                                               IG_Document* document) const {
    const ZRJson* option = (m.flags & ZRProxy_UseOption) ? in.options : nullptr;
    switch (m.docTypeFrom) {
        case ZRProxyDocType::Document:
        case ZRProxyDocType::Argument:
            return document->DocType();
        case ZRProxyDocType::Fixed:
            return m.fixedDocType;
        case ZRProxyDocType::Option: {
            const ZRDocType type = DocTypeFromOption(m_api, in.options, kDocTypeOption);
            return type != ZRDocType_Unknown ? type : m.fixedDocType;
        }
        case ZRProxyDocType::File: {
            const bool probe = (m.flags & ZRProxy_ProbeContent) != 0;
            if (in.widePath) return DocTypeOfFileW(m_api, in.widePath, option, kDocTypeOption, probe);
            return DocTypeOfFile(m_api, in.utf8Path, option, kDocTypeOption, probe);
        }
        case ZRProxyDocType::Stream:
            return DocTypeOfStream(m_api, in.stream, option, kDocTypeOption);
        case ZRProxyDocType::OptionOrDocument: {
            const ZRDocType type = DocTypeFromOption(m_api, in.options, kDocTypeOption);
            if (type != ZRDocType_Unknown) return type;
            return document ? document->DocType() : ZRDocType_Unknown;
        }
        case ZRProxyDocType::None:
            break;
    }
    return ZRDocType_Unknown;
}

bool ZRApiInterface_Proxy::Enter(const ZRProxyMethod& m, IZRApiContext* ctx, const ZRProxyInput& in,
                                 ZRProxyCall& call) const {
    const uint16_t flags = m.flags;
    // Guards that end the call before anything is written.
    if ((flags & ZRProxy_GuardBeforeTrace) && (!ctx || in.argumentMissing)) return false;
    if ((flags & ZRProxy_RefuseOpenDocument) && (!ctx || ctx->GetDocument())) return false;

    // Trace, context, clearing.
    if (!(flags & ZRProxy_Quiet)) ZRLOG_TRACE("%s", m.traceName);
    if (!ctx) return false;
    if ((flags & ZRProxy_SilentWithoutArgument) && in.argumentMissing) return false;
    if ((flags & ZRProxy_SilentWithoutDocument) && !ctx->GetDocument()) return false;
    ZRApiContext_Impl* context = static_cast<ZRApiContext_Impl*>(ctx);
    call.m_context = context;
    if (!(flags & ZRProxy_Quiet)) context->ClearLastError();
    if (m.docTypeFrom == ZRProxyDocType::None) return true;

    // The document.
    IG_Document* document = nullptr;
    bool required = false;
    if (m.docTypeFrom == ZRProxyDocType::Argument) {
        document = in.document;
        required = true;
    } else if (m.docTypeFrom == ZRProxyDocType::Document || (flags & ZRProxy_NeedsDocument)) {
        document = ctx->GetDocument();
        required = true;
    } else if (m.docTypeFrom == ZRProxyDocType::OptionOrDocument) {
        document = ctx->GetDocument();
    }
    if (required && !document) {
        ctx->SetError(ZR_E_DOCUMENT_NOT_OPEN, "Document not open");
        return false;
    }
    call.m_document = document;
    if ((flags & ZRProxy_SaveLock) && document) {
        const CCA_MutexObject* lock = document->GetMutexSave();
        if (lock) {
            lock->Lock();
            call.m_saveLock = lock;
        }
    }

    // The document type.
    const ZRDocType docType = ResolveDocType(m, in, document);
    call.m_docType = docType;

    // Look-up and support test.
    if (!(flags & ZRProxy_NoLookup)) {
        IZRApi_DevInterface* plugin = m_api->GetInterface(m_interfaceType, docType);
        if (!plugin) {
            if (flags & ZRProxy_SilentWithoutInterface) return false;
            if (m.missingCode != ZR_OK) {
                ctx->SetError(m.missingCode, m.missingText);
                return false;
            }
            RecordNotSupported(ctx, m.methodIndex, docType);
            return false;
        }
        if (!(flags & ZRProxy_NoFlagTest) && !plugin->CheckSupportMethod(m.methodIndex)) {
            RecordNotSupported(ctx, m.methodIndex, docType);
            return false;
        }
        call.m_interface = plugin;
    }

    // The types served.
    if (m.served != 0) {
        const unsigned t = static_cast<unsigned>(docType);
        if (t >= 32 || !(m.served & (1u << t))) return false;
    }
    return true;
}
