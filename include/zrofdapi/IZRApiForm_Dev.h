// The plugin side of the form module (interface type FORM): the object a plugin
// registers for one document type. Its operations follow the two slots of
// IZRApi_DevInterface in exactly the order of ZR_FORM_OPERATIONS; each takes the
// calling context first and then the host's arguments unchanged. An operation a
// plugin does not override records 0x2000004 "%s isn't implemented".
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

// The FORM method indices: enumerator, support flag, name in the method-name table.
#define ZR_FORM_METHODS(X, T)                     \
    X(T, kFillForm, 1, "FILLFORM")                \
    X(T, kGetFields, 2, "GETFIELDS")              \
    X(T, kAddTemplateHandle, 3, "ADDTEMPLATEHADLE") \
    X(T, kRecognizeImage, 4, "RECOGNIZEIMAGE")    \
    X(T, kRemoveAllEndorsments, 5, "")            \
    X(T, kRemoveLastEndorsment, 6, "")

// The FORM operations in slot order: slot, result, name, parameters, arguments.
#define ZR_FORM_OPERATIONS(X)                                                                                  \
    X(2, bool, FillForm, (IZRApiContext* ctx, void* data, intptr_t value, Options options),                    \
      (ctx, data, value, options))                                                                             \
    X(3, bool, FillForm, (IZRApiContext* ctx, ICA_StreamReader* reader, intptr_t value, Options options),      \
      (ctx, reader, value, options))                                                                           \
    X(4, int, FillForm, (IZRApiContext* ctx, Options options), (ctx, options))                                 \
    X(5, Json, GetFields, (IZRApiContext* ctx, Options options), (ctx, options))                               \
    X(6, int, AddTemplateHandle, (IZRApiContext* ctx, intptr_t handle, Options options), (ctx, handle, options)) \
    X(7, Json, RecognizeImage, (IZRApiContext* ctx, intptr_t image, intptr_t value, Options options),          \
      (ctx, image, value, options))                                                                            \
    X(8, bool, RemoveAllEndorsments, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options)) \
    X(9, bool, RemoveLastEndorsment, (IZRApiContext* ctx, intptr_t value, Options options), (ctx, value, options))

class IZRApiForm_Dev : public IZRApi_DevInterface {
public:
    typedef ZRSharedPtr<const ZRJson> Options;
    typedef ZRSharedPtr<ZRJson> Json;

    enum Method : unsigned char { ZR_FORM_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiForm_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_FORM, docType) {}
    IZRApiForm_Dev(const IZRApiForm_Dev& other) = default;

    ZR_FORM_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_FORM_OPERATIONS(ZR_OPERATION_SLOT)}), "FORM operations in slot order from 2");
};
