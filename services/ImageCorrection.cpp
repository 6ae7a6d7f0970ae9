#include "services/ImageCorrection.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "api/ZRLog.h"
#include "modules/ZRProxyHost.h"
#include "services/ZRSdcEngine.h"
#include "zrbase/CA_Image.h"
#include "zrbase/CCA_Stream.h"
#include "zrofdapi/IZRApi.h"
#include "zrofdapi/ZRImageCorrection.h"
#include "zrutility/ZRImageDecode.h"
#include "zrutility/ZRLibrary.h"

namespace {

// The engine of the process: its module and entry points, and its handle once open.
struct Engine {
    std::mutex startLock;
    std::unique_ptr<ZRLibrary> module;
#define ZR_SDC_SLOT(name) void* name = nullptr;
    ZR_SDC_ENTRY_POINTS(ZR_SDC_SLOT)
#undef ZR_SDC_SLOT
    std::atomic<void*> handle{nullptr};

    void Unload() {
#define ZR_SDC_FORGET(name) name = nullptr;
        ZR_SDC_ENTRY_POINTS(ZR_SDC_FORGET)
#undef ZR_SDC_FORGET
        module.reset();
    }
};
Engine g_engine;
std::once_flag g_ompPolicy;

template <class Fn>
Fn Entry(void* p) {
    return reinterpret_cast<Fn>(p);
}

// The engine's format code of a bitmap format, -1 for none.
int CodeOf(CA_DibFormat format) {
    switch (format) {
        case CA_DibFormat_1bppRgb: return 6;
        case CA_DibFormat_8bppRgb: return 7;
        case CA_DibFormat_Rgb:
        case CA_DibFormat_Rgb32: return 4;
        case CA_DibFormat_Argb: return 5;
        default: return -1;
    }
}

// The bitmap format of a code the engine answers, invalid for none.
CA_DibFormat FormatOf(int code, int bitsPerPixel) {
    switch (code) {
        case 1: case 3: case 7: return CA_DibFormat_8bppRgb;
        case 2: case 5: return CA_DibFormat_Argb;
        case 4: return bitsPerPixel == 32 ? CA_DibFormat_Rgb32 : CA_DibFormat_Rgb;
        case 6: return CA_DibFormat_1bppRgb;
        default: return CA_DibFormat_Invalid;
    }
}

int BitsOf(CA_DibFormat format) {
    switch (format) {
        case CA_DibFormat_1bppMask: case CA_DibFormat_1bppRgb: return 1;
        case CA_DibFormat_8bppMask: case CA_DibFormat_8bppRgb: return 8;
        case CA_DibFormat_Rgb: return 24;
        case CA_DibFormat_Rgb32: case CA_DibFormat_Argb: return 32;
        default: return 0;
    }
}

// The root object's folders, through its internal interface; null for an api that is not ours.
const ZRProxyHost* HostOf(const IZRApi* api) { return dynamic_cast<const ZRProxyHost*>(api); }

// A location naming a folder (trailing "/") or a file: its folder and the name without ".so".
bool Split(const char* location, CCA_String& folder, CCA_String& name) {
    const CCA_String text(location);
    const int slash = text.ReverseFind('/');
    if (slash < 0) return false;
    folder = text.Left(slash + 1);
    name = slash + 1 == text.GetLength() ? CCA_String("zrsdc") : text.Mid(slash + 1);
    if (name.GetLength() > 3 && name.Right(3) == ".so") name = name.Left(name.GetLength() - 3);
    return !name.IsEmpty();
}

// Loads the engine from a folder or file; the start lock is held.
int LoadLocked(const char* location) {
    if (!location || location[0] != '/') return -2;
    CCA_String folder, name;
    if (!Split(location, folder, name)) return -2;
    g_engine.Unload();
    std::call_once(g_ompPolicy, [] { setenv("OMP_WAIT_POLICY", "passive", 1); });
    std::unique_ptr<ZRLibrary> lib(new ZRLibrary(folder.c_str(), name.c_str()));
    if (!lib->Load()) {
        std::printf("error at load %s\n", lib->GetPath().c_str());
        std::fflush(stdout);
        return -2;
    }
#define ZR_SDC_RESOLVE(entry)                                  \
    g_engine.entry = lib->Resolve(#entry);                     \
    if (!g_engine.entry) {                                     \
        std::printf("error at query %s\n", #entry);           \
        std::fflush(stdout);                                   \
        g_engine.Unload();                                     \
        return -1;                                             \
    }
    ZR_SDC_ENTRY_POINTS(ZR_SDC_RESOLVE)
#undef ZR_SDC_RESOLVE
    g_engine.module = std::move(lib);
    return 0;
}

// Loads, initialises and opens the engine once; true when a handle is open.
bool StartEngine(const IZRApi* api) {
    if (g_engine.handle.load()) return true;
    const ZRProxyHost* host = HostOf(api);
    if (!host || !*host->PluginFolder()) return false;
    std::lock_guard<std::mutex> lock(g_engine.startLock);
    if (g_engine.handle.load()) return true;
    const CCA_String plugins(host->PluginFolder());
    const CCA_String model = plugins + "/models/ssc.yml";
    CCA_String apiFolder(host->ApiFolder());
    if (!apiFolder.IsEmpty() && apiFolder[apiFolder.GetLength() - 1] != '/') apiFolder += "/";
    if (!apiFolder.IsEmpty()) LoadLocked(apiFolder.c_str());
    if (!g_engine.module) LoadLocked((plugins + "/").c_str());
    if (!g_engine.module) {
        ZRLOG_ERROR("zrsdc init fail");
        return false;
    }
    if (Entry<ZRSDC_InitFn>(g_engine.ZRSDC_Init)(8192, model.c_str()) != 0) {
        ZRLOG_ERROR("zrsdc init fail");
        g_engine.Unload();
        return false;
    }
    void* handle = nullptr;
    if (Entry<ZRSDC_OpenFn>(g_engine.ZRSDC_Open)(&handle, "scene_sdc") != 0 || !handle) {
        ZRLOG_ERROR("zrsdc open fail");
        if (handle) Entry<ZRSDC_CloseFn>(g_engine.ZRSDC_Close)(handle);
        Entry<ZRSDC_UnInitFn>(g_engine.ZRSDC_UnInit)();
        g_engine.Unload();
        return false;
    }
    g_engine.handle.store(handle);
    return true;
}

// The bitmap the engine answered, after checking the record; null for a bad one.
std::unique_ptr<CCA_Dib> FromRecord(const ZRSdcImage& r) {
    const CA_DibFormat format = FormatOf(r.format, r.bitsPerPixel);
    if (r.width <= 0 || r.height <= 0 || !r.data || format == CA_DibFormat_Invalid) return nullptr;
    if (r.bitsPerPixel != BitsOf(format)) return nullptr;
    const int64_t rowBytes = (static_cast<int64_t>(r.width) * r.bitsPerPixel + 7) / 8;
    const int64_t total = static_cast<int64_t>(r.height) * r.pitch;
    if (r.pitch < rowBytes || total > INT32_MAX || r.dataSize < total) return nullptr;
    if (r.paletteCount > 0 && !r.palette) return nullptr;
    std::unique_ptr<CCA_Dib> dib(new CCA_Dib());
    const bool created = dib->Create(r.width, r.height, format);
    ZRLOG_TRACE("imagepreprocess.%s.cca_dib->Create.retval=%d", "ccadib_from_sscdib", created ? 1 : 0);
    if (!created) return nullptr;
    for (int y = 0; y < r.height; ++y)
        std::memcpy(dib->GetScanline(y), r.data + static_cast<int64_t>(y) * r.pitch, static_cast<size_t>(rowBytes));
    const int entries = std::min(r.paletteCount, dib->GetPaletteSize());
    for (int i = 0; i < entries; ++i) dib->SetPaletteEntry(i, r.palette[i]);
    return dib;
}

CCA_Dib* CorrectDib(const IZRApi* api, const CCA_Dib* dib) {
    if (!dib || !api || dib->IsEmpty()) return nullptr;
    if (!StartEngine(api)) return nullptr;
    const int code = CodeOf(dib->GetFormat());
    if (code < 0) return nullptr;
    const int64_t size = static_cast<int64_t>(dib->GetHeight()) * dib->GetPitch();
    if (size <= 0 || size > INT32_MAX) return nullptr;
    // The engine works on copies the library owns; the caller's bitmap stays as it is.
    std::vector<uint8_t> pixels(dib->GetBuffer(), dib->GetBuffer() + size);
    std::vector<uint32_t> palette;
    if (code == 6 || code == 7) {
        if (dib->GetPaletteSize() < 1) return nullptr;
        for (int i = 0; i < dib->GetPaletteSize(); ++i) palette.push_back(dib->GetPaletteEntry(i));
    }
    ZRSdcImage record = {code,
                         dib->GetBPP(),
                         dib->GetPitch(),
                         dib->GetHeight(),
                         dib->GetWidth(),
                         palette.empty() ? nullptr : palette.data(),
                         static_cast<int32_t>(palette.size()),
                         pixels.data(),
                         static_cast<int32_t>(size)};
    ZRLOG_TRACE("%s.ccadib_to_dib.retval=%d", "CorrectImageWithDib", 0);
    const int rc = g_engine.ZRSDC_Augment
                       ? Entry<ZRSDC_AugmentFn>(g_engine.ZRSDC_Augment)(g_engine.handle.load(), &record, &record)
                       : -2;
    ZRLOG_TRACE("%s.ZRSDC_Augment.retval=%d", "CorrectImageWithDib", rc);
    if (rc < 0) return nullptr;
    return FromRecord(record).release();
}

// A paletted bitmap as 24-bit colour, pixel by pixel.
std::unique_ptr<CCA_Dib> Expanded(const CCA_Dib& dib) {
    std::unique_ptr<CCA_Dib> out(new CCA_Dib());
    if (!out->Create(dib.GetWidth(), dib.GetHeight(), CA_DibFormat_Rgb)) return nullptr;
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x)
            out->SetPixel(x, y, dib.GetPaletteEntry(static_cast<int>(dib.GetPixel(x, y))));
    return out;
}

}  // namespace

int LoadImageCorrectionLibrary(const char* location) {
    try {
        std::lock_guard<std::mutex> lock(g_engine.startLock);
        return LoadLocked(location);
    } catch (...) {
        return -2;
    }
}

CCA_Dib* CorrectImageWithDib(const IZRApi* api, CCA_Dib* dib) {
    try {
        return CorrectDib(api, dib);
    } catch (...) {
        return nullptr;
    }
}

CCA_Dib* CorrectImage(const IZRApi* api, const char* path) {
    if (!path) return nullptr;
    try {
        const CCA_WString wide = CCA_StringConverter::utf8_to_unicode(path);
        if (wide.IsEmpty()) return nullptr;
        std::unique_ptr<ICA_StreamReader> reader(CreateFileStreamReader(wide.c_str()));
        if (!reader) return nullptr;
        std::unique_ptr<CCA_Dib> decoded(ImageDecode(reader.get()));
        reader.reset();
        if (!decoded) return nullptr;
        if (decoded->GetFormat() == CA_DibFormat_1bppRgb || decoded->GetFormat() == CA_DibFormat_8bppRgb) {
            decoded = Expanded(*decoded);
            if (!decoded) return nullptr;
        }
        return CorrectDib(api, decoded.get());
    } catch (...) {
        return nullptr;
    }
}

bool CorrectImageWithFile(const IZRApi* api, const char* inPath, const char* outPath) {
    try {
        std::unique_ptr<CCA_Dib> corrected(CorrectImage(api, inPath));
        ZRLOG_TRACE("%s.CorrectImage.newDib=%p", "CorrectImageWithFile", static_cast<void*>(corrected.get()));
        if (!corrected) return false;
        ZRLOG_TRACE("%s.CA_SaveImageJPG.start", "CorrectImageWithFile");
        const int jpeg = CA_SaveImage(corrected.get(), outPath, CA_ImageFormat_JPEG);
        ZRLOG_TRACE("%s.CA_SaveImageJPG.end,ret==%d", "CorrectImageWithFile", jpeg);
        if (jpeg != 0) return true;
        ZRLOG_TRACE("again___- %s.CA_SaveBmp.start", "CorrectImageWithFile");
        const int bmp = CA_SaveBmp(corrected.get(), outPath);
        ZRLOG_TRACE("again___- %s.CA_SaveBmp.end,ret==%d", "CorrectImageWithFile", bmp);
        return bmp != 0;
    } catch (...) {
        return false;
    }
}
