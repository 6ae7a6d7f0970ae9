// Device-independent bitmaps: size, pixel format, rows of pixels and a palette.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Object.h"
#include "zrbase/ZRBaseExport.h"

// Pixel formats. Colours are 0xAARRGGBB; direct-colour pixels are stored
// B, G, R (, A or unused) in memory. Rows start at 4-byte boundaries, top row first.
enum CA_DibFormat : int {
    CA_DibFormat_Invalid = 0,
    CA_DibFormat_1bppMask = 1,  // 1 bit per pixel, no palette
    CA_DibFormat_1bppRgb = 2,   // 1 bit per pixel, 2 palette entries
    CA_DibFormat_8bppMask = 3,  // 8 bits per pixel, no palette
    CA_DibFormat_8bppRgb = 4,   // 8 bits per pixel, 256 palette entries
    CA_DibFormat_Rgb = 5,       // 24 bits per pixel
    CA_DibFormat_Rgb32 = 6,     // 32 bits per pixel, 4th byte unused
    CA_DibFormat_Argb = 7,      // 32 bits per pixel with alpha
};

class ZRBASE_API CCA_Dib : public CCA_Object {
public:
    CCA_Dib() = default;
    // Deep copies; a copy that runs out of memory is left empty.
    CCA_Dib(const CCA_Dib& other);
    CCA_Dib& operator=(const CCA_Dib& other);
    ~CCA_Dib() override;

    // Makes a bitmap with all pixels 0 (palettes start as a black-to-white ramp);
    // false, leaving the bitmap empty, for a bad size or format or when memory runs out.
    bool Create(int width, int height, CA_DibFormat format);
    // A deep copy the caller owns, null when memory runs out or the bitmap is empty.
    CCA_Dib* Clone() const;
    bool IsEmpty() const { return m_buffer == nullptr; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    CA_DibFormat GetFormat() const { return m_format; }
    int GetBPP() const;
    // Bytes per row.
    int GetPitch() const { return m_pitch; }
    uint8_t* GetBuffer() { return m_buffer; }
    const uint8_t* GetBuffer() const { return m_buffer; }
    // The row's first byte, null outside 0..height-1.
    uint8_t* GetScanline(int row);
    const uint8_t* GetScanline(int row) const;

    // Palette entries (0 for formats without palette); reads outside give 0, writes do nothing.
    int GetPaletteSize() const { return m_paletteSize; }
    uint32_t GetPaletteEntry(int index) const;
    void SetPaletteEntry(int index, uint32_t argb);

    // Direct-colour formats: the colour 0xAARRGGBB (alpha 0xFF without an alpha channel).
    // Mask and palette formats: the stored value or palette index. 0 / nothing outside.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t value);

private:
    void Release();
    bool CopyFrom(const CCA_Dib& other);

    int m_width = 0;
    int m_height = 0;
    CA_DibFormat m_format = CA_DibFormat_Invalid;
    int m_pitch = 0;
    uint8_t* m_buffer = nullptr;
    uint32_t* m_palette = nullptr;
    int m_paletteSize = 0;
};
