// The annotation module for hosts (interface type ANNOT): appearance updates,
// queries, removal, import and export of annotations; text and image watermarks;
// page numbers, headers and footers; protected, pre-sign and draft annotations;
// segment masks; undo and redo. Each is done by the annotation plugin registered
// for the open document's type; only OFD and PDF documents are served.
//
// Every method takes the calling context first and needs its open document; it
// returns its empty result on failure (false, a pointer holding null); the calling
// thread's error record of the context then says why. Values and pointers are
// passed to the plugin unchanged; the module never reads them. Options reach the
// plugin exactly as given. The path forms hand the plugin a reader on the file
// (null when it cannot be opened) and close it when the plugin returns. Calls may
// run on several threads at once, one context each. The object belongs to the
// root object (IZRApi::GetAnnot).
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApi_Interface.h"
#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;
class ICA_StreamReader;

class ZR_API IZRApiAnnot : public IZRApi_Interface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    virtual bool UpdateAnnotAppearance(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    virtual bool QueryAnnots(IZRApiContext* ctx, Options options, intptr_t first, intptr_t second) = 0;
    virtual bool RemoveAnnots(IZRApiContext* ctx, Options options) = 0;
    virtual bool AddTextWatermark(IZRApiContext* ctx, intptr_t value, Options options, intptr_t extra) = 0;
    // Checked like the others, then refused: no plugin serves path watermarks.
    virtual bool AddPathWatermark(IZRApiContext* ctx, intptr_t value, Options options, intptr_t extra) = 0;
    virtual bool AddImageWatermark(IZRApiContext* ctx, intptr_t image, Options options, intptr_t extra) = 0;
    virtual bool AddImageWatermark(IZRApiContext* ctx, ICA_StreamReader* reader, Options options, intptr_t extra) = 0;
    // The image from a file (a null path gives false).
    virtual bool AddImageWatermark(IZRApiContext* ctx, const wchar_t* path, Options options, intptr_t extra) = 0;
    virtual bool AddImageWatermark(IZRApiContext* ctx, const char* utf8Path, Options options, intptr_t extra) = 0;
    virtual bool UpdateTextWatermark(IZRApiContext* ctx, Options options) = 0;
    virtual bool UpdateImageWatermark(IZRApiContext* ctx, ICA_StreamReader* reader, Options options) = 0;
    virtual bool UpdateImageWatermark(IZRApiContext* ctx, const wchar_t* path, Options options) = 0;
    virtual bool UpdateImageWatermark(IZRApiContext* ctx, const char* utf8Path, Options options) = 0;
    virtual bool RemoveWatermark(IZRApiContext* ctx, Options options) = 0;
    virtual bool ImportAnnots(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    virtual bool ExportAnnots(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    // Into a holder the plugin defines.
    virtual bool ExportAnnots(IZRApiContext* ctx, void* holder, Options options) = 0;
    virtual bool ProcessPageNumber(IZRApiContext* ctx, Options options) = 0;
    virtual bool ProcessPageHeaderFooter(IZRApiContext* ctx, Options options) = 0;
    virtual Json AddProtectedAnnot(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    // Forwarded whenever a plugin is registered for the type (no support flag).
    virtual Json AddPreSignAnnot(IZRApiContext* ctx, Options options) = 0;
    virtual bool ApplyPreSegmentMask(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    virtual bool RevertSegmentMask(IZRApiContext* ctx, intptr_t value, Options options) = 0;
    virtual bool RevertSegmentMask(IZRApiContext* ctx, void* holder, Options options) = 0;
    virtual bool UndoRedo(IZRApiContext* ctx, intptr_t value) = 0;
    virtual bool AddFlowerFaceDraftAnnot(IZRApiContext* ctx, Options options) = 0;

protected:
    IZRApiAnnot() = default;
    ~IZRApiAnnot() = default;
};
