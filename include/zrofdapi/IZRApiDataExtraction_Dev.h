// The plugin side of the data-extraction module (interface type DATAEXTRACTION):
// the object a plugin registers for one document type. Its one operation follows
// the two slots of IZRApi_DevInterface; it takes the calling context and the
// host's options unchanged. Not overridden, it records 0x2000004 "%s isn't
// implemented".
//
// The root object calls one interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it.
#pragma once

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

// The DATAEXTRACTION method indices: enumerator, support flag, name in the method-name table.
#define ZR_DATAEXTRACTION_METHODS(X, T) X(T, kGetFormatData, 1, "FORMATDATATOJSON")

// The DATAEXTRACTION operations in slot order: slot, result, name, parameters, arguments.
#define ZR_DATAEXTRACTION_OPERATIONS(X) \
    X(2, Json, GetFormatData, (IZRApiContext* ctx, Options options), (ctx, options))

class IZRApiDataExtraction_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    enum Method : unsigned char { ZR_DATAEXTRACTION_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiDataExtraction_Dev(ZRDocType docType)
        : IZRApi_DevInterface(ZRInterfaceType_DATAEXTRACTION, docType) {}
    IZRApiDataExtraction_Dev(const IZRApiDataExtraction_Dev& other) = default;

    ZR_DATAEXTRACTION_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_DATAEXTRACTION_OPERATIONS(ZR_OPERATION_SLOT)}),
                  "DATAEXTRACTION operations in slot order from 2");
};
