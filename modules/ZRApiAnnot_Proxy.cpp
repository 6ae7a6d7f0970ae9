#include "modules/ZRApiAnnot_Proxy.h"

#include <memory>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IZRApiAnnot_Dev.h"

namespace {

using From = ZRProxyDocType;
using M = IZRApiAnnot_Dev;

constexpr uint32_t kOfdPdf = ZRServed(ZRDocType_OFD, ZRDocType_PDF);
// Forwarded whenever an interface is registered: no support flag, and nothing
// recorded without one.
constexpr uint16_t kPreSign = ZRProxy_NoFlagTest | ZRProxy_SilentWithoutInterface;

// One row per public method, in the interface's order. The segment-mask methods
// test and name the flag of ExportAnnots.
#define ZR_ANNOT_PROXY_METHODS(D, P)                                                                       \
    D(P, kUpdateAnnotAppearance, "UpdateAnnotAppearance", M::kUpdateAnnotAppearance, From::Document,      \
      kOfdPdf, 0, )                                                                                        \
    D(P, kQueryAnnots, "QueryAnnots", M::kQueryAnnots, From::Document, kOfdPdf, 0, )                      \
    D(P, kRemoveAnnots, "RemoveAnnots", M::kRemoveAnnots, From::Document, kOfdPdf, 0, )                   \
    D(P, kAddTextWatermark, "AddTextWatermark", M::kAddTextWatermark, From::Document, kOfdPdf, 0, )       \
    D(P, kAddPathWatermark, "AddPathWatermark", M::kAddPathWatermark, From::Document, kOfdPdf, 0, )       \
    D(P, kAddImageWatermarkValue, "AddImageWatermark", M::kAddImageWatermark, From::Document, kOfdPdf, 0, ) \
    D(P, kAddImageWatermarkStream, "AddImageWatermark", M::kAddImageWatermark, From::Document, kOfdPdf, 0, ) \
    D(P, kAddImageWatermarkWide, "AddImageWatermark", M::kAddImageWatermark, From::Document, kOfdPdf, 0, ) \
    D(P, kAddImageWatermarkUtf8, "AddImageWatermark", M::kAddImageWatermark, From::Document, kOfdPdf, 0, ) \
    D(P, kUpdateTextWatermark, "UpdateTextWatermark", M::kUpdateTextWatermark, From::Document, kOfdPdf, 0, ) \
    D(P, kUpdateImageWatermarkStream, "UpdateImageWatermark", M::kUpdateImageWatermark, From::Document,   \
      kOfdPdf, 0, )                                                                                        \
    D(P, kUpdateImageWatermarkWide, "UpdateImageWatermark", M::kUpdateImageWatermark, From::Document,     \
      kOfdPdf, 0, )                                                                                        \
    D(P, kUpdateImageWatermarkUtf8, "UpdateImageWatermark", M::kUpdateImageWatermark, From::Document,     \
      kOfdPdf, 0, )                                                                                        \
    D(P, kRemoveWatermark, "RemoveWatermark", M::kRemoveWatermark, From::Document, kOfdPdf, 0, )          \
    D(P, kImportAnnots, "ImportAnnots", M::kImportAnnots, From::Document, kOfdPdf, 0, )                   \
    D(P, kExportAnnotsValue, "ExportAnnots", M::kExportAnnots, From::Document, kOfdPdf, 0, )              \
    D(P, kExportAnnotsHolder, "ExportAnnots", M::kExportAnnots, From::Document, kOfdPdf, 0, )             \
    D(P, kProcessPageNumber, "ProcessPageNumber", M::kProcessPageNumber, From::Document, kOfdPdf, 0, )    \
    D(P, kProcessPageHeaderFooter, "ProcessPageHeaderFooter", M::kProcessPageHeaderFooter, From::Document, \
      kOfdPdf, 0, )                                                                                        \
    D(P, kAddProtectedAnnot, "AddProtectedAnnot", M::kAddProtectedAnnot, From::Document, kOfdPdf, 0, )    \
    D(P, kAddPreSignAnnot, "AddPreSignAnnot", M::kAddPreSignAnnot, From::Document, kOfdPdf, kPreSign, )   \
    D(P, kApplyPreSegmentMask, "ApplyPreSegmentMask", M::kExportAnnots, From::Document, kOfdPdf, 0, )     \
    D(P, kRevertSegmentMaskValue, "RevertSegmentMask", M::kExportAnnots, From::Document, kOfdPdf, 0, )    \
    D(P, kRevertSegmentMaskHolder, "RevertSegmentMask", M::kExportAnnots, From::Document, kOfdPdf, 0, )   \
    D(P, kUndoRedo, "UndoRedo", M::kUndoRedo, From::Document, kOfdPdf, 0, )                               \
    D(P, kAddFlowerFaceDraftAnnot, "AddFlowerFaceDraftAnnot", M::kAddFlowerFaceDraftAnnot, From::Document, \
      kOfdPdf, 0, )

ZR_ANNOT_PROXY_METHODS(ZR_PROXY_CONSTANT, "ZRApiAnnot_Proxy::")

constexpr ZRProxyMethod kAnnotMethods[] = {ZR_ANNOT_PROXY_METHODS(ZR_PROXY_ELEMENT, _)};
constexpr unsigned char kListed[] = {ZR_ANNOT_METHODS(ZR_METHOD_INDEX, _)};
static_assert(ZRProxyDescribesAll(kAnnotMethods, kListed), "every ANNOT method index has a description");

// The path forms: a null path gives false; otherwise the plugin gets a reader on
// the file (null when it cannot be opened), deleted on every way out.
template <class Fn>
bool WithFileReader(const wchar_t* path, Fn&& forward) {
    if (!path) return false;
    std::unique_ptr<ICA_StreamReader> reader(*path ? CreateFileStreamReader(path) : nullptr);
    return forward(reader.get());
}

// Invalid UTF-8 gives the empty path, which opens nothing.
template <class Fn>
bool WithFileReader(const char* utf8Path, Fn&& forward) {
    if (!utf8Path) return false;
    return WithFileReader(CCA_StringConverter::utf8_to_unicode(utf8Path).c_str(), std::forward<Fn>(forward));
}

}  // namespace

