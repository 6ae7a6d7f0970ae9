// Image files: BMP, JPEG and PNG bytes decoded to a bitmap.
#include "FuzzTarget.h"
#include "zrbase/CA_Image.h"
#include "zrbase/CCA_Stream.h"
#include "zrutility/ZRImageDecode.h"

#include <memory>

namespace {

int Run(const uint8_t* data, size_t size) {
    std::unique_ptr<ICA_StreamReader> reader(CreateMemoryStreamReader(data, size, false));
    std::unique_ptr<CCA_Dib> dib(ImageDecode(reader.get()));
    if (dib) {
        ZR_FUZZ_CHECK(dib->GetWidth() > 0 && dib->GetHeight() > 0);
        ZR_FUZZ_CHECK(dib->GetFormat() != CA_DibFormat_8bppMask);
    }
    return 0;
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (CA_DibFormat f : {CA_DibFormat_1bppRgb, CA_DibFormat_8bppRgb, CA_DibFormat_Rgb, CA_DibFormat_Argb}) {
        CCA_Dib dib;
        if (!dib.Create(5, 3, f)) continue;
        std::unique_ptr<ICA_StreamReader> png(CA_CreateReaderFromDIB(&dib, CA_ImageFormat_PNG));
        if (png && png->GetBuffer()) seeds.emplace_back(reinterpret_cast<const char*>(png->GetBuffer()), png->GetSize());
    }
    seeds.push_back(std::string("BM", 2) + std::string(52, '\0'));
    seeds.push_back("\xFF\xD8\xFF\xE0");
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(image_decode, Run, Seeds);
