// Page range texts ("all", "1,3,5-7") expanded to page indices.
#pragma once

#include <vector>

#include "zrutility/ZRUtilityExport.h"

// Expands `text` for a document of `pageCount` pages into 0-based page indices,
// replacing the content of `out`; answers the number of indices.
//
// Syntax:
//   "all"            every page, in order (case and surrounding spaces ignored)
//   "N"              page N (1-based)
//   "N-M"            pages N to M, N <= M, in ascending order
//   "t1,t2,..."      the tokens' pages in the order given; repeats are kept
// Spaces around numbers, "-" and "," are ignored. A token that is malformed
// (not digits, N > M, empty) or names a page outside 1..pageCount is dropped.
// Null, "" and a pageCount below 1 give no pages. `flags` is reserved (pass 0).
ZRUTILITY_API int ParsePageIndexRange(const char* text, int pageCount, std::vector<int>& out, int flags);
