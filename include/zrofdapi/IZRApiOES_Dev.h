// The plugin side of the seal system (interface type OES): the object a plugin
// registers for ANY. Its operations follow the two slots of IZRApi_DevInterface:
// OES_Init at slot 2, then every other row of ZR_OES_OPERATIONS in its order; each
// takes the calling context first and then the host's arguments unchanged. An
// operation a plugin does not override records 0x2000004 "%s isn't implemented".
// Only the first GetTimeStampInfo has its support flag tested.
//
// The root object calls the interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it.
#pragma once

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiOES.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"

// The OES method indices: the one support flag the proxy tests. The OES row of the
// method-name table has no names.
#define ZR_OES_METHODS(X, T) X(T, kGetTimeStampInfo, 30, "")

// Row selectors of the operation list: `ZR_OES_IF_<kind>_<want>(x)` keeps `x`
// only for rows of the wanted kind.
#define ZR_OES_IF_Init_Init(x) x
#define ZR_OES_IF_Op_Init(x)
#define ZR_OES_IF_Hand_Init(x)
#define ZR_OES_IF_Init_Rest(x)
#define ZR_OES_IF_Op_Rest(x) x
#define ZR_OES_IF_Hand_Rest(x) x
#define ZR_OES_INIT_ROW(X, kind, slot, R, op, params, args) ZR_OES_IF_##kind##_Init(X(slot, R, op, params, args))
#define ZR_OES_REST_ROW(X, kind, slot, R, op, params, args) ZR_OES_IF_##kind##_Rest(X(slot, R, op, params, args))

// The operation list in slot order, as `X(slot, result, name, parameters, arguments)`.
#define ZR_OES_DEV_OPERATIONS(X) ZR_OES_OPERATIONS(ZR_OES_INIT_ROW, X) ZR_OES_OPERATIONS(ZR_OES_REST_ROW, X)

class IZRApiOES_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    enum Method : unsigned char { ZR_OES_METHODS(ZR_METHOD_ENUMERATOR, _) };

    // Registered for ANY: the seal system serves every document type.
    IZRApiOES_Dev() : IZRApi_DevInterface(ZRInterfaceType_OES, ZRDocType_ANY) {}
    explicit IZRApiOES_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_OES, docType) {}
    IZRApiOES_Dev(const IZRApiOES_Dev& other) = default;

    ZR_OES_DEV_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_OES_DEV_OPERATIONS(ZR_OPERATION_SLOT)}), "OES operations in slot order from 2");
};
