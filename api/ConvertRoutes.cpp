#include "api/ConvertRoutes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "api/DocTypes.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"

const ConvertRoutes::Method ConvertRoutes::kMethods[9] = {
    {IZRApiX2Y_Dev::FileToFile, ConvertMedia_File, ConvertMedia_File, 16},
    {IZRApiX2Y_Dev::FileToStream, ConvertMedia_File, ConvertMedia_Stream, 14},
    {IZRApiX2Y_Dev::FileToDoc, ConvertMedia_File, ConvertMedia_Document, 15},
    {IZRApiX2Y_Dev::StreamToFile, ConvertMedia_Stream, ConvertMedia_File, 14},
    {IZRApiX2Y_Dev::StreamToStream, ConvertMedia_Stream, ConvertMedia_Stream, 12},
    {IZRApiX2Y_Dev::StreamToDoc, ConvertMedia_Stream, ConvertMedia_Document, 13},
    {IZRApiX2Y_Dev::DocToFile, ConvertMedia_Document, ConvertMedia_File, 15},
    {IZRApiX2Y_Dev::DocToStream, ConvertMedia_Document, ConvertMedia_Stream, 13},
    {IZRApiX2Y_Dev::DocToDoc, ConvertMedia_Document, ConvertMedia_Document, 14},
};

const ConvertRoutes::Method* ConvertRoutes::MethodOf(ConvertMedia in, ConvertMedia out) {
    for (const Method& m : kMethods)
        if (m.in == in && m.out == out) return &m;
    return nullptr;
}

bool ConvertRoutes::Valid(ZRDocType type, ConvertMedia media) {
    return ZRIsDocType(type) && media >= ConvertMedia_File &&
           media <= ConvertMedia_Document;
}

void ConvertRoutes::AddEdgeLocked(ZRDocType x, ZRDocType y, const Method& m) {
    if (!Valid(x, m.in) || !Valid(y, m.out)) return;
    const int from = Index(x, m.in);
    m_state.present[from] = true;
    m_state.present[Index(y, m.out)] = true;
    m_state.edges[from].push_back(ConvertEdge{y, m.out, m.weight});
}

// Depth-first search from the start node. A partial route is dropped once its
// weight, plus the least weight from its last node to the end node, reaches the
// lightest complete route found so far: it can only end equal or heavier, and of
// equal routes the one found first wins. A node from which the end node cannot be
// reached at all is not entered (without this a graph where the end is not
// reachable would be searched through every simple route). The answer is the one
// a search of all simple routes sorted by weight (stable) would give.
//
// Rules of a route: it ends at the end node exactly (an edge into the end type in
// another medium is not followed), it visits no document type twice, and only its
// first and last nodes may be documents (the chain makes no document between hops).
struct ConvertRoutes::Search {
    static constexpr int kNoWay = INT32_MAX;

    const ConvertRoutes& routes;
    ConvertNode end;
    std::vector<ConvertNode> nodes;
    uint32_t visited = 0;
    int weight = 0;
    bool found = false;
    ConvertPath best;
    // The least weight from each node to the end node by the rules that do not
    // depend on the route so far (a route may pass a type twice here); kNoWay where
    // there is no way at all.
    int toEnd[kNodeCount];

    void Bound() {
        std::fill(toEnd, toEnd + kNodeCount, kNoWay);
        toEnd[Index(end.type, end.media)] = 0;
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < kNodeCount; ++i) {
                if (i / kMediaCount == end.type || i % kMediaCount == ConvertMedia_Document) continue;
                for (const ConvertEdge& e : routes.m_state.edges[i]) {
                    const int rest = toEnd[Index(static_cast<ZRDocType>(e.type), static_cast<ConvertMedia>(e.media))];
                    if (rest != kNoWay && e.weight + rest < toEnd[i]) {
                        toEnd[i] = e.weight + rest;
                        changed = true;
                    }
                }
            }
        }
    }

    void From(ConvertNode node) {
        nodes.push_back(node);
        visited |= 1u << node.type;
        for (const ConvertEdge& e : routes.m_state.edges[Index(node.type, node.media)]) {
            const int w = weight + e.weight;
            const int rest = toEnd[Index(static_cast<ZRDocType>(e.type), static_cast<ConvertMedia>(e.media))];
            if (rest == kNoWay || (found && w + rest >= best.weight)) continue;
            const ConvertNode next{static_cast<ZRDocType>(e.type), static_cast<ConvertMedia>(e.media)};
            if (next.type == end.type) {
                if (next.media == end.media) {
                    found = true;
                    best.weight = w;
                    best.nodes = nodes;
                    best.nodes.push_back(end);
                }
                continue;
            }
            if (visited & (1u << next.type)) continue;
            if (next.media == ConvertMedia_Document) continue;
            weight = w;
            From(next);
            weight -= e.weight;
        }
        visited &= ~(1u << node.type);
        nodes.pop_back();
    }
};

