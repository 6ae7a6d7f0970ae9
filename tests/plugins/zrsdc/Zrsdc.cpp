// A test image-correction engine with every entry point, answering as its control says.
#include "ZrsdcControl.h"

// Answers image-correction calls from one shared control struct: the main entry points count their
// calls, keep what they were given and return scripted results. ZRSDC_Augment builds an answer
// image from its input and then overwrites chosen fields with faults. Nothing is locked, so engine
// calls and test access must not overlap between threads.
#define ZRSDC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
ZrsdcControl g_control;
// Only its address matters, as a non-null handle; Close and Augment ignore the handle they get.
int g_handle = 0;
}  // namespace

ZRSDC_EXPORT ZrsdcControl* ZrsdcTest_Control() { return &g_control; }

ZRSDC_EXPORT int ZRSDC_Init(int value, const char* modelPath) {
    ++g_control.inits;
    g_control.initValue = value;
    g_control.modelPath = modelPath ? modelPath : "";
    return g_control.initResult;
}
ZRSDC_EXPORT int ZRSDC_UnInit() {
    ++g_control.uninits;
    return 0;
}
ZRSDC_EXPORT int ZRSDC_Open(void** handle, const char* scene) {
    ++g_control.opens;
    g_control.scene = scene ? scene : "";
    if (handle && (g_control.openResult == 0 || g_control.openFillsHandle)) *handle = &g_handle;
    return g_control.openResult;
}
ZRSDC_EXPORT int ZRSDC_Close(void*) {
    ++g_control.closes;
    return 0;
}
ZRSDC_EXPORT int ZRSDC_Augment(void*, ZRSdcImage* input, ZRSdcImage* output) {
    ZrsdcControl& c = g_control;
    ++c.augments;
    c.received = *input;
    // A null palette gives an empty range whatever its count says.
    c.receivedPalette.assign(input->palette, input->palette + (input->palette ? input->paletteCount : 0));
    // A negative result returns before the output is written; zero and positive results still
    // deliver an image.
    if (c.augmentResult < 0) return c.augmentResult;
    ZRSdcImage out = *input;
    if (c.answerCode >= 0) {
        out.format = c.answerCode;
        out.bitsPerPixel = c.answerBpp;
        // Rows are padded to whole 32-bit words: width 10 at 24 bits is 240 bits, which gives a
        // pitch of 32 bytes.
        out.pitch = ((out.width * c.answerBpp + 31) / 32) * 4;
        out.dataSize = out.pitch * out.height;
        c.data.assign(static_cast<size_t>(out.dataSize), 0x5A);
        // The control owns this buffer, so the answer's pointers hold only until the next new
        // image or a Reset().
        out.data = c.data.data();
        const int entries = c.answerBpp == 1 ? 2 : c.answerBpp == 8 ? 256 : 0;
        c.palette.assign(static_cast<size_t>(entries), 0xFF112233u);
        out.palette = entries ? c.palette.data() : nullptr;
        out.paletteCount = entries;
    }
    // Runs before the overrides below, so the loop uses the real data size and pointer. With
    // answerCode at -1 these are the caller's own pixels.
    if (c.invert)
        for (int32_t i = 0; i < out.dataSize; ++i) out.data[i] = static_cast<uint8_t>(~out.data[i]);
    if (c.setWidth != -1) out.width = c.setWidth;
    if (c.setHeight != -1) out.height = c.setHeight;
    if (c.setBpp != -1) out.bitsPerPixel = c.setBpp;
    if (c.setPitch != -1) out.pitch = c.setPitch;
    if (c.setSize != -1) out.dataSize = c.setSize;
    if (c.setPaletteCount != -1) out.paletteCount = c.setPaletteCount;
    if (c.dropData) out.data = nullptr;
    if (c.dropPalette) out.palette = nullptr;
    *output = out;
    return c.augmentResult;
}

// The entry points the library resolves but never calls.
ZRSDC_EXPORT int ZRSDC_SetParam() { return 0; }
ZRSDC_EXPORT int ZRSDC_FileSDC() { return 0; }
ZRSDC_EXPORT int ZRSDC_DibSDC() { return 0; }
ZRSDC_EXPORT int ZRSDC_GetRegionCount() { return 0; }
ZRSDC_EXPORT int ZRSDC_GetRegion() { return 0; }
#ifndef ZRSDC_WITHOUT_CLEAR
ZRSDC_EXPORT int ZRSDC_Clear() { return 0; }
#endif
ZRSDC_EXPORT int ZRSDC_Malloc() { return 0; }
ZRSDC_EXPORT int ZRSDC_Free() { return 0; }
