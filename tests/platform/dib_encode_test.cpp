/*
 * Encodes generated bitmaps to PNG, decodes the result and compares it pixel by pixel with the
 * colours the bitmap stands for. The decoder and the expected image come from test helpers, so the
 * encoder's output is judged against a separate calculation. Further tests cover refused input and
 * the PNG chunks written for an opaque palette.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PngImage.h"
#include "zrbase/CA_Image.h"
#include "zrbase/CCA_Dib.h"

namespace {

const CA_DibFormat kFormats[] = {CA_DibFormat_1bppMask, CA_DibFormat_1bppRgb, CA_DibFormat_8bppMask,
                                 CA_DibFormat_8bppRgb,  CA_DibFormat_Rgb,     CA_DibFormat_Rgb32,
                                 CA_DibFormat_Argb};

TEST(DibEncode, EveryFormatDecodesToItsPixels) {
    for (CA_DibFormat format : kFormats) {
        // A width of 13 ends a 1-bit row in the middle of a byte, 1x1 is the smallest bitmap, and
        // 64 pixels fill exactly 8 bytes at one bit each.
        for (auto size : {std::make_pair(13, 7), std::make_pair(1, 1), std::make_pair(64, 3)}) {
            SCOPED_TRACE(std::to_string(format) + " " + std::to_string(size.first) + "x" + std::to_string(size.second));
            const CCA_Dib dib = zrtest::PatternDib(format, size.first, size.second);
            ASSERT_FALSE(dib.IsEmpty());
            // The caller owns the returned reader, so it is held in a unique_ptr that frees it on
            // an early exit too.
            std::unique_ptr<ICA_StreamReader> png(CA_CreateReaderFromDIB(&dib, CA_ImageFormat_PNG));
            ASSERT_NE(png, nullptr);
            ASSERT_NE(png->GetBuffer(), nullptr);
            EXPECT_EQ(CA_GetImageFormatOfBytes(png->GetBuffer(), static_cast<size_t>(png->GetSize())),
                      CA_ImageFormat_PNG);
            zrtest::RgbaImage decoded;
            ASSERT_TRUE(zrtest::DecodePng(png->GetBuffer(), static_cast<size_t>(png->GetSize()), decoded));
            EXPECT_TRUE(decoded == zrtest::ExpectedRgba(dib));
        }
    }
}

TEST(DibEncode, RefusesWhatItCannotWrite) {
    EXPECT_EQ(CA_CreateReaderFromDIB(nullptr, CA_ImageFormat_PNG), nullptr);
    CCA_Dib empty;
    EXPECT_EQ(CA_CreateReaderFromDIB(&empty, CA_ImageFormat_PNG), nullptr);
    const CCA_Dib dib = zrtest::PatternDib(CA_DibFormat_Rgb, 4, 4);
    // PNG is the one format accepted here; the others give null even for a valid bitmap.
    for (CA_ImageFormat other : {CA_ImageFormat_Unknown, CA_ImageFormat_BMP, CA_ImageFormat_JPEG, CA_ImageFormat_TIFF})
        EXPECT_EQ(CA_CreateReaderFromDIB(&dib, other), nullptr) << other;
}

TEST(DibEncode, OpaquePalettesHaveNoTransparency) {
    CCA_Dib dib;
    ASSERT_TRUE(dib.Create(5, 2, CA_DibFormat_8bppRgb));  // the default ramp is opaque
    dib.SetPixel(3, 1, 200);
    std::unique_ptr<ICA_StreamReader> png(CA_CreateReaderFromDIB(&dib, CA_ImageFormat_PNG));
    ASSERT_NE(png, nullptr);
    // Built with an explicit length because PNG data contains zero bytes, which would cut a string
    // made from the pointer alone.
    const std::string bytes(reinterpret_cast<const char*>(png->GetBuffer()), static_cast<size_t>(png->GetSize()));
    EXPECT_NE(bytes.find("PLTE"), std::string::npos);
    // PNG keeps palette colours in PLTE and their alpha values in tRNS, so the second chunk has no
    // place when each entry is opaque.
    EXPECT_EQ(bytes.find("tRNS"), std::string::npos);
    zrtest::RgbaImage decoded;
    ASSERT_TRUE(zrtest::DecodePng(png->GetBuffer(), bytes.size(), decoded));
    EXPECT_TRUE(decoded == zrtest::ExpectedRgba(dib));
}

}  // namespace
