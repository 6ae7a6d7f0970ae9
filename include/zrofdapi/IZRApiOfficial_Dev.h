// The plugin side of the official-document module (interface type OFFICIAL): the
// object a plugin registers for one document type. Its operations follow the two
// slots of IZRApi_DevInterface in exactly the order of ZR_OFFICIAL_OPERATIONS;
// each takes the calling context first and then the host's arguments unchanged.
// The pairing of StartRecognize, AddData and EndRecognize on one context is the
// plugin's to keep. An operation a plugin does not override records 0x2000004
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

// The OFFICIAL method indices: enumerator, support flag, name in the method-name table.
#define ZR_OFFICIAL_METHODS(X, T)                               \
    X(T, kStartRecognize, 1, "STARTRECOGNIZE")                  \
    X(T, kAddData, 2, "ADDDATA")                                \
    X(T, kEndRecognize, 3, "ENDRECOGNIZE")                      \
    X(T, kRecognizeDocument, 4, "RECOGNIZEDOCUMENT")            \
    X(T, kGetOfficialFromMetadata, 5, "GETOFFICIALFROMMETADATA") \
    X(T, kUpdateOfficialMetadata, 6, "UPDATEOFFICIALMETADATA")

// The OFFICIAL operations in slot order: slot, result, name, parameters, arguments.
#define ZR_OFFICIAL_OPERATIONS(X)                                                                          \
    X(2, int, StartRecognize, (IZRApiContext* ctx, Options options), (ctx, options))                       \
    X(3, bool, AddData, (IZRApiContext* ctx, intptr_t data, intptr_t size, Options options),               \
      (ctx, data, size, options))                                                                          \
    X(4, Json, EndRecognize, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options)) \
    X(5, Json, RecognizeDocument, (IZRApiContext* ctx, Options options), (ctx, options))                   \
    X(6, Json, GetOfficialFromMetadata, (IZRApiContext* ctx, Options options), (ctx, options))             \
    X(7, bool, UpdateOfficialMetadata, (IZRApiContext* ctx, Options options), (ctx, options))

class IZRApiOfficial_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    enum Method : unsigned char { ZR_OFFICIAL_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiOfficial_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_OFFICIAL, docType) {}
    IZRApiOfficial_Dev(const IZRApiOfficial_Dev& other) = default;

    ZR_OFFICIAL_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_OFFICIAL_OPERATIONS(ZR_OPERATION_SLOT)}),
                  "OFFICIAL operations in slot order from 2");
};
