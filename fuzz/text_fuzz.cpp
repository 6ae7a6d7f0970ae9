// The text parsers of the utility and base layers: UTF-8 and wide conversions,
// path checks and extensions, absolute paths, Base64.
#include <cstring>
#include <cwchar>

#include "FuzzTarget.h"
#include "zrbase/CA_Base64.h"
#include "zrbase/CCA_String.h"
#include "zrutility/ZRFileUtils.h"
#include "zrutility/ZRTextConv.h"

namespace {

int Run(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const char* text = bytes.c_str();  // up to the first NUL
    const int length = static_cast<int>(std::strlen(text));

    // UTF-8 to wide and back gives the same bytes; invalid text gives nothing.
    const CCA_WString wide = CCA_StringConverter::utf8_to_unicode(text, length);
    if (!wide.IsEmpty()) {
        ZR_FUZZ_CHECK(CCA_StringConverter::unicode_to_utf8(wide.c_str()) == CCA_String(text));
        ZR_FUZZ_CHECK(CCA_StringConverter::utf16_length(wide.c_str()) >= wide.GetLength());
        ZR_FUZZ_CHECK(Unicode2Utf8(wide.c_str()) == CCA_String(text));
        (void)CheckFilePath(wide.c_str(), ZRFilePath_WellFormed);
        (void)GetFileExt(wide.c_str());
        (void)PathForMessage(wide.c_str());
    }
    // Wide text straight from the bytes, surrogates and values beyond U+10FFFF included.
    std::vector<wchar_t> raw(size / sizeof(wchar_t) + 1, 0);
    std::memcpy(raw.data(), data, size / sizeof(wchar_t) * sizeof(wchar_t));
    const CCA_String strict = CCA_StringConverter::unicode_to_utf8(raw.data());
    (void)CCA_StringConverter::utf16_length(raw.data());
    // The replacing conversions give valid UTF-8 and change nothing that is valid.
    const CCA_String replaced = CCA_StringConverter::unicode_to_valid_utf8(raw.data());
    ZR_FUZZ_CHECK(strict.IsEmpty() || replaced == strict);
    ZR_FUZZ_CHECK(CCA_StringConverter::utf8_to_unicode(replaced.c_str()).GetLength() ==
                  static_cast<int>(std::wcslen(raw.data())));
    const CCA_String valid = CCA_StringConverter::valid_utf8(bytes.data(), bytes.size());
    ZR_FUZZ_CHECK(valid.IsEmpty() || !CCA_StringConverter::utf8_to_unicode(valid.c_str(), valid.GetLength()).IsEmpty());
    ZR_FUZZ_CHECK(CCA_StringConverter::valid_utf8(valid.c_str(), valid.str().size()) == valid);
    if (!wide.IsEmpty() && length == static_cast<int>(size)) ZR_FUZZ_CHECK(valid.str() == bytes);

    ZR_FUZZ_CHECK(Utf82Local(text) == CCA_String(text));
    (void)CheckFilePath(text, ZRFilePath_WellFormed);
    const CCA_String ext = GetFileExt(text);
    ZR_FUZZ_CHECK(ext.IsEmpty() || ext[0] == '.');
    (void)MakeAbsolutePath(text);

    CCA_String decoded;
    if (CA_Base64Decode(bytes.data(), static_cast<int>(size), decoded)) {
        CCA_String again;
        ZR_FUZZ_CHECK(CA_Base64Decode(CA_Base64Encode(decoded.c_str(), decoded.GetLength()).c_str(), -1, again));
        ZR_FUZZ_CHECK(again == decoded);
    }
    return 0;
}

std::vector<std::string> Seeds() {
    return {"a/b.tar.gz", "C:\\dir\\file.OFD", "\xE4\xB8\xAD\xE6\x96\x87/\xE6\x96\x87.ofd", "bad\xFFutf8",
            "\xF0\x9F\x98\x80", "\xED\xA0\x80", "../x", "aGVsbG8gd29ybGQ=", "YQ==", "Y", "=="};
}

}  // namespace

ZR_FUZZ_TARGET(text, Run, Seeds);
