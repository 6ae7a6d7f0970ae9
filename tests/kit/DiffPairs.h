// Generated pairs of texts for comparisons, one paragraph a line, and Debian's diff
// run on the same lines written to two files.
#pragma once

#include <string>
#include <vector>

#include "TempDir.h"
#include "TextDocument.h"

namespace zrtest {

struct LinePair {
    std::vector<std::string> self, other;  // lines of lower-case ASCII letters
};

// `lines` lines of 50 random letters, and a copy with `perMille` in 1000 of them
// (picked at random) edited: seven in ten lose one letter to another, and one each
// is deleted, replaced or gets a new line inserted before it.
LinePair EditedLines(int lines, int perMille, unsigned seed);
// Two texts of `lines` lines that share none.
LinePair UnrelatedLines(int lines, unsigned seed);

// Pages of `perPage` lines, each line a paragraph of its own.
std::vector<KitPage> LinePages(const std::vector<std::string>& lines, int perPage = 40);

// The lines in `dir` as "self.txt" and "other.txt", one a line.
struct DiffFiles {
    DiffFiles(const TempDir& dir, const LinePair& pair);
    std::string self, other;
};

// Runs `diff a b` with its output to `output` (to /dev/null when null); its wall
// time in seconds, or -1 when it cannot be started.
double RunDiff(const std::string& a, const std::string& b, std::string* output = nullptr);
// The "<" and ">" lines of `diff a b`, or -1 when diff cannot be started.
long DiffChangedLines(const std::string& a, const std::string& b);

}  // namespace zrtest
