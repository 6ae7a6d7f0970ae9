#include "modules/ZRApiForm_Proxy.h"

#include "zrofdapi/IZRApiForm_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiForm_Dev;

constexpr uint32_t kAll = 0;
constexpr uint32_t kOfd = ZRServed(ZRDocType_OFD);
// A null context (or first value) ends the call before its trace line.
constexpr uint16_t kGuard = ZRProxy_GuardBeforeTrace;

// The document forms of FillForm serve every type; the job form and the rest ask
// the OFD interface and need no document. The job form refuses a context that
// holds a document, and all its failures answer -1.
#define ZR_FORM_PROXY_METHODS(D, P)                                                                     \
    D(P, kFillFormData, "FillForm", M::kFillForm, From::Document, kAll, kGuard, )                      \
    D(P, kFillFormStream, "FillForm", M::kFillForm, From::Document, kAll, kGuard, )                    \
    D(P, kFillFormJob, "FillForm", M::kFillForm, From::Fixed, kOfd, kGuard | ZRProxy_RefuseOpenDocument, \
      .EmptyInt(-1))                                                                                    \
    D(P, kGetFields, "GetFields", M::kGetFields, From::Fixed, kOfd, 0, )                               \
    D(P, kAddTemplateHandle, "AddTemplateHandle", M::kAddTemplateHandle, From::Fixed, kOfd, kGuard, )  \
    D(P, kRecognizeImage, "RecognizeImage", M::kRecognizeImage, From::Fixed, kOfd, kGuard, )           \
    D(P, kRemoveAllEndorsments, "RemoveAllEndorsments", M::kRemoveAllEndorsments, From::Fixed, kOfd,   \
      kGuard, )                                                                                         \
    D(P, kRemoveLastEndorsment, "RemoveLastEndorsment", M::kRemoveLastEndorsment, From::Fixed, kOfd,   \
      kGuard, )

ZR_FORM_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiForm_Proxy::")

constexpr ZRProxyMethod kFormMethods[] = {ZR_FORM_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_FORM_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kFormMethods, kListed), "every FORM method index has a description");

}  // namespace

ZRApiForm_Proxy::ZRApiForm_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_FORM) {}

IZRApiForm_Dev* ZRApiForm_Proxy::Form(const ZRProxyCall& call) { return static_cast<IZRApiForm_Dev*>(call.Interface()); }

ZRProxyMethodSet ZRApiForm_Proxy::Methods() {
    return ZRProxyMethodSet{kFormMethods, sizeof kFormMethods / sizeof *kFormMethods};
}

bool ZRApiForm_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

bool ZRApiForm_Proxy::FillForm(IZRApiContext* ctx, void* data, intptr_t value, Options options) {
    return Call(kFillFormData, ctx, ZRProxyInput::Required(data),
                [&](ZRProxyCall& c) { return Form(c)->FillForm(ctx, data, value, options); });
}

bool ZRApiForm_Proxy::FillForm(IZRApiContext* ctx, ICA_StreamReader* reader, intptr_t value, Options options) {
    return Call(kFillFormStream, ctx, ZRProxyInput::Required(reader),
                [&](ZRProxyCall& c) { return Form(c)->FillForm(ctx, reader, value, options); });
}

int ZRApiForm_Proxy::FillForm(IZRApiContext* ctx, Options options) {
    return Call(kFillFormJob, ctx, {}, [&](ZRProxyCall& c) { return Form(c)->FillForm(ctx, options); });
}

IZRApiForm::Json ZRApiForm_Proxy::GetFields(IZRApiContext* ctx, Options options) {
    return Call(kGetFields, ctx, {}, [&](ZRProxyCall& c) { return Form(c)->GetFields(ctx, options); });
}

int ZRApiForm_Proxy::AddTemplateHandle(IZRApiContext* ctx, intptr_t handle, Options options) {
    return Call(kAddTemplateHandle, ctx, {},
                [&](ZRProxyCall& c) { return Form(c)->AddTemplateHandle(ctx, handle, options); });
}

IZRApiForm::Json ZRApiForm_Proxy::RecognizeImage(IZRApiContext* ctx, intptr_t image, intptr_t value,
                                                 Options options) {
    return Call(kRecognizeImage, ctx, {},
                [&](ZRProxyCall& c) { return Form(c)->RecognizeImage(ctx, image, value, options); });
}

bool ZRApiForm_Proxy::RemoveAllEndorsments(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kRemoveAllEndorsments, ctx, {},
                [&](ZRProxyCall& c) { return Form(c)->RemoveAllEndorsments(ctx, value, options); });
}

bool ZRApiForm_Proxy::RemoveLastEndorsment(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kRemoveLastEndorsment, ctx, {},
                [&](ZRProxyCall& c) { return Form(c)->RemoveLastEndorsment(ctx, value, options); });
}
