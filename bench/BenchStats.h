// Statistics shared by the benchmarks.
#pragma once

#include <algorithm>
#include <vector>

// The least of a benchmark's repetitions: what a shared machine disturbs least.
inline double Least(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
