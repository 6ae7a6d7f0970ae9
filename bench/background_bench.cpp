// ToJson of a page-sized background bitmap against a reference made in the same run:
// libpng encoding the same pixels directly at the same settings, then CA_Base64Encode.
// Target: ToJson within 1.3 times the reference.
#include <benchmark/benchmark.h>
#include <png.h>

#include <csetjmp>
#include <vector>

#include "PngImage.h"
#include "zrbase/CA_Base64.h"
#include "zrofdapi/G_BackgroundOption.h"

namespace {

const int kWidth = 2480;  // A4 at 300 dpi
const int kHeight = 3508;

const CCA_Dib& Page() {
    static const CCA_Dib dib = zrtest::PatternDib(CA_DibFormat_Argb, kWidth, kHeight);
    return dib;
}

void Collect(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

// The same settings as the base library: default compression and filters, no
// interlacing, B,G,R,A rows handed over as they are.
bool ReferencePng(const CCA_Dib& dib, std::vector<unsigned char>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, Collect, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(dib.GetWidth()), static_cast<png_uint_32>(dib.GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (int y = 0; y < dib.GetHeight(); ++y) png_write_row(png, dib.GetScanline(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

void BM_Reference_PngThenBase64(benchmark::State& state) {
    const CCA_Dib& dib = Page();
    for (auto _ : state) {
        std::vector<unsigned char> bytes;
        bytes.reserve(64 * 1024);
        if (!ReferencePng(dib, &bytes)) state.SkipWithError("libpng failed");
        CCA_String text = CA_Base64Encode(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(text);
    }
}

void BM_BackgroundOption_ToJson(benchmark::State& state) {
    G_BackgroundOption option;
    option.BackgroundImage = Page().Clone();
    for (auto _ : state) {
        ZRSharedPtr<ZRJson> json = option.ToJson();
        benchmark::DoNotOptimize(json.get());
    }
}

}  // namespace

BENCHMARK(BM_Reference_PngThenBase64)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BackgroundOption_ToJson)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
