// Records of the layout library for tests: pages of text lines (each line one text
// record, characters side by side) and table rules.
#pragma once

#include <string>
#include <vector>

#include "FixDocLayout/FixDocLayout.h"

namespace zrtest {

// One line of text at (x, y) (top left, millimetres), characters `h` high and
// `charWidth` wide (h when 0).
struct LayoutLine {
    std::wstring text;
    double x = 20, y = 20, h = 5, charWidth = 0;
};

// A text record of one line.
std::unique_ptr<GapText::ShadowTextObjectData> TextRecord(const LayoutLine& line);

// A page of `width` x `height` millimetres with one text record per line.
GapText::ShadowPageData LayoutPage(const std::vector<LayoutLine>& lines, double width = 210, double height = 297);

// Adds the rules of a grid with columns at `xs` and rows at `ys` (all full length).
void AddGrid(GapText::ShadowPageData& page, const std::vector<double>& xs, const std::vector<double>& ys);
// Adds one rule from (x0, y0) to (x1, y1), horizontal or vertical.
void AddRule(GapText::ShadowPageData& page, double x0, double y0, double x1, double y1);

// The paragraphs of a parser, one string each: "<kind>:<text>", kind being header,
// footer, note, skip, or the level ("9999", "1" ...) with "*" for an outline title,
// "+" for a completed title and "~" for a continuation; the numbered title follows
// the text after " | " when there is one.
std::vector<std::string> Describe(const GapText::PageParser& parser);

// Pages of `lines` lines of `chars` characters each (a letter pattern varying by
// page and line), full width, at body height: one paragraph a page.
GapText::ShadowPageData FullTextPage(int pageIndex, int lines, int chars);

}  // namespace zrtest