ZRApiAnnot_Proxy::ZRApiAnnot_Proxy(ZRProxyHost* host) : ZRApiInterface_Proxy(host, ZRInterfaceType_ANNOT) {}

IZRApiAnnot_Dev* ZRApiAnnot_Proxy::Annot(const ZRProxyCall& call) {
    return static_cast<IZRApiAnnot_Dev*>(call.Interface());
}

ZRProxyMethodSet ZRApiAnnot_Proxy::Methods() {
    return ZRProxyMethodSet{kAnnotMethods, sizeof kAnnotMethods / sizeof *kAnnotMethods};
}

bool ZRApiAnnot_Proxy::IsSupportMethod(ZRDocType docType, unsigned char methodIndex) {
    return SupportsMethod(docType, methodIndex);
}

bool ZRApiAnnot_Proxy::UpdateAnnotAppearance(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kUpdateAnnotAppearance, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->UpdateAnnotAppearance(ctx, value, options); });
}

bool ZRApiAnnot_Proxy::QueryAnnots(IZRApiContext* ctx, Options options, intptr_t first, intptr_t second) {
    return Call(kQueryAnnots, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->QueryAnnots(ctx, options, first, second); });
}

bool ZRApiAnnot_Proxy::RemoveAnnots(IZRApiContext* ctx, Options options) {
    return Call(kRemoveAnnots, ctx, {}, [&](ZRProxyCall& c) { return Annot(c)->RemoveAnnots(ctx, options); });
}

bool ZRApiAnnot_Proxy::AddTextWatermark(IZRApiContext* ctx, intptr_t value, Options options, intptr_t extra) {
    return Call(kAddTextWatermark, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->AddTextWatermark(ctx, value, options, extra); });
}

bool ZRApiAnnot_Proxy::AddPathWatermark(IZRApiContext* ctx, intptr_t, Options, intptr_t) {
    // Checked as every method; no plugin operation serves it.
    return Call(kAddPathWatermark, ctx, {}, [](ZRProxyCall&) { return false; });
}

bool ZRApiAnnot_Proxy::AddImageWatermark(IZRApiContext* ctx, intptr_t image, Options options, intptr_t extra) {
    return Call(kAddImageWatermarkValue, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->AddImageWatermark(ctx, image, options, extra); });
}

bool ZRApiAnnot_Proxy::AddImageWatermark(IZRApiContext* ctx, ICA_StreamReader* reader, Options options,
                                         intptr_t extra) {
    return Call(kAddImageWatermarkStream, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->AddImageWatermark(ctx, reader, options, extra); });
}

bool ZRApiAnnot_Proxy::AddImageWatermark(IZRApiContext* ctx, const wchar_t* path, Options options, intptr_t extra) {
    return Call(kAddImageWatermarkWide, ctx, {}, [&](ZRProxyCall& c) {
        return WithFileReader(path, [&](ICA_StreamReader* r) { return Annot(c)->AddImageWatermark(ctx, r, options, extra); });
    });
}

