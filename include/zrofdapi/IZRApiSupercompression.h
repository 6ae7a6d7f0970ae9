// The supercompression service that plugins reach through the root object
// (IZRApi_Dev::GetSupercompression). The library only selects and hands out the
// object: the host's (SetSupercompression), the one the "supercompression" library
// makes, or a built-in default whose operations answer 0.
#pragma once

#include <cstdint>

#include "zrbase/CCA_String.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class IZRApi_Dev;

// No virtual destructor: an object belongs to whoever made it (the host or the
// supercompression library) and is never deleted through this interface.
class IZRApiSupercompression {
public:
    virtual int Operation1(int32_t a, ZRSharedPtr<ZRJson> json) = 0;
    virtual int Operation2(int32_t a, int32_t b, int32_t c, ZRSharedPtr<ZRJson> json) = 0;
    virtual int Operation3(int32_t a, int32_t b, CCA_String text, ZRSharedPtr<ZRJson> json) = 0;
    virtual int Operation4(int32_t a, int32_t b, int32_t c, ZRSharedPtr<ZRJson> json) = 0;
    virtual int Operation5(int32_t a, int32_t b, int32_t c, ZRSharedPtr<ZRJson> json) = 0;

protected:
    IZRApiSupercompression() = default;
    IZRApiSupercompression(const IZRApiSupercompression&) = default;
    IZRApiSupercompression& operator=(const IZRApiSupercompression&) = default;
    ~IZRApiSupercompression() = default;
};

// The entry point "ZRInitSupercompression" of the supercompression library; it is
// given the root object. The object it answers stays the library's.
typedef IZRApiSupercompression* (*ZRInitSupercompressionFn)(IZRApi_Dev* api);
