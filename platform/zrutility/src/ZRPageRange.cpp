#include "zrutility/ZRPageRange.h"

#include <string>

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A 1-based page number within 1..pageCount, else 0.
int PageNumber(const std::string& raw, int pageCount) {
    std::string s = Trim(raw);
    if (s.empty() || s.size() > 10) return 0;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= pageCount ? static_cast<int>(v) : 0;
}

bool IsAll(const std::string& s) {
    std::string t = Trim(s);
    if (t.size() != 3) return false;
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t == "all";
}

}  // namespace

int ParsePageIndexRange(const char* text, int pageCount, std::vector<int>& out, int /*flags*/) {
    out.clear();
    if (!text || pageCount < 1) return 0;
    const std::string all(text);
    if (IsAll(all)) {
        out.reserve(static_cast<size_t>(pageCount));
        for (int i = 0; i < pageCount; ++i) out.push_back(i);
        return pageCount;
    }
    size_t start = 0;
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        const std::string token = all.substr(start, comma - start);
        const size_t dash = token.find('-');
        if (dash == std::string::npos) {
            if (int n = PageNumber(token, pageCount)) out.push_back(n - 1);
        } else {
            int a = PageNumber(token.substr(0, dash), pageCount);
            int b = PageNumber(token.substr(dash + 1), pageCount);
            if (a && b && a <= b)
                for (int i = a; i <= b; ++i) out.push_back(i - 1);
        }
        start = comma + 1;
    }
    return static_cast<int>(out.size());
}
