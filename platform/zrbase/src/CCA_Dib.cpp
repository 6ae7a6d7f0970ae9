#include "zrbase/CCA_Dib.h"

#include <climits>
#include <cstring>
#include <new>

#include "zrbase/CA_Memory.h"

namespace {

int BitsOf(CA_DibFormat f) {
    switch (f) {
    case CA_DibFormat_1bppMask:
    case CA_DibFormat_1bppRgb: return 1;
    case CA_DibFormat_8bppMask:
    case CA_DibFormat_8bppRgb: return 8;
    case CA_DibFormat_Rgb: return 24;
    case CA_DibFormat_Rgb32:
    case CA_DibFormat_Argb: return 32;
    default: return 0;
    }
}

int PaletteOf(CA_DibFormat f) {
    return f == CA_DibFormat_1bppRgb ? 2 : f == CA_DibFormat_8bppRgb ? 256 : 0;
}

}  // namespace

CCA_Dib::CCA_Dib(const CCA_Dib& other) : CCA_Object() { CopyFrom(other); }

CCA_Dib& CCA_Dib::operator=(const CCA_Dib& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

CCA_Dib::~CCA_Dib() { Release(); }

void CCA_Dib::Release() {
    CA_FreeMemory(m_buffer);
    CA_FreeMemory(m_palette);
    m_buffer = nullptr;
    m_palette = nullptr;
    m_width = m_height = m_pitch = m_paletteSize = 0;
    m_format = CA_DibFormat_Invalid;
}

int CCA_Dib::GetBPP() const { return BitsOf(m_format); }

bool CCA_Dib::Create(int width, int height, CA_DibFormat format) {
    Release();
    const int bpp = BitsOf(format);
    if (width <= 0 || height <= 0 || bpp == 0) return false;
    const int64_t pitch = (static_cast<int64_t>(width) * bpp + 31) / 32 * 4;
    if (pitch > INT_MAX / height) return false;
    const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    auto* buffer = static_cast<uint8_t*>(CA_AllocMemory(bytes));
    const int entries = PaletteOf(format);
    uint32_t* palette = entries ? static_cast<uint32_t*>(CA_AllocMemory(sizeof(uint32_t) * entries)) : nullptr;
    if (!buffer || (entries && !palette)) {
        CA_FreeMemory(buffer);
        CA_FreeMemory(palette);
        return false;
    }
    std::memset(buffer, 0, bytes);
    for (int i = 0; i < entries; ++i) {
        uint32_t g = static_cast<uint32_t>(i * 255 / (entries - 1));
        palette[i] = 0xFF000000u | g << 16 | g << 8 | g;
    }
    m_width = width;
    m_height = height;
    m_format = format;
    m_pitch = static_cast<int>(pitch);
    m_buffer = buffer;
    m_palette = palette;
    m_paletteSize = entries;
    return true;
}

bool CCA_Dib::CopyFrom(const CCA_Dib& other) {
    if (other.IsEmpty()) {
        Release();
        return true;
    }
    if (!Create(other.m_width, other.m_height, other.m_format)) return false;
    std::memcpy(m_buffer, other.m_buffer, static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height));
    if (m_paletteSize) std::memcpy(m_palette, other.m_palette, sizeof(uint32_t) * m_paletteSize);
    return true;
}

CCA_Dib* CCA_Dib::Clone() const {
    if (IsEmpty()) return nullptr;
    auto* copy = new (std::nothrow) CCA_Dib();
    if (copy && !copy->CopyFrom(*this)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

uint8_t* CCA_Dib::GetScanline(int row) {
    return m_buffer && row >= 0 && row < m_height ? m_buffer + static_cast<size_t>(row) * m_pitch : nullptr;
}

const uint8_t* CCA_Dib::GetScanline(int row) const { return const_cast<CCA_Dib*>(this)->GetScanline(row); }

uint32_t CCA_Dib::GetPaletteEntry(int index) const {
    return index >= 0 && index < m_paletteSize ? m_palette[index] : 0;
}

void CCA_Dib::SetPaletteEntry(int index, uint32_t argb) {
    if (index >= 0 && index < m_paletteSize) m_palette[index] = argb;
}

uint32_t CCA_Dib::GetPixel(int x, int y) const {
    const uint8_t* row = GetScanline(y);
    if (!row || x < 0 || x >= m_width) return 0;
    switch (GetBPP()) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 8: return row[x];
    case 24: {
        const uint8_t* p = row + static_cast<size_t>(x) * 3;
        return 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    default: {
        const uint8_t* p = row + static_cast<size_t>(x) * 4;
        uint32_t a = m_format == CA_DibFormat_Argb ? p[3] : 0xFFu;
        return a << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    }
}

void CCA_Dib::SetPixel(int x, int y, uint32_t value) {
    uint8_t* row = GetScanline(y);
    if (!row || x < 0 || x >= m_width) return;
    switch (GetBPP()) {
    case 1: {
        const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
        if (value & 1u) row[x / 8] |= bit;
        else row[x / 8] &= static_cast<uint8_t>(~bit);
        return;
    }
    case 8: row[x] = static_cast<uint8_t>(value); return;
    case 24: {
        uint8_t* p = row + static_cast<size_t>(x) * 3;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        return;
    }
    default: {
        uint8_t* p = row + static_cast<size_t>(x) * 4;
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        p[3] = m_format == CA_DibFormat_Argb ? static_cast<uint8_t>(value >> 24) : 0xFF;
        return;
    }
    }
}
