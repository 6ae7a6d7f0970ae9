// Conversion routes: the weighted graph of the registered conversion operations,
// the search for the lightest route between two (document type, medium) nodes,
// the route cache, and the table of reachable conversions for hosts.
//
// Every public member locks the object's mutex: hosts convert on several
// contexts at once, and the first answer for a pair fills the cache.
#pragma once

#include "api/ZRInternal.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "zrofdapi/ZRExport.h"
#include "zrofdapi/ZRTypes.h"
#include "zrutility/ZRJson.h"
#include "zrutility/ZRSharedPtr.h"

class ZRDocTypeTables;

// One node of a route: a document type in one medium.
struct ConvertNode {
    ZRDocType type = ZRDocType_Unknown;
    ConvertMedia media = ConvertMedia_File;

    bool operator==(const ConvertNode& o) const { return type == o.type && media == o.media; }
    bool operator!=(const ConvertNode& o) const { return !(*this == o); }
    bool operator<(const ConvertNode& o) const { return std::tie(type, media) < std::tie(o.type, o.media); }
};

// A route: its total weight and its nodes from the start node to the end node.
// No nodes means that there is no route.
struct ConvertPath {
    int weight = 0;
    std::vector<ConvertNode> nodes;
};

// An outgoing edge of a node.
struct ConvertEdge {
    int32_t type;
    int32_t media;
    int32_t weight;
};

class ZR_INTERNAL_API ConvertRoutes {
public:
    // The convert operations (method numbers 1..9, IZRApiX2Y_Dev::Method) with
    // their media and weights.
    struct Method {
        unsigned char number;
        ConvertMedia in;
        ConvertMedia out;
        int weight;
    };
    // In the order in which AddConvertEdges adds their edges: 1, 2, 5, 3, 4, 7, 6, 8, 9.
    static const Method kMethods[9];
    // The method of a media pair, or null for media outside 0..2.
    static const Method* MethodOf(ConvertMedia in, ConvertMedia out);

    ConvertRoutes() = default;
    ConvertRoutes(const ConvertRoutes&) = delete;
    ConvertRoutes& operator=(const ConvertRoutes&) = delete;

    // Adds one edge from (x, in) to (y, out) for every method whose flag is set;
    // `supported(method)` answers the flag. Both end nodes join the graph.
    template <class Supported>
    void AddConvertEdges(ZRDocType x, ZRDocType y, Supported&& supported) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Method& m : kMethods)
            if (supported(m.number)) AddEdgeLocked(x, y, m);
    }
    // The lightest route from (x, xMedia) to (y, yMedia), ties going to the route
    // met first in edge order. False when either node is not in the graph. True
    // with `out` unchanged when the nodes exist but no route joins them.
    bool GetConvertRoutes(ConvertPath& out, ZRDocType x, ConvertMedia xMedia, ZRDocType y, ConvertMedia yMedia);

    // {"<source>": {"<target>": "<type>,<type>,..."}} for every pair of types that a
    // route joins, by the lightest route between any of their media.
    ZRSharedPtr<ZRJson> GetSupportedConversions(const ZRDocTypeTables& names);

    // The graph in node order: each node with its outgoing edges in insertion order.
    std::map<ConvertNode, std::vector<ConvertEdge>> Graph() const;
    size_t CacheSize() const;

private:
    static constexpr int kMediaCount = 3;
    static constexpr int kNodeCount = ZRDocTypeCount * kMediaCount;
    static bool Valid(ZRDocType type, ConvertMedia media);
    static int Index(ZRDocType type, ConvertMedia media) { return type * kMediaCount + media; }

    struct Key {
        int32_t x, xMedia, y, yMedia;
        bool operator<(const Key& o) const {
            return std::tie(x, xMedia, y, yMedia) < std::tie(o.x, o.xMedia, o.y, o.yMedia);
        }
    };
    struct Search;

    void AddEdgeLocked(ZRDocType x, ZRDocType y, const Method& m);
    bool GetConvertRoutesLocked(ConvertPath& out, ZRDocType x, ConvertMedia xMedia, ZRDocType y,
                                ConvertMedia yMedia);

    // The graph in dense form (index type * 3 + medium) and the route cache.
    struct State {
        bool present[kNodeCount] = {};
        std::vector<ConvertEdge> edges[kNodeCount];
        std::map<Key, ConvertPath> cache;
    };

    mutable std::mutex m_mutex;
    State m_state;

public:
    // The graph and the cache at one moment, to be put back when the registrations
    // made since then are taken back (a core component that fails its init).
    class Snapshot {
        friend class ConvertRoutes;
        State state;
    };
    Snapshot Save() const;
    void Restore(const Snapshot& snapshot);
};