bool ZRApiAnnot_Proxy::AddImageWatermark(IZRApiContext* ctx, const char* utf8Path, Options options, intptr_t extra) {
    return Call(kAddImageWatermarkUtf8, ctx, {}, [&](ZRProxyCall& c) {
        return WithFileReader(utf8Path,
                              [&](ICA_StreamReader* r) { return Annot(c)->AddImageWatermark(ctx, r, options, extra); });
    });
}

bool ZRApiAnnot_Proxy::UpdateTextWatermark(IZRApiContext* ctx, Options options) {
    return Call(kUpdateTextWatermark, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->UpdateTextWatermark(ctx, options); });
}

bool ZRApiAnnot_Proxy::UpdateImageWatermark(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) {
    return Call(kUpdateImageWatermarkStream, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->UpdateImageWatermark(ctx, reader, options); });
}

bool ZRApiAnnot_Proxy::UpdateImageWatermark(IZRApiContext* ctx, const wchar_t* path, Options options) {
    return Call(kUpdateImageWatermarkWide, ctx, {}, [&](ZRProxyCall& c) {
        return WithFileReader(path, [&](ICA_StreamReader* r) { return Annot(c)->UpdateImageWatermark(ctx, r, options); });
    });
}

bool ZRApiAnnot_Proxy::UpdateImageWatermark(IZRApiContext* ctx, const char* utf8Path, Options options) {
    return Call(kUpdateImageWatermarkUtf8, ctx, {}, [&](ZRProxyCall& c) {
        return WithFileReader(utf8Path,
                              [&](ICA_StreamReader* r) { return Annot(c)->UpdateImageWatermark(ctx, r, options); });
    });
}

bool ZRApiAnnot_Proxy::RemoveWatermark(IZRApiContext* ctx, Options options) {
    return Call(kRemoveWatermark, ctx, {}, [&](ZRProxyCall& c) { return Annot(c)->RemoveWatermark(ctx, options); });
}

bool ZRApiAnnot_Proxy::ImportAnnots(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kImportAnnots, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->ImportAnnots(ctx, value, options); });
}

bool ZRApiAnnot_Proxy::ExportAnnots(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kExportAnnotsValue, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->ExportAnnots(ctx, value, options); });
}

bool ZRApiAnnot_Proxy::ExportAnnots(IZRApiContext* ctx, void* holder, Options options) {
    return Call(kExportAnnotsHolder, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->ExportAnnots(ctx, holder, options); });
}

bool ZRApiAnnot_Proxy::ProcessPageNumber(IZRApiContext* ctx, Options options) {
    return Call(kProcessPageNumber, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->ProcessPageNumber(ctx, options); });
}

bool ZRApiAnnot_Proxy::ProcessPageHeaderFooter(IZRApiContext* ctx, Options options) {
    return Call(kProcessPageHeaderFooter, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->ProcessPageHeaderFooter(ctx, options); });
}

IZRApiAnnot::Json ZRApiAnnot_Proxy::AddProtectedAnnot(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kAddProtectedAnnot, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->AddProtectedAnnot(ctx, value, options); });
}

IZRApiAnnot::Json ZRApiAnnot_Proxy::AddPreSignAnnot(IZRApiContext* ctx, Options options) {
    return Call(kAddPreSignAnnot, ctx, {}, [&](ZRProxyCall& c) { return Annot(c)->AddPreSignAnnot(ctx, options); });
}

bool ZRApiAnnot_Proxy::ApplyPreSegmentMask(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kApplyPreSegmentMask, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->ApplyPreSegmentMask(ctx, value, options); });
}

bool ZRApiAnnot_Proxy::RevertSegmentMask(IZRApiContext* ctx, intptr_t value, Options options) {
    return Call(kRevertSegmentMaskValue, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->RevertSegmentMask(ctx, value, options); });
}

bool ZRApiAnnot_Proxy::RevertSegmentMask(IZRApiContext* ctx, void* holder, Options options) {
    return Call(kRevertSegmentMaskHolder, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->RevertSegmentMask(ctx, holder, options); });
}

bool ZRApiAnnot_Proxy::UndoRedo(IZRApiContext* ctx, intptr_t value) {
    return Call(kUndoRedo, ctx, {}, [&](ZRProxyCall& c) { return Annot(c)->UndoRedo(ctx, value); });
}

bool ZRApiAnnot_Proxy::AddFlowerFaceDraftAnnot(IZRApiContext* ctx, Options options) {
    return Call(kAddFlowerFaceDraftAnnot, ctx, {},
                [&](ZRProxyCall& c) { return Annot(c)->AddFlowerFaceDraftAnnot(ctx, options); });
}
