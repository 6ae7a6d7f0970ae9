#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zrbase/CA_Image.h"

namespace {

std::string BmpHead(uint8_t infoSize) {
    std::string s("BM", 2);
    s += std::string(12, '\0');
    s += static_cast<char>(infoSize);
    s += std::string(20, '\0');
    return s;
}

TEST(ImageFormat, RecognisesLeadingBytesAndRestoresPosition) {
    struct Case {
        std::string bytes;
        CA_ImageFormat format;
    };
    const Case cases[] = {
        {BmpHead(40), CA_ImageFormat_BMP},
        {BmpHead(124), CA_ImageFormat_BMP},
        {BmpHead(41), CA_ImageFormat_Unknown},  // "BM" text, not a bitmap
        {"BM", CA_ImageFormat_Unknown},
        {std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF", CA_ImageFormat_JPEG},
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), CA_ImageFormat_PNG},
        {"GIF89a....", CA_ImageFormat_GIF},
        {"GIF87a", CA_ImageFormat_GIF},
        {"GIF90a", CA_ImageFormat_Unknown},
        {std::string("II*\0\x08\0\0\0", 8), CA_ImageFormat_TIFF},
        {std::string("MM\0*\0\0\0\x08", 8), CA_ImageFormat_TIFF},
        {std::string("\0\0\0\x0CjP  \r\n\x87\n\0\0\0\x14", 16), CA_ImageFormat_JPEG2000},
        {std::string("\xFF\x4F\xFF\x51\0\x2F", 6), CA_ImageFormat_JPEG2000},
        {"%PDF-1.7", CA_ImageFormat_Unknown},
        {std::string("PK\x03\x04", 4), CA_ImageFormat_Unknown},
        {"", CA_ImageFormat_Unknown},
    };
    for (const Case& c : cases) {
        std::string padded = "junk" + c.bytes;
        std::unique_ptr<ICA_StreamReader> r(
            CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), false));
        ASSERT_NE(r, nullptr);
        if (r->GetSize() > 1) {
            ASSERT_TRUE(r->SetPosition(1));
        }
        const int64_t before = r->GetPosition();
        EXPECT_EQ(CA_GetImageFormat(r.get()), c.format) << c.bytes;
        EXPECT_EQ(r->GetPosition(), before);
        EXPECT_EQ(CA_GetImageFormatOfBytes(reinterpret_cast<const uint8_t*>(padded.data()) + 4, c.bytes.size()),
                  c.format);
    }
    EXPECT_EQ(CA_GetImageFormat(nullptr), CA_ImageFormat_Unknown);
}

}  // namespace
