// The secret provider: each question goes to the OFD DOM interface. It writes no
// log line of its own: what it passes on may be a seed.
#include "zrofdapi/IG_SecretProvider.h"

#include "zrofdapi/IZRApi.h"
#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiDom_Dev.h"

namespace {

// The answer of `ask` on the OFD DOM interface, `fallback` without a context or
// without that interface (the context then records why).
template <class R, class Ask>
R AskOfdDom(IZRApiContext* ctx, R fallback, Ask ask) {
    if (!ctx) return fallback;
    IZRApi_Dev* api = ctx->GetApi();
    IZRApi_DevInterface* dom = api ? api->GetInterface(ZRInterfaceType_DOM, ZRDocType_OFD) : nullptr;
    if (!dom) {
        ctx->SetError(ZR_E_NOT_SUPPORTED, "Absent plugin interface");
        return fallback;
    }
    return ask(*static_cast<IZRApiDom_Dev*>(dom), ctx);
}

}  // namespace

IG_SecretProvider::IG_SecretProvider(IZRApiContext* context) : m_context(context) {}
IG_SecretProvider::~IG_SecretProvider() = default;

bool IG_SecretProvider::Begin() { return true; }
void IG_SecretProvider::End() {}

CCA_String IG_SecretProvider::GetAbstract(IG_SecType type, IG_SecAlg) {
    return AskOfdDom(m_context, CCA_String(), [&](IZRApiDom_Dev& d, IZRApiContext* c) { return d.GetAbstract(c, type); });
}

CCA_String IG_SecretProvider::GetDecryptSeed(IG_SecType type) {
    return AskOfdDom(m_context, CCA_String(),
                     [&](IZRApiDom_Dev& d, IZRApiContext* c) { return d.GetDecryptSeed(c, type); });
}

ZRSharedPtr<ZRJson> IG_SecretProvider::GetExtendProperty(IG_SecType type) {
    return AskOfdDom(m_context, ZRSharedPtr<ZRJson>(),
                     [&](IZRApiDom_Dev& d, IZRApiContext* c) { return d.GetSecExtendProperty(c, type); });
}

ZRSharedPtr<ZRJson> IG_SecretProvider::GetProperty(IG_SecType type) {
    return AskOfdDom(m_context, ZRSharedPtr<ZRJson>(),
                     [&](IZRApiDom_Dev& d, IZRApiContext* c) { return d.GetSecProperty(c, type); });
}

IG_SecType IG_SecretProvider::GetFileType() {
    return AskOfdDom(m_context, static_cast<IG_SecType>(0),
                     [](IZRApiDom_Dev& d, IZRApiContext* c) { return d.GetFileType(c); });
}

IG_SecMode IG_SecretProvider::GetDecryptMode() {
    return AskOfdDom(m_context, static_cast<IG_SecMode>(0),
                     [](IZRApiDom_Dev& d, IZRApiContext* c) { return d.GetDecryptMode(c); });
}

bool IG_SecretProvider::NeedDecryptSeed() {
    return AskOfdDom(m_context, false, [](IZRApiDom_Dev& d, IZRApiContext* c) { return d.NeedDecryptSeed(c); });
}
