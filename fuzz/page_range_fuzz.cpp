// Page range texts ("all", "1,3,5-7") for a page count taken from the input.
#include "FuzzTarget.h"
#include "zrutility/ZRPageRange.h"

namespace {

int Run(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first two bytes: the page count, a small negative one included.
    const int pageCount = static_cast<int16_t>(data[0] | (data[1] << 8));
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<int> pages = {-7};  // replaced, never appended to
    const int n = ParsePageIndexRange(text.c_str(), pageCount, pages, 0);
    ZR_FUZZ_CHECK(n == static_cast<int>(pages.size()));
    for (int p : pages) ZR_FUZZ_CHECK(p >= 0 && p < pageCount);
    return 0;
}

std::string WithCount(int count, const std::string& text) {
    return std::string(1, static_cast<char>(count & 0xFF)) + static_cast<char>((count >> 8) & 0xFF) + text;
}

std::vector<std::string> Seeds() {
    return {WithCount(10, "all"), WithCount(10, " ALL "), WithCount(10, "1,3,5-7"), WithCount(3, "2-1, 4, ,x"),
            WithCount(1000, "1-1000"), WithCount(5, "99999999999999999999-1"), WithCount(0, "1")};
}

}  // namespace

ZR_FUZZ_TARGET(page_range, Run, Seeds);
