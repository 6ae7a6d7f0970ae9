// The annotation module's proxy: forwards every call to the annotation plugin
// interface registered for the open document's type (OFD and PDF only).
#pragma once

#include "api/ZRInternal.h"
#include "modules/ZRApiInterface_Proxy.h"
#include "zrofdapi/IZRApiAnnot.h"

class IZRApiAnnot_Dev;

class ZRApiAnnot_Proxy final : public IZRApiAnnot, public ZRApiInterface_Proxy {
public:
    explicit ZRApiAnnot_Proxy(ZRProxyHost* host);

    ZR_INTERNAL_API static ZRProxyMethodSet Methods();

    bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) override;
    bool UpdateAnnotAppearance(IZRApiContext* ctx, intptr_t value, Options options) override;
    bool QueryAnnots(IZRApiContext* ctx, Options options, intptr_t first, intptr_t second) override;
    bool RemoveAnnots(IZRApiContext* ctx, Options options) override;
    bool AddTextWatermark(IZRApiContext* ctx, intptr_t value, Options options, intptr_t extra) override;
    bool AddPathWatermark(IZRApiContext* ctx, intptr_t value, Options options, intptr_t extra) override;
    bool AddImageWatermark(IZRApiContext* ctx, intptr_t image, Options options, intptr_t extra) override;
    bool AddImageWatermark(IZRApiContext* ctx, ICA_StreamReader* reader, Options options, intptr_t extra) override;
    bool AddImageWatermark(IZRApiContext* ctx, const wchar_t* path, Options options, intptr_t extra) override;
    bool AddImageWatermark(IZRApiContext* ctx, const char* utf8Path, Options options, intptr_t extra) override;
    bool UpdateTextWatermark(IZRApiContext* ctx, Options options) override;
    bool UpdateImageWatermark(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) override;
    bool UpdateImageWatermark(IZRApiContext* ctx, const wchar_t* path, Options options) override;
    bool UpdateImageWatermark(IZRApiContext* ctx, const char* utf8Path, Options options) override;
    bool RemoveWatermark(IZRApiContext* ctx, Options options) override;
    bool ImportAnnots(IZRApiContext* ctx, intptr_t value, Options options) override;
    bool ExportAnnots(IZRApiContext* ctx, intptr_t value, Options options) override;
    bool ExportAnnots(IZRApiContext* ctx, void* holder, Options options) override;
    bool ProcessPageNumber(IZRApiContext* ctx, Options options) override;
    bool ProcessPageHeaderFooter(IZRApiContext* ctx, Options options) override;
    Json AddProtectedAnnot(IZRApiContext* ctx, intptr_t value, Options options) override;
    Json AddPreSignAnnot(IZRApiContext* ctx, Options options) override;
    bool ApplyPreSegmentMask(IZRApiContext* ctx, intptr_t value, Options options) override;
    bool RevertSegmentMask(IZRApiContext* ctx, intptr_t value, Options options) override;
    bool RevertSegmentMask(IZRApiContext* ctx, void* holder, Options options) override;
    bool UndoRedo(IZRApiContext* ctx, intptr_t value) override;
    bool AddFlowerFaceDraftAnnot(IZRApiContext* ctx, Options options) override;

private:
    static IZRApiAnnot_Dev* Annot(const ZRProxyCall& call);
};
