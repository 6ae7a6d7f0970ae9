// Content detection of small buffers per type, the zip entry test beside libzip
// opening the same archive and locating the same names, and the 1 MiB no-hit scan.
#include <benchmark/benchmark.h>

#include <zip.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "ZipBuilder.h"
#include "api/DocTypes.h"
#include "zrbase/CCA_Stream.h"

namespace {

std::string Padded(const std::string& lead, size_t size) {
    std::string b = lead;
    while (b.size() < size) b += "lorem ipsum dolor sit amet "[b.size() % 27];
    return b;
}

std::string OfdZip(int entries) {
    zrtest::ZipBuilder zip;
    for (int i = 0; i + 1 < entries; ++i)
        zip.add("Doc_0/Pages/Page_" + std::to_string(i) + "/Content.xml", "<ofd:Page/>");
    zip.add("OFD.xml", "<ofd:OFD/>");  // last: the names before it are all read
    return zip.build();
}

// Random bytes of `size` with no leading mark, no SEP text and no "%PDF" or zip mark
// (checked before timing).
std::string NoHit(size_t size) {
    std::mt19937 rng(12345);
    std::string b(size, '\0');
    for (char& c : b) c = static_cast<char>(rng() & 0xFF);
    b[0] = 'x';
    return b;
}

// The worst case of the scan: every other byte starts a near miss of a mark.
std::string NearMisses(size_t size) {
    std::string b;
    while (b.size() < size) b += "xPK%PD%P";
    b.resize(size);
    return b;
}

const unsigned char* Data(const std::string& b) { return reinterpret_cast<const unsigned char*>(b.data()); }

void Detect(benchmark::State& state, const std::string& bytes, ZRDocType expected) {
    if (DocTypeOfBuffer(Data(bytes), static_cast<int>(bytes.size())) != expected)
        throw std::runtime_error("unexpected document type");
    for (auto _ : state) benchmark::DoNotOptimize(DocTypeOfBuffer(Data(bytes), static_cast<int>(bytes.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_SignaturePDF(benchmark::State& s) { Detect(s, Padded("%PDF-1.7\n", 4096), ZRDocType_PDF); }
void BM_SignatureCAJ(benchmark::State& s) { Detect(s, Padded("KDH ", 4096), ZRDocType_CAJ); }
void BM_SignatureCEB(benchmark::State& s) { Detect(s, Padded("Founder CEB", 4096), ZRDocType_CEB); }
void BM_SignatureS2(benchmark::State& s) {
    Detect(s, Padded("\xBB\xAA\xB9\xE2\xB6\xFE\xC9\xA8", 4096), ZRDocType_S2);
}
void BM_SignaturePNG(benchmark::State& s) {
    Detect(s, Padded(std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), 4096), ZRDocType_IMAGE);
}
void BM_SepHeader(benchmark::State& s) {
    Detect(s, Padded("<FileHeader DocType = \"SEP2__SUREXML\"", 4096), ZRDocType_SEP);
}
void BM_OfdZip(benchmark::State& s) { Detect(s, OfdZip(static_cast<int>(s.range(0))), ZRDocType_OFD); }
void BM_NoHit1MiB(benchmark::State& s) { Detect(s, NoHit(0x100000 + 4096), ZRDocType_Unknown); }
void BM_NearMisses1MiB(benchmark::State& s) { Detect(s, NearMisses(0x100000 + 4096), ZRDocType_Unknown); }

// The same on a reader made once: detection without making the memory reader.
void BM_StreamSignaturePDF(benchmark::State& state) {
    const std::string bytes = Padded("%PDF-1.7\n", 4096);
    std::unique_ptr<ICA_StreamReader> r(
        CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false));
    for (auto _ : state) benchmark::DoNotOptimize(DocTypeOfContent(r.get()));
}

// libzip on the same archive: open from the buffer and locate the names the zip test asks for.
void BM_LibzipOpenAndLocate(benchmark::State& state) {
    const std::string bytes = OfdZip(static_cast<int>(state.range(0)));
    const char* const names[] = {"word/document.xml", "OFD.xml", "EncryptList.xml", "Envelope.xml", "OPG.xml"};
    for (auto _ : state) {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
        zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
        if (!z) {
            if (src) zip_source_free(src);
            zip_error_fini(&err);
            state.SkipWithError("libzip cannot open the archive");
            break;
        }
        int found = 0;
        for (const char* name : names) found += zip_name_locate(z, name, 0) >= 0;
        benchmark::DoNotOptimize(found);
        zip_discard(z);
        zip_error_fini(&err);
    }
}

BENCHMARK(BM_SignaturePDF);
BENCHMARK(BM_SignatureCAJ);
BENCHMARK(BM_SignatureCEB);
BENCHMARK(BM_SignatureS2);
BENCHMARK(BM_SignaturePNG);
BENCHMARK(BM_StreamSignaturePDF);
BENCHMARK(BM_SepHeader);
BENCHMARK(BM_OfdZip)->Arg(2)->Arg(200);
BENCHMARK(BM_LibzipOpenAndLocate)->Arg(2)->Arg(200);
BENCHMARK(BM_NoHit1MiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearMisses1MiB)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
