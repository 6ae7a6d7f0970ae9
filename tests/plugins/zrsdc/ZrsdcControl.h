// Control of the test image-correction engine, shared by the engine and its tests:
// scripted results, the image it answers, and counts of its calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/ZRSdcEngine.h"

struct ZrsdcControl {
    int initResult = 0;
    int openResult = 0;
    bool openFillsHandle = true;  // also when Open fails
    int augmentResult = 0;
    // The answer: -1 keeps the record as it came (an engine working in place);
    // else a new image of this code and depth, same size, made by the engine.
    int answerCode = -1;
    int answerBpp = 0;
    bool invert = false;  // inverts the pixels (in place when answerCode is -1)
    // Faults written into the answer.
    int setWidth = -1, setHeight = -1, setBpp = -1, setPitch = -1, setSize = -1, setPaletteCount = -1;
    bool dropData = false;
    bool dropPalette = false;

    int inits = 0, opens = 0, closes = 0, uninits = 0, augments = 0;
    int initValue = 0;
    std::string modelPath, scene;
    // The record as the engine received it.
    ZRSdcImage received = {};
    std::vector<uint32_t> receivedPalette;
    // What the engine answered with (its own buffers).
    std::vector<uint8_t> data;
    std::vector<uint32_t> palette;

    void Reset() { *this = ZrsdcControl(); }
};

typedef ZrsdcControl* (*ZrsdcControlFn)();
#define ZRSDC_CONTROL_ENTRY "ZrsdcTest_Control"
