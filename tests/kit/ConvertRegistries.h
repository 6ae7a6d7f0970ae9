// Conversion registries for the route tests and the route bench: which pairs of
// types convert, with which convert operations (bit n = method number n).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "api/ConvertRoutes.h"
#include "zrofdapi/ZRTypes.h"

namespace zrtest {

struct ConvertReg {
    ZRDocType x;
    ZRDocType y;
    uint32_t methods;
};

constexpr uint32_t Method(int n) { return 1u << n; }
constexpr uint32_t kAllMethods = 0x3FEu;  // methods 1..9

inline void AddRegistry(ConvertRoutes& routes, const std::vector<ConvertReg>& regs) {
    for (const ConvertReg& r : regs)
        routes.AddConvertEdges(r.x, r.y, [&](unsigned char m) { return (r.methods >> m) & 1u; });
}

// The 15 types CEB (4) to EDC (18) besides the hubs.
inline std::vector<ZRDocType> SpokeTypes() {
    std::vector<ZRDocType> types;
    for (int t = ZRDocType_CEB; t <= ZRDocType_EDC; ++t) types.push_back(static_cast<ZRDocType>(t));
    return types;
}

// 15 types to OFD and to PDF, OFD to and from PDF, every operation.
inline std::vector<ConvertReg> HubRegistry() {
    std::vector<ConvertReg> regs{{ZRDocType_OFD, ZRDocType_PDF, kAllMethods},
                                 {ZRDocType_PDF, ZRDocType_OFD, kAllMethods}};
    for (ZRDocType t : SpokeTypes()) {
        regs.push_back({t, ZRDocType_OFD, kAllMethods});
        regs.push_back({t, ZRDocType_PDF, kAllMethods});
    }
    return regs;
}

// As the hub registry, and OFD and PDF also convert to each of the 15 types.
inline std::vector<ConvertReg> HubBothWaysRegistry() {
    std::vector<ConvertReg> regs = HubRegistry();
    for (ZRDocType t : SpokeTypes()) {
        regs.push_back({ZRDocType_OFD, t, kAllMethods});
        regs.push_back({ZRDocType_PDF, t, kAllMethods});
    }
    return regs;
}

// Every pair of the first `types` (at most 19) types from ANY on, both ways, every
// operation; and JSON, which converts to ANY only: no route leads to JSON.
inline std::vector<ConvertReg> DenseRegistry(int types) {
    std::vector<ConvertReg> regs;
    for (int x = ZRDocType_ANY; x < ZRDocType_ANY + types; ++x)
        for (int y = ZRDocType_ANY; y < ZRDocType_ANY + types; ++y)
            if (x != y) regs.push_back({static_cast<ZRDocType>(x), static_cast<ZRDocType>(y), kAllMethods});
    regs.push_back({ZRDocType_JSON, ZRDocType_ANY, kAllMethods});
    return regs;
}

// `pairs` random pairs of distinct types among the first `types` types from ANY on,
// each with a random non-empty set of operations.
inline std::vector<ConvertReg> RandomRegistry(unsigned seed, int types, int pairs) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> type(ZRDocType_ANY, ZRDocType_ANY + types - 1);
    std::uniform_int_distribution<uint32_t> methods(1, 0x1FF);
    std::vector<ConvertReg> regs;
    for (int i = 0; i < pairs; ++i) {
        const int x = type(rng);
        int y = type(rng);
        if (y == x) y = x == ZRDocType_ANY + types - 1 ? ZRDocType_ANY : x + 1;
        regs.push_back({static_cast<ZRDocType>(x), static_cast<ZRDocType>(y), methods(rng) << 1});
    }
    return regs;
}

}  // namespace zrtest
