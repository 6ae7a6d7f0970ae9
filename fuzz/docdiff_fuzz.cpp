// The comparison of two texts from the input (split at the first zero byte; "\n"
// ends a line within its paragraph, "\r" a paragraph, "\f" a page) under the
// options of the first byte: every record lies on its side's characters, groups
// run in order, no record falls on the paragraphs that both texts begin or end
// with, and each text equals itself.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "TextDocument.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/IG_Document.h"
#include "zrofdapi/ZRDocDiffResult.h"
#include "zrutility/ZRJson.h"

namespace {

std::vector<zrtest::KitPage> Pages(const std::string& utf8) {
    const CCA_WString wide = CCA_StringConverter::utf8_to_unicode(utf8.c_str(), static_cast<int>(utf8.size()));
    std::vector<zrtest::KitPage> pages(1);
    zrtest::KitLine line;
    const auto end = [&](bool continues) {
        line.continues = continues;
        pages.back().push_back(line);
        line = zrtest::KitLine();
    };
    for (wchar_t c : wide.str()) {
        if (c == L'\n') {
            end(true);
        } else if (c == L'\r') {
            end(false);
        } else if (c == L'\f') {
            end(false);
            pages.emplace_back();
        } else {
            line.text += c;
        }
    }
    end(false);
    return pages;
}

int Chars(const std::vector<zrtest::KitPage>& pages) {
    int n = 0;
    for (const auto& page : pages)
        for (const auto& line : page) n += static_cast<int>(line.text.size());
    return n;
}

// The paragraphs' texts in order ("\n" joins the lines of one).
std::vector<std::wstring> Paragraphs(const std::vector<zrtest::KitPage>& pages) {
    std::vector<std::wstring> out;
    std::wstring current;
    bool open = false;
    for (const auto& page : pages)
        for (const auto& line : page) {
            current += line.text + L"\n";
            open = line.continues;
            if (!open) out.push_back(current), current.clear();
        }
    if (open) out.push_back(current);
    return out;
}

int Run(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = input.find('\0');
    const auto a = Pages(input.substr(0, split));
    const auto b = Pages(split == std::string::npos ? std::string() : input.substr(split + 1));
    ZRSharedPtr<ZRJson> options = ZRJsonFactory::CreateObject();
    options->SetBool("CaseSensitive", (data[0] & 1) != 0);
    options->SetBool("IgnorePunctuation", (data[0] & 2) != 0);
    const ZRSharedPtr<const ZRJson> constOptions(options);

    zrtest::TextDocument self(a), other(b), same(a);
    CCA_ArrayTemplate<ZRDocDiffResult> results;
    ZR_FUZZ_CHECK(self.doc.DiffDocument(&other.doc, results, constOptions, nullptr) == ZRDocDiffResult_Done);
    const int chars[2] = {Chars(a), Chars(b)};
    const std::vector<std::wstring> texts[2] = {Paragraphs(a), Paragraphs(b)};
    const int count[2] = {static_cast<int>(texts[0].size()), static_cast<int>(texts[1].size())};
    const auto equal = [&](int i, int j) { return texts[0][static_cast<size_t>(i)] == texts[1][static_cast<size_t>(j)]; };
    const int shorter = std::min(count[0], count[1]);
    int head = 0, tail = 0;
    while (head < shorter && equal(head, head)) ++head;
    while (tail < shorter - head && equal(count[0] - 1 - tail, count[1] - 1 - tail)) ++tail;
    int group = 0;
    for (const ZRDocDiffResult& r : results) {
        ZR_FUZZ_CHECK(r.Type >= 1 && r.Type <= 3 && (r.Document == 0 || r.Document == 1));
        ZR_FUZZ_CHECK(r.Group == group || r.Group == group + 1);
        group = r.Group;
        ZR_FUZZ_CHECK(r.Count >= 1 && r.Start >= 0 && r.Start + r.Count <= chars[r.Document]);
        ZR_FUZZ_CHECK(r.Paragraph >= head && r.Paragraph < count[r.Document] - tail);
    }
    CCA_ArrayTemplate<ZRDocDiffResult> none;
    ZR_FUZZ_CHECK(self.doc.DiffDocument(&same.doc, none, constOptions, nullptr) == ZRDocDiffResult_Done);
    ZR_FUZZ_CHECK(none.GetSize() == 0);
    return 0;
}

std::vector<std::string> Seeds() {
    return {std::string("\x03", 1) + "Hello world" + std::string(1, '\0') + "hello, World",
            std::string("\x01", 1) + "abc\ndef\rghi\fjkl" + std::string(1, '\0') + "abX\nYef\rghi\fjkl",
            std::string("\x00", 1) + "你好，世界" + std::string(1, '\0') + "你好世界！",
            std::string("\x02", 1) + std::string(1, '\0')};
}

}  // namespace

ZR_FUZZ_TARGET(docdiff, Run, Seeds);
