/*
 * Checks bitmap layout, pixel and palette access, copying and refused sizes, then the life cycle
 * of the shared context object. Layout expectations are literal numbers, and copies are proved
 * independent by changing the original after copying.
 */
#include <gtest/gtest.h>

#include <memory>

#include "zrbase/CA_Memory.h"
#include "zrbase/CCA_Context.h"
#include "zrbase/CCA_Dib.h"
#include "zrofdapi/IZRApi.h"  // declares the format enumeration ahead

namespace {

TEST(Dib, CreatesEveryFormatWithAlignedRows) {
    struct Case {
        CA_DibFormat format;
        int bpp, pitch, palette;
    };
    // Rows are padded to a multiple of 4 bytes. Ten pixels need 2 bytes at 1 bpp, giving 4, 10
    // bytes at 8 bpp, giving 12, and 30 bytes at 24 bpp, giving 32. Masks have no palette, unlike
    // the Rgb formats of the same depth.
    const Case cases[] = {
        {CA_DibFormat_1bppMask, 1, 4, 0}, {CA_DibFormat_1bppRgb, 1, 4, 2},    {CA_DibFormat_8bppMask, 8, 12, 0},
        {CA_DibFormat_8bppRgb, 8, 12, 256}, {CA_DibFormat_Rgb, 24, 32, 0},   {CA_DibFormat_Rgb32, 32, 40, 0},
        {CA_DibFormat_Argb, 32, 40, 0},
    };
    for (const Case& c : cases) {
        CCA_Dib dib;
        ASSERT_TRUE(dib.Create(10, 3, c.format)) << c.format;
        EXPECT_EQ(dib.GetWidth(), 10);
        EXPECT_EQ(dib.GetHeight(), 3);
        EXPECT_EQ(dib.GetFormat(), c.format);
        EXPECT_EQ(dib.GetBPP(), c.bpp);
        EXPECT_EQ(dib.GetPitch(), c.pitch);
        EXPECT_EQ(dib.GetPaletteSize(), c.palette);
        EXPECT_EQ(dib.GetScanline(2), dib.GetBuffer() + 2 * c.pitch);
        EXPECT_EQ(dib.GetScanline(3), nullptr);
        // The top byte is masked off because the formats differ there: a 24-bit pixel reads back
        // with alpha 0xFF.
        EXPECT_EQ(dib.GetPixel(9, 2) & 0xFFFFFFu, 0u);
    }
}

TEST(Dib, RefusesBadRequests) {
    CCA_Dib dib;
    EXPECT_FALSE(dib.Create(0, 5, CA_DibFormat_Rgb));
    EXPECT_FALSE(dib.Create(5, -1, CA_DibFormat_Rgb));
    EXPECT_FALSE(dib.Create(5, 5, CA_DibFormat_Invalid));
    EXPECT_FALSE(dib.Create(5, 5, static_cast<CA_DibFormat>(8)));
    // The size is 100000 x 4 x 100000 = 40,000,000,000 bytes. Reduced to 32 bits it would become
    // 1,345,294,336 and look acceptable, so the limit has to be tested in wider arithmetic.
    EXPECT_FALSE(dib.Create(100000, 100000, CA_DibFormat_Argb));  // above 2 GiB
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.Clone(), nullptr);
    CA_SetAllocFailAfter(0);
    const bool made = dib.Create(4, 4, CA_DibFormat_Rgb);
    // Normal allocation returns before the result is checked, so a failing check cannot leave the
    // global setting on.
    CA_SetAllocFailAfter(-1);
    EXPECT_FALSE(made);
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(Dib, PixelsPaletteAndDeepCopy) {
    CCA_Dib argb;
    ASSERT_TRUE(argb.Create(3, 2, CA_DibFormat_Argb));
    argb.SetPixel(1, 1, 0x80112233u);
    argb.SetPixel(5, 5, 1);  // outside: nothing
    EXPECT_EQ(argb.GetPixel(1, 1), 0x80112233u);
    EXPECT_EQ(argb.GetScanline(1)[4], 0x33);  // blue first

    CCA_Dib rgb;
    ASSERT_TRUE(rgb.Create(3, 1, CA_DibFormat_Rgb));
    rgb.SetPixel(2, 0, 0x00ABCDEFu);
    // A 24-bit pixel stores no alpha, so the 00 passed in comes back as FF.
    EXPECT_EQ(rgb.GetPixel(2, 0), 0xFFABCDEFu);

    CCA_Dib mono;
    ASSERT_TRUE(mono.Create(9, 1, CA_DibFormat_1bppRgb));
    EXPECT_EQ(mono.GetPaletteEntry(0), 0xFF000000u);
    EXPECT_EQ(mono.GetPaletteEntry(1), 0xFFFFFFFFu);
    mono.SetPixel(8, 0, 1);
    EXPECT_EQ(mono.GetPixel(8, 0), 1u);
    // Pixel 8 is the first one of the second byte and sits in its highest bit, hence 0x80.
    // GetPixel returns the palette index 1 here, not a colour.
    EXPECT_EQ(mono.GetScanline(0)[1], 0x80);
    mono.SetPaletteEntry(1, 0xFFFF0000u);
    mono.SetPaletteEntry(2, 0x1u);  // outside: nothing

    std::unique_ptr<CCA_Dib> copy(mono.Clone());
    ASSERT_NE(copy, nullptr);
    // The original is changed after cloning, so a clone that shared pixels or palette would change
    // with it.
    mono.SetPixel(8, 0, 0);
    mono.SetPaletteEntry(1, 0);
    EXPECT_EQ(copy->GetPixel(8, 0), 1u);
    EXPECT_EQ(copy->GetPaletteEntry(1), 0xFFFF0000u);
    EXPECT_NE(copy->GetBuffer(), mono.GetBuffer());

    CCA_Dib assigned;
    assigned = argb;
    argb.SetPixel(1, 1, 0);
    EXPECT_EQ(assigned.GetPixel(1, 1), 0x80112233u);
    CCA_Dib copied(assigned);
    EXPECT_EQ(copied.GetPixel(1, 1), 0x80112233u);
    assigned = CCA_Dib();
    EXPECT_TRUE(assigned.IsEmpty());
}

TEST(Context, MadeOnceQueriedAndDestroyed) {
    // Another test in the same process may have left a context behind, and this one needs to start
    // without any.
    CCA_Context::Destroy();
    EXPECT_EQ(CCA_Context::Get(), nullptr);
    bool created = false;
    CCA_Context* c = CCA_Context::Create(&created);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(created);
    EXPECT_EQ(CCA_Context::Get(), c);
    EXPECT_EQ(CCA_Context::Create(&created), c);
    // The flag was true from the first call, so Create must write false and not merely leave it
    // untouched when the context exists.
    EXPECT_FALSE(created);
    CCA_Context::Destroy();
    EXPECT_EQ(CCA_Context::Get(), nullptr);
    CCA_Context::Destroy();
}

}  // namespace
