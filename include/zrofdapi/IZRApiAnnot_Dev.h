// The plugin side of the annotation module (interface type ANNOT): the object a
// plugin registers for one document type. Its operations follow the two slots of
// IZRApi_DevInterface in exactly the order of ZR_ANNOT_OPERATIONS; each takes the
// calling context first and then the host's arguments unchanged (the path forms
// of the host interface arrive as a file reader, null when the file cannot be
// opened). An operation a plugin does not override records 0x2000004
// "%s isn't implemented".
//
// The root object calls one interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it.
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class ICA_StreamReader;

// The ANNOT method indices: enumerator, support flag, name in the method-name table.
// The segment-mask operations share the flag of kExportAnnots.
#define ZR_ANNOT_METHODS(X, T)                                  \
    X(T, kUpdateAnnotAppearance, 1, "UPDATEAPPEARANCE")         \
    X(T, kQueryAnnots, 2, "QUERYANNOTS")                        \
    X(T, kRemoveAnnots, 3, "REMOVEANNOTS")                      \
    X(T, kAddTextWatermark, 4, "ADDTEXTWATERMARK")              \
    X(T, kAddPathWatermark, 5, "ADDPATHWATERMARK")              \
    X(T, kAddImageWatermark, 6, "ADDIMAGEWATERMARK")            \
    X(T, kUpdateTextWatermark, 7, "UPDATETEXTWATERMARK")        \
    X(T, kUpdateImageWatermark, 8, "UPDATEIMAGEWATERMARK")      \
    X(T, kRemoveWatermark, 9, "REMOVEWATERMARK")                \
    X(T, kImportAnnots, 10, "IMPORTANNOTS")                     \
    X(T, kExportAnnots, 11, "EXPORTANNOTS")                     \
    X(T, kProcessPageNumber, 12, "PROCESSPAGENUMBER")           \
    X(T, kAddProtectedAnnot, 13, "ADDPROTECTEDANNOT")           \
    X(T, kAddPreSignAnnot, 14, "")                              \
    X(T, kProcessPageHeaderFooter, 15, "")                      \
    X(T, kUndoRedo, 16, "UNDOREDO")                             \
    X(T, kAddFlowerFaceDraftAnnot, 17, "ADDFLOWERFACEDRAFTANNOT")

// The ANNOT operations in slot order: slot, result, name, parameters, arguments.
#define ZR_ANNOT_OPERATIONS(X)                                                                                    \
    X(2, bool, UpdateAnnotAppearance, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options)) \
    X(3, bool, QueryAnnots, (IZRApiContext* ctx, Options options, intptr_t first, intptr_t second),                \
      (ctx, options, first, second))                                                                              \
    X(4, bool, RemoveAnnots, (IZRApiContext* ctx, Options options), (ctx, options))                              \
    X(5, bool, AddTextWatermark, (IZRApiContext* ctx, intptr_t value, Options options, intptr_t extra),           \
      (ctx, value, options, extra))                                                                               \
    X(6, bool, AddImageWatermark, (IZRApiContext* ctx, intptr_t image, Options options, intptr_t extra),          \
      (ctx, image, options, extra))                                                                               \
    X(7, bool, AddImageWatermark, (IZRApiContext* ctx, ICA_StreamReader* reader, Options options, intptr_t extra), \
      (ctx, reader, options, extra))                                                                              \
    X(8, bool, UpdateTextWatermark, (IZRApiContext* ctx, Options options), (ctx, options))                       \
    X(9, bool, UpdateImageWatermark, (IZRApiContext* ctx, ICA_StreamReader* reader, Options options),            \
      (ctx, reader, options))                                                                                     \
    X(10, bool, RemoveWatermark, (IZRApiContext* ctx, Options options), (ctx, options))                          \
    X(11, bool, ImportAnnots, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))       \
    X(12, bool, ExportAnnots, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))       \
    X(13, bool, ExportAnnots, (IZRApiContext* ctx, void* holder, Options options), (ctx, holder, options))        \
    X(14, bool, ProcessPageNumber, (IZRApiContext* ctx, Options options), (ctx, options))                        \
    X(15, bool, ProcessPageHeaderFooter, (IZRApiContext* ctx, Options options), (ctx, options))                  \
    X(16, Json, AddProtectedAnnot, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))  \
    X(17, Json, AddPreSignAnnot, (IZRApiContext* ctx, Options options), (ctx, options))                          \
    X(18, bool, ApplyPreSegmentMask, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options)) \
    X(19, bool, RevertSegmentMask, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))  \
    X(20, bool, RevertSegmentMask, (IZRApiContext* ctx, void* holder, Options options), (ctx, holder, options))   \
    X(21, bool, UndoRedo, (IZRApiContext* ctx, intptr_t value), (ctx, value))                                     \
    X(22, bool, AddFlowerFaceDraftAnnot, (IZRApiContext* ctx, Options options), (ctx, options))

class IZRApiAnnot_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    enum Method : unsigned char { ZR_ANNOT_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiAnnot_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_ANNOT, docType) {}
    IZRApiAnnot_Dev(const IZRApiAnnot_Dev& other) = default;

    ZR_ANNOT_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_ANNOT_OPERATIONS(ZR_OPERATION_SLOT)}), "ANNOT operations in slot order from 2");
};
