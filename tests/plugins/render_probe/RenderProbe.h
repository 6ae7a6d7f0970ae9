// Control of the render probe plugin, shared by the plugin and its tests: pages
// scripted by index, and a record of every render call with what the plugin saw.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "zrofdapi/IZRApi_DevInterface.h"
#include "zrofdapi/RenderParams.h"
#include "zrofdapi/ZRTypes.h"

class IG_Page;

struct RenderProbePageScript {
    bool parseFails = false;
    bool annotFails = false;
    bool invalid = false;
};

struct RenderProbeCall {
    int slot = 0;
    std::string operation;
    ZRDocType docType = ZRDocType_Unknown;
    const IG_Page* page = nullptr;
    int pageIndex = -1;       // the page's PageIndex(), -1 for a null page
    bool parsed = false;      // IsParsed() when the plugin ran
    bool annotLoaded = false; // AnnotIsLoaded() when the plugin ran
    unsigned contents = 0;    // 0 for the operations without contents
    std::vector<long long> values;
    const void* options = nullptr;
    RenderParams params;      // from the options, then (with contents) from the contents
};

struct RenderProbeControl {
    std::mutex mutex;
    int pageCount = 3;
    std::map<int, RenderProbePageScript> pages;
    std::vector<RenderProbeCall> calls;
    std::atomic<int> parses{0};
    std::atomic<int> annotLoads{0};
    std::atomic<int> livePages{0};
    std::atomic<bool> recording{true};
    // Runs inside every render operation (the page is alive there).
    std::function<void(const RenderProbeCall&)> hook;
    // The registered interfaces by (interface type, document type).
    std::map<std::pair<unsigned char, ZRDocType>, IZRApi_DevInterface*> interfaces;

    IZRApi_DevInterface* Interface(unsigned char type, ZRDocType doc) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = interfaces.find({type, doc});
        return it == interfaces.end() ? nullptr : it->second;
    }
    std::vector<RenderProbeCall> TakeCalls() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<RenderProbeCall> out;
        out.swap(calls);
        return out;
    }
    RenderProbePageScript Script(int index) {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = pages.find(index);
        return it == pages.end() ? RenderProbePageScript() : it->second;
    }
};

typedef RenderProbeControl* (*RenderProbeControlFn)();
#define RENDER_PROBE_CONTROL_ENTRY "RenderProbe_Control"
