// What the library and the image-correction engine exchange: the image record and
// the entry points the library calls. Shared with the test engine.
#pragma once

#include <cstdint>

// One image: nine fields in this order.
struct ZRSdcImage {
    int32_t format;        // the engine's format code
    int32_t bitsPerPixel;
    int32_t pitch;         // bytes per row
    int32_t height;
    int32_t width;
    uint32_t* palette;     // 32-bit entries, null without palette
    int32_t paletteCount;
    uint8_t* data;         // the first row
    int32_t dataSize;      // height * pitch
};

typedef int (*ZRSDC_InitFn)(int value, const char* modelPath);
typedef int (*ZRSDC_OpenFn)(void** handle, const char* scene);
typedef int (*ZRSDC_AugmentFn)(void* handle, ZRSdcImage* input, ZRSdcImage* output);
typedef int (*ZRSDC_CloseFn)(void* handle);
typedef int (*ZRSDC_UnInitFn)();

// Every entry point the engine must export to count as loaded.
#define ZR_SDC_ENTRY_POINTS(X) \
    X(ZRSDC_Init)              \
    X(ZRSDC_UnInit)            \
    X(ZRSDC_Open)              \
    X(ZRSDC_SetParam)          \
    X(ZRSDC_Augment)           \
    X(ZRSDC_FileSDC)           \
    X(ZRSDC_DibSDC)            \
    X(ZRSDC_GetRegionCount)    \
    X(ZRSDC_GetRegion)         \
    X(ZRSDC_Clear)             \
    X(ZRSDC_Close)             \
    X(ZRSDC_Malloc)            \
    X(ZRSDC_Free)