bool ConvertRoutes::GetConvertRoutes(ConvertPath& out, ZRDocType x, ConvertMedia xMedia, ZRDocType y,
                                     ConvertMedia yMedia) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return GetConvertRoutesLocked(out, x, xMedia, y, yMedia);
}

bool ConvertRoutes::GetConvertRoutesLocked(ConvertPath& out, ZRDocType x, ConvertMedia xMedia, ZRDocType y,
                                           ConvertMedia yMedia) {
    const Key key{x, xMedia, y, yMedia};
    auto cached = m_state.cache.find(key);
    if (cached != m_state.cache.end()) {
        if (!cached->second.nodes.empty()) out = cached->second;
        return true;
    }
    if (!Valid(x, xMedia) || !Valid(y, yMedia) || !m_state.present[Index(x, xMedia)] ||
        !m_state.present[Index(y, yMedia)])
        return false;

    Search search{*this, ConvertNode{y, yMedia}, {}, 0, 0, false, {}, {}};
    search.nodes.reserve(ZRDocTypeCount + 1);
    search.Bound();
    search.From(ConvertNode{x, xMedia});
    ConvertPath& entry = m_state.cache[key];
    if (search.found) {
        entry = std::move(search.best);
        out = entry;
    }
    return true;
}

ZRSharedPtr<ZRJson> ConvertRoutes::GetSupportedConversions(const ZRDocTypeTables& names) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ConvertPath scratch;
    for (int a = 0; a < kNodeCount; ++a) {
        if (!m_state.present[a]) continue;
        for (int b = 0; b < kNodeCount; ++b) {
            if (!m_state.present[b] || a / kMediaCount == b / kMediaCount) continue;
            GetConvertRoutesLocked(scratch, static_cast<ZRDocType>(a / kMediaCount),
                                   static_cast<ConvertMedia>(a % kMediaCount), static_cast<ZRDocType>(b / kMediaCount),
                                   static_cast<ConvertMedia>(b % kMediaCount));
        }
    }

    // The lightest route per pair of types; of equal weights the first in key order.
    std::map<std::pair<int32_t, int32_t>, const ConvertPath*> lightest;
    for (const auto& entry : m_state.cache) {
        const Key& k = entry.first;
        if (entry.second.nodes.empty() || k.x == k.y) continue;
        const ConvertPath*& kept = lightest[{k.x, k.y}];
        if (!kept || kept->weight > entry.second.weight) kept = &entry.second;
    }

    ZRSharedPtr<ZRJson> result = ZRJsonFactory::CreateObject();
    for (const auto& pair : lightest) {
        std::string text;
        for (const ConvertNode& n : pair.second->nodes) {
            if (!text.empty()) text += ',';
            text += names.Name(n.type);
        }
        result->ObjectMember(names.Name(static_cast<ZRDocType>(pair.first.first)))
            ->SetString(names.Name(static_cast<ZRDocType>(pair.first.second)), text.c_str());
    }
    return result;
}

std::map<ConvertNode, std::vector<ConvertEdge>> ConvertRoutes::Graph() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<ConvertNode, std::vector<ConvertEdge>> graph;
    for (int i = 0; i < kNodeCount; ++i)
        if (m_state.present[i])
            graph[ConvertNode{static_cast<ZRDocType>(i / kMediaCount), static_cast<ConvertMedia>(i % kMediaCount)}] =
                m_state.edges[i];
    return graph;
}

ConvertRoutes::Snapshot ConvertRoutes::Save() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    Snapshot s;
    s.state = m_state;
    return s;
}

void ConvertRoutes::Restore(const Snapshot& s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = s.state;
}

size_t ConvertRoutes::CacheSize() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.cache.size();
}
