// What the module proxies need of the root object beyond its plugin-side
// interface: the support tests without log lines and the conversion routes.
// Interface look-up, type names and type detection go through `Api()`, the root
// object's IZRApi_Dev, with the registry's log lines.
#pragma once

#include "api/ZRInternal.h"
#include "zrofdapi/ZRTypes.h"

class IZRApi_Dev;
struct ConvertPath;

class ZR_INTERNAL_API ZRProxyHost {
public:
    // The root object as plugins see it.
    virtual IZRApi_Dev* Api() = 0;
    // The support flag of `method` in the interface registered for (type, docType).
    virtual bool IsInterfaceMethodSupported(unsigned char interfaceType, ZRDocType docType,
                                            unsigned char method) const = 0;
    // The support flag of `method` in the conversion interface registered for (x, y).
    virtual bool IsX2YMethodSupported(ZRDocType x, ZRDocType y, unsigned char method) const = 0;
    // The lightest conversion route from (x, xMedia) to (y, yMedia).
    virtual bool GetConvertRoutes(ConvertPath& out, ZRDocType x, ConvertMedia xMedia, ZRDocType y,
                                  ConvertMedia yMedia) = 0;

    // The API folder (absolute, trailing "/") and the plugin folder; empty before Init.
    virtual const char* ApiFolder() const = 0;
    virtual const char* PluginFolder() const = 0;

protected:
    ~ZRProxyHost() = default;
};
