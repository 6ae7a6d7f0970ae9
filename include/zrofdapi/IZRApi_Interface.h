// Base of the public module interfaces: the support query is the first virtual
// operation of every module. Module objects belong to the root object; hosts
// never delete them.
#pragma once

#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"

class ZR_API IZRApi_Interface {
public:
    // Whether the plugin registered for this module and `docType` supports the
    // method `methodIndex` (the index of the method-name table).
    virtual bool IsSupportMethod(ZRDocType docType, unsigned char methodIndex) = 0;

protected:
    IZRApi_Interface() = default;
    ~IZRApi_Interface() = default;
};
