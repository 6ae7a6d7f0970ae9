// The built-in supercompression object: every operation releases its JSON and answers 0.
#pragma once

#include "zrofdapi/IZRApiSupercompression.h"

class ZRSupercompressionDefault final : public IZRApiSupercompression {
public:
    int Operation1(int32_t, ZRSharedPtr<ZRJson>) override { return 0; }
    int Operation2(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return 0; }
    int Operation3(int32_t, int32_t, CCA_String, ZRSharedPtr<ZRJson>) override { return 0; }
    int Operation4(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return 0; }
    int Operation5(int32_t, int32_t, int32_t, ZRSharedPtr<ZRJson>) override { return 0; }
};
