// Base of a plugin's format-data handlers: one kind of formatted data of a
// context's document as JSON. The defaults make nothing.
#pragma once

#include "zrofdapi/ZRExport.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApiContext;

// Kinds of formatted data; the plugins define the values, the library uses 0 only.
enum ZRFormatDataType { ZRFormatDataType_None = 0 };

class ZR_API FormatData_Interface {
public:
    // The type is not kept: FormatDataType answers what a subclass says.
    explicit FormatData_Interface(ZRFormatDataType type);
    FormatData_Interface(const FormatData_Interface& other);
    FormatData_Interface& operator=(const FormatData_Interface& other);
    virtual ~FormatData_Interface();

    // The data as JSON; the default answers a pointer holding null and records nothing.
    virtual ZRSharedPtr<ZRJson> GetFormatData(IZRApiContext* context, ZRSharedPtr<const ZRJson> options);
    // The default answers 0.
    virtual ZRFormatDataType FormatDataType();
};
