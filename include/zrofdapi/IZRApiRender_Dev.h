// The plugin side of the render module (interface type RENDER): the object a
// plugin registers for one document type. Its operations follow the two slots of
// IZRApi_DevInterface in exactly the order of ZR_RENDER_OPERATIONS; each takes the
// calling context first and the host's options last. The page it is given has
// been loaded and prepared as the call's contents ask; it stays the library's or
// the host's. An operation a plugin does not override records 0x2000004 "%s isn't
// implemented".
//
// The root object calls one interface from several threads at once (one call per
// context); the interface belongs to the plugin that registered it.
#pragma once

#include <cstdint>

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/IZRApiRender.h"
#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/ZRModuleLists.h"
#include "zrofdapi/ZRTypes.h"

class IG_Page;

// The RENDER method indices: enumerator, support flag, name in the method-name table.
#define ZR_RENDER_METHODS(X, T)                \
    X(T, kRenderToDib, 1, "RENDER_TO_DIB")     \
    X(T, kRenderToDevice, 2, "RENDER_TO_DEVICE")

// The RENDER operations in slot order: slot, result, name, parameters, arguments.
#define ZR_RENDER_OPERATIONS(X)                                                                                   \
    X(2, bool, RenderToDevice,                                                                                    \
      (IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2, intptr_t value3, Options options),   \
      (ctx, page, value1, value2, value3, options))                                                               \
    X(3, bool, RenderToDevice,                                                                                    \
      (IZRApiContext* ctx, IG_Page* page, intptr_t value1, intptr_t value2, Contents contents, intptr_t value3,  \
       intptr_t value4, Options options),                                                                         \
      (ctx, page, value1, value2, contents, value3, value4, options))                                             \
    X(4, uintptr_t, RenderToDib, (IZRApiContext* ctx, IG_Page* page, intptr_t value, Options options),           \
      (ctx, page, value, options))                                                                                \
    X(5, uintptr_t, RenderToDib,                                                                                  \
      (IZRApiContext* ctx, IG_Page* page, Contents contents, intptr_t value1, intptr_t value2, Options options),  \
      (ctx, page, contents, value1, value2, options))

class IZRApiRender_Dev : public IZRApi_DevInterface {
public:
    typedef IZRApiRender::Options Options;
    typedef IZRApiRender::RenderContents Contents;

    enum Method : unsigned char { ZR_RENDER_METHODS(ZR_METHOD_ENUMERATOR, _) };

    explicit IZRApiRender_Dev(ZRDocType docType) : IZRApi_DevInterface(ZRInterfaceType_RENDER, docType) {}
    IZRApiRender_Dev(const IZRApiRender_Dev& other) = default;

    ZR_RENDER_OPERATIONS(ZR_DEFAULT_OPERATION)

    static_assert(ZRSlotsInOrder({ZR_RENDER_OPERATIONS(ZR_OPERATION_SLOT)}), "RENDER operations in slot order from 2");
};
