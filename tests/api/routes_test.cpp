// Conversion routes: the graph, the lightest-route search against a plain search
// of all simple routes, the cache and the table of reachable conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ConvertRegistries.h"
#include "api/ConvertRoutes.h"
#include "api/DocTypes.h"

namespace {

using zrtest::ConvertReg;
using zrtest::Method;

// The media count from 0 in this order, so the routes printed below read 0 as file, 1 as stream
// and 2 as document.
const ConvertMedia F = ConvertMedia_File;
const ConvertMedia S = ConvertMedia_Stream;
const ConvertMedia D = ConvertMedia_Document;

ConvertNode N(ZRDocType t, ConvertMedia m) { return ConvertNode{t, m}; }

// Puts weight and nodes into one string, so a single comparison checks both and a failure prints
// the whole route. "28: 4/0 6/1 3/0" is a route of weight 28 from type 4 as a file through type 6
// as a stream to type 3 as a file.
std::string Text(const ConvertPath& p) {
    std::string s = std::to_string(p.weight) + ":";
    for (const ConvertNode& n : p.nodes) s += " " + std::to_string(n.type) + "/" + std::to_string(n.media);
    return s;
}

// ---------------------------------------------------------------- the plain search

using Graph = std::map<ConvertNode, std::vector<ConvertEdge>>;

// The graph indexed by type * 3 + medium.
struct DenseGraph {
    // Flat vectors spare the search a map lookup at each step. Presence is kept apart from the
    // edges because a node that is only ever a target has no edges and still counts as known.
    explicit DenseGraph(const Graph& g) : present(ZRDocTypeCount * 3), edges(ZRDocTypeCount * 3) {
        for (const auto& n : g) {
            present[Index(n.first)] = true;
            edges[Index(n.first)] = n.second;
        }
    }
    // Type 2 as a stream gives 2 * 3 + 1 = 7. Nothing is range-checked here, so callers must pass
    // a type inside the table and a medium from 0 to 2.
    static int Index(ConvertNode n) { return n.type * 3 + n.media; }
    std::vector<bool> present;
    std::vector<std::vector<ConvertEdge>> edges;
};

// Walks every simple route from the start to the end node in search order and
// keeps the first of the lightest: what sorting all of them by weight (stable) and
// taking the first gives, without holding millions of copies.
struct Exhaustive {
    // Held by reference, so the graph has to outlive the search.
    const DenseGraph& g;
    ConvertNode end;
    ConvertPath route;
    // One bit per type, not per node, so a type met in one medium is closed in the other two as
    // well. Type numbers must stay below 32 for the shift to hold.
    uint32_t visited = 0;
    ConvertPath best;
    long routes = 0;

    // Depth-first with backtracking: the node and its type bit are added on entry and taken off on
    // exit, so the next sibling edge starts from the same state. The caller adjusts the weight,
    // since only it knows the edge that led here.
    void From(ConvertNode cur) {
        route.nodes.push_back(cur);
        visited |= 1u << cur.type;
        for (const ConvertEdge& e : g.edges[DenseGraph::Index(cur)]) {
            const ConvertNode next{static_cast<ZRDocType>(e.type), static_cast<ConvertMedia>(e.media)};
            // The end is tested before the filters below, which would otherwise turn away an end
            // node that is a document. It also lets a walk return to its own start when both ends
            // are the same node, as in A to B and back to A.
            if (next == end) {
                ++routes;
                // Strictly less, so the first route met among equal weights stays. With "<=" the
                // last one would win and the tie order would no longer match the search being
                // tested.
                if (best.nodes.empty() || route.weight + e.weight < best.weight) {
                    best = route;
                    best.weight += e.weight;
                    best.nodes.push_back(end);
                }
                // A route stops at the end node; nothing is explored beyond it.
                continue;
            }
            // Three kinds of node cannot be passed through: the end type in another medium, a type
            // already on the route, and a document. A document is still allowed as the start,
            // which never goes through this test.
            if (next.type == end.type || (visited & (1u << next.type)) || next.media == ConvertMedia_Document)
                continue;
            route.weight += e.weight;
            From(next);
            // Undone right after the call, so each edge of this loop adds to the same base weight.
            route.weight -= e.weight;
        }
        visited &= ~(1u << cur.type);
        route.nodes.pop_back();
    }
};

// Answers as GetConvertRoutes should; adds the number of routes walked to `count`.
bool ExhaustiveRoute(const DenseGraph& g, ConvertPath& out, ConvertNode from, ConvertNode to, long& count) {
    // False means that an end is not in the graph at all. Two known nodes without a route between
    // them answer true instead.
    if (!g.present[DenseGraph::Index(from)] || !g.present[DenseGraph::Index(to)]) return false;
    Exhaustive search{g, to, {}, 0, {}, 0};
    search.From(from);
    count += search.routes;
    // Without a route the caller's path keeps what it held; the true below then only says that
    // both nodes are known.
    if (!search.best.nodes.empty()) out = search.best;
    return true;
}

// Every ordered pair of graph nodes: the pruned search answers as the plain one.
// Answers the number of routes the plain search walked.
long ExpectSameAsExhaustive(const std::vector<ConvertReg>& regs) {
    // One object answers all the pairs, so its cache fills up as the loops run and later queries
    // meet the entries of earlier ones.
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, regs);
    const Graph g = routes.Graph();
    const DenseGraph dense(g);
    int found = 0;
    long count = 0;
    // The inner loop covers the same nodes, so pairs of a node with itself and pairs of one type
    // in two media are compared as well.
    for (const auto& a : g) {
        for (const auto& b : g) {
            ConvertPath expected, actual;
            const bool e = ExhaustiveRoute(dense, expected, a.first, b.first, count);
            const bool r = routes.GetConvertRoutes(actual, a.first.type, a.first.media, b.first.type, b.first.media);
            EXPECT_EQ(r, e);
            EXPECT_EQ(Text(actual), Text(expected))
                << "from " << a.first.type << "/" << a.first.media << " to " << b.first.type << "/" << b.first.media;
            // Stops at the first mismatch, as thousands of further pairs would bury it. The count
            // returned is then only partial.
            if (testing::Test::HasFailure()) return count;
            found += actual.nodes.empty() ? 0 : 1;
        }
    }
    // Two searches that find nothing agree as well, so at least one real route is required for the
    // comparison to mean anything.
    EXPECT_GT(found, 0);
    return count;
}

// ---------------------------------------------------------------- the graph

TEST(ConvertRoutesGraph, EdgesFollowTheMethodOrderWithTheirWeights) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_OFD, ZRDocType_PDF, zrtest::kAllMethods}});
    const Graph g = routes.Graph();
    // Two types in three media each. Targets become nodes too, which is why the PDF nodes exist
    // without any edges.
    ASSERT_EQ(g.size(), 6u);
    auto edges = [&](ConvertMedia m) {
        std::string s;
        for (const ConvertEdge& e : g.at(N(ZRDocType_OFD, m)))
            s += std::to_string(e.type) + "/" + std::to_string(e.media) + "=" + std::to_string(e.weight) + " ";
        return s;
    };
    // Each item is target type, target medium and weight: "3/0=16" is PDF as a file at weight 16.
    // The order matters as much as the numbers, since it settles ties between routes.
    EXPECT_EQ(edges(F), "3/0=16 3/1=14 3/2=15 ");  // methods 1, 2, 5
    EXPECT_EQ(edges(S), "3/0=14 3/1=12 3/2=13 ");  // methods 3, 4, 7
    EXPECT_EQ(edges(D), "3/0=15 3/1=13 3/2=14 ");  // methods 6, 8, 9
    for (ConvertMedia m : {F, S, D}) EXPECT_TRUE(g.at(N(ZRDocType_PDF, m)).empty());
}

TEST(ConvertRoutesGraph, OnlyFlaggedMethodsAddEdgesAndNodes) {
    ConvertRoutes routes;
    // The methods run from 1 to 9, so the bits for 0 and 10 must add nothing. Only 4, stream to
    // stream, is left, and the CEB entry without flags must not even create its nodes.
    zrtest::AddRegistry(routes, {{ZRDocType_OFD, ZRDocType_PDF, Method(4) | Method(0) | Method(10)},
                                 {ZRDocType_CEB, ZRDocType_OFD, 0}});
    const Graph g = routes.Graph();
    ASSERT_EQ(g.size(), 2u);
    ASSERT_EQ(g.at(N(ZRDocType_OFD, S)).size(), 1u);
    EXPECT_EQ(g.at(N(ZRDocType_OFD, S))[0].weight, 12);
    EXPECT_TRUE(g.count(N(ZRDocType_PDF, S)));
}

TEST(ConvertRoutesGraph, TypesOutsideTheTableAreIgnored) {
    ConvertRoutes routes;
    // Each entry has one valid type and carries all methods, so the bad type alone must reject it.
    // The valid side must not leave a node behind either.
    zrtest::AddRegistry(routes, {{ZRDocType_Unknown, ZRDocType_PDF, zrtest::kAllMethods},
                                 {ZRDocType_OFD, static_cast<ZRDocType>(21), zrtest::kAllMethods},
                                 {static_cast<ZRDocType>(-1), ZRDocType_PDF, zrtest::kAllMethods}});
    EXPECT_TRUE(routes.Graph().empty());
}

TEST(ConvertRoutesGraph, RestoreTakesBackLaterEdgesAndAnswers) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(1)}});
    const Graph before = routes.Graph();
    const ConvertRoutes::Snapshot snapshot = routes.Save();
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(4)}, {ZRDocType_OFD, ZRDocType_PDF, Method(1)}});
    ConvertPath p;
    // This query spans both registrations and puts an answer into the cache, so the restore has
    // edges, nodes and a cached route to take back.
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
    routes.Restore(snapshot);
    EXPECT_EQ(routes.Graph().size(), before.size());
    EXPECT_EQ(routes.Graph().at(N(ZRDocType_CEB, F)).size(), 1u);
    EXPECT_EQ(routes.CacheSize(), 0u);
    ConvertPath none;
    // False rather than true without a route: the PDF file node came with the later registration
    // and is gone again.
    EXPECT_FALSE(routes.GetConvertRoutes(none, ZRDocType_CEB, F, ZRDocType_PDF, F));
    ASSERT_TRUE(routes.GetConvertRoutes(none, ZRDocType_CEB, F, ZRDocType_OFD, F));
    EXPECT_EQ(Text(none), "16: 4/0 2/0");
}

TEST(ConvertRoutesGraph, MethodOfEachMediaPair) {
    // Rows are the source medium and columns the target medium, so file to document is row 0,
    // column 2: method 5.
    const int expected[3][3] = {{1, 2, 5}, {3, 4, 7}, {6, 8, 9}};
    for (int in = 0; in < 3; ++in)
        for (int out = 0; out < 3; ++out)
            EXPECT_EQ(ConvertRoutes::MethodOf(static_cast<ConvertMedia>(in), static_cast<ConvertMedia>(out))->number,
                      expected[in][out]);
    // A medium outside 0 to 2 on either side gives null instead of reading past the table.
    EXPECT_EQ(ConvertRoutes::MethodOf(static_cast<ConvertMedia>(3), F), nullptr);
    EXPECT_EQ(ConvertRoutes::MethodOf(F, static_cast<ConvertMedia>(-1)), nullptr);
}

// ---------------------------------------------------------------- the search

TEST(ConvertRoutesSearch, DocToDocOnlyGivesNoFileRoute) {
    ConvertRoutes routes;
    // Method 9 creates only the two document nodes, so the file query below fails for lack of
    // nodes, not for lack of a route.
    zrtest::AddRegistry(routes, {{ZRDocType_OFD, ZRDocType_PDF, Method(9)}});
    ConvertPath p;
    EXPECT_FALSE(routes.GetConvertRoutes(p, ZRDocType_OFD, F, ZRDocType_PDF, F));
    // A false answer must not be cached, because a later registration may add the missing nodes,
    // as happens further down.
    EXPECT_EQ(routes.CacheSize(), 0u);
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_OFD, D, ZRDocType_PDF, D));
    EXPECT_EQ(Text(p), "14: 2/2 3/2");

    // Both file nodes exist now, still unjoined: true, the caller's route untouched.
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(1)}, {ZRDocType_PDF, ZRDocType_HTML, Method(1)}});
    ConvertPath kept;
    // A marker value: if it survives, the call wrote nothing to the path.
    kept.weight = 99;
    EXPECT_TRUE(routes.GetConvertRoutes(kept, ZRDocType_OFD, F, ZRDocType_PDF, F));
    EXPECT_EQ(kept.weight, 99);
    EXPECT_TRUE(kept.nodes.empty());
    // The cached "no route" answer leaves it untouched as well.
    EXPECT_TRUE(routes.GetConvertRoutes(kept, ZRDocType_OFD, F, ZRDocType_PDF, F));
    EXPECT_EQ(kept.weight, 99);
}

TEST(ConvertRoutesSearch, UnknownNodesGiveFalseAndCacheNothing) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_OFD, ZRDocType_PDF, zrtest::kAllMethods}});
    // The cases mix types outside the table, media outside 0 to 2, and type 4, which is valid but
    // not registered here. Bad media need their own check: under type * 3 + medium, 2/3 would give
    // 9, the slot of the real node 3/0.
    struct Case {
        int x, xm, y, ym;
    } cases[] = {{0, 0, 3, 0}, {2, 0, 0, 0}, {21, 0, 3, 0}, {2, 0, 21, 0}, {-1, 0, 3, 0},  {2, 3, 3, 0},
                 {2, 0, 3, 3}, {2, -1, 3, 0}, {4, 0, 3, 0}, {2, 0, 4, 0},  {1000, 0, 3, 0}, {2, 0, 3, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "/" + std::to_string(c.xm) + " " + std::to_string(c.y) + "/" +
                     std::to_string(c.ym));
        ConvertPath p;
        EXPECT_FALSE(routes.GetConvertRoutes(p, static_cast<ZRDocType>(c.x), static_cast<ConvertMedia>(c.xm),
                                             static_cast<ZRDocType>(c.y), static_cast<ConvertMedia>(c.ym)));
        EXPECT_TRUE(p.nodes.empty());
    }
    EXPECT_EQ(routes.CacheSize(), 0u);
}

TEST(ConvertRoutesSearch, LighterRouteFoundLaterWins) {
    // Via OFD, file to file twice (32), is met first; via HTML through a stream (28) wins.
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(1)},
                                 {ZRDocType_OFD, ZRDocType_PDF, Method(1)},
                                 {ZRDocType_CEB, ZRDocType_HTML, Method(2)},
                                 {ZRDocType_HTML, ZRDocType_PDF, Method(3)}});
    ConvertPath p;
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
    // File to stream weighs 14 and stream to file 14, which makes 28 against 16 + 16 = 32. A
    // search that stopped at the first route it met would fail here.
    EXPECT_EQ(Text(p), "28: 4/0 6/1 3/0");
}

TEST(ConvertRoutesSearch, OfEqualWeightsTheFirstInEdgeOrderWins) {
    struct Case {
        ZRDocType first, second;
    } cases[] = {{ZRDocType_OFD, ZRDocType_HTML}, {ZRDocType_HTML, ZRDocType_OFD}};
    for (const Case& c : cases) {
        ConvertRoutes routes;
        // Both routes weigh 14 + 14 = 28. The second hops are registered in the opposite order, so
        // only the order of the edges leaving CEB can decide, and swapping the types in the other
        // case rules out the type number as the tie-breaker.
        zrtest::AddRegistry(routes, {{ZRDocType_CEB, c.first, Method(2)},
                                     {ZRDocType_CEB, c.second, Method(2)},
                                     {c.second, ZRDocType_PDF, Method(3)},
                                     {c.first, ZRDocType_PDF, Method(3)}});
        ConvertPath p;
        ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
        EXPECT_EQ(Text(p), "28: 4/0 " + std::to_string(c.first) + "/1 3/0");
    }
}

TEST(ConvertRoutesSearch, NoTypeIsVisitedTwice) {
    // The only walk from CEB to PDF passes OFD twice (as a file, then as a stream).
    ConvertRoutes routes;
    // The walk to be refused is 4/0, 2/0, 6/1, 2/1, 3/0. Its nodes all differ, so a check by node
    // instead of by type would let it through.
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(1)},
                                 {ZRDocType_OFD, ZRDocType_HTML, Method(2)},
                                 {ZRDocType_HTML, ZRDocType_OFD, Method(4)},
                                 {ZRDocType_OFD, ZRDocType_PDF, Method(3)}});
    ConvertPath p;
    // True with an empty path: both ends are in the graph but nothing joins them.
    EXPECT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
    EXPECT_TRUE(p.nodes.empty());
    // Nor does a route pass the end type in another medium first.
    ConvertRoutes ends;
    // Here the walk would be CEB file, PDF stream, OFD stream, PDF file, which passes the end type
    // before reaching the end node.
    zrtest::AddRegistry(ends, {{ZRDocType_CEB, ZRDocType_PDF, Method(2)}, {ZRDocType_PDF, ZRDocType_OFD, Method(4)},
                               {ZRDocType_OFD, ZRDocType_PDF, Method(3)}});
    EXPECT_TRUE(ends.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
    EXPECT_TRUE(p.nodes.empty());
}

TEST(ConvertRoutesSearch, DocumentsOnlyAtTheEnds) {
    ConvertRoutes routes;
    // Method 5 is file to document, 8 document to stream, 6 document to file and 7 stream to
    // document. Two hops can thus meet at OFD either as a document or as a stream, and only the
    // stream may be passed through.
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(5) | Method(8)},
                                 {ZRDocType_OFD, ZRDocType_PDF, Method(6) | Method(7)}});
    ConvertPath p;
    // CEB file -> OFD document -> PDF file would hand the second hop no document.
    EXPECT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
    EXPECT_TRUE(p.nodes.empty());
    // A document source and a document target are the caller's own.
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, D, ZRDocType_PDF, D));
    // Document to stream weighs 13 and stream to document 13. The middle node is a stream, while
    // the documents stand at the two ends.
    EXPECT_EQ(Text(p), "26: 4/2 2/1 3/2");
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_OFD, D));
    EXPECT_EQ(Text(p), "15: 4/0 2/2");
}

TEST(ConvertRoutesSearch, CachedAnswersStayAfterFurtherEdges) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(1)}, {ZRDocType_OFD, ZRDocType_PDF, Method(1)},
                                 {ZRDocType_HTML, ZRDocType_PDF, Method(1)}});
    ConvertPath p;
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_PDF, F));
    EXPECT_EQ(Text(p), "32: 4/0 2/0 3/0");
    ConvertPath none;
    // HTML is known as the source of a conversion, but nothing leads to it, so this answer is "no
    // route". It is cached like a found one, hence the count of 2 below.
    ASSERT_TRUE(routes.GetConvertRoutes(none, ZRDocType_CEB, F, ZRDocType_HTML, F));
    EXPECT_TRUE(none.nodes.empty());
    EXPECT_EQ(routes.CacheSize(), 2u);

    // A lighter route and a new one appear; both queries keep their first answers.
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_PDF, Method(1)}, {ZRDocType_CEB, ZRDocType_HTML, Method(1)}});
    ConvertPath again;
    // A direct hop of weight 16 exists by now, yet the cached 32 is returned. Conversions
    // therefore have to be registered before the first query that should see them.
    ASSERT_TRUE(routes.GetConvertRoutes(again, ZRDocType_CEB, F, ZRDocType_PDF, F));
    EXPECT_EQ(Text(again), "32: 4/0 2/0 3/0");
    ASSERT_TRUE(routes.GetConvertRoutes(none, ZRDocType_CEB, F, ZRDocType_HTML, F));
    EXPECT_TRUE(none.nodes.empty());
    EXPECT_EQ(routes.CacheSize(), 2u);
}

TEST(ConvertRoutesSearch, AnyIsATypeLikeTheOthers) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_ANY, ZRDocType_OFD, Method(4)}, {ZRDocType_OFD, ZRDocType_ANY, Method(4)}});
    ConvertPath p;
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_ANY, S, ZRDocType_OFD, S));
    EXPECT_EQ(Text(p), "12: 1/1 2/1");
}

// ---------------------------------------------------------------- against the plain search

TEST(ConvertRoutesPruned, SameAsExhaustiveOnRandomGraphs) {
    // The plain search grows steeply with the number of types and pairs, so small graphs get many
    // seeds and large ones few.
    struct Case {
        int types, pairs;
        unsigned seeds;
    } cases[] = {{3, 4, 30}, {4, 8, 30}, {6, 12, 20}, {8, 20, 20}, {10, 30, 10}, {12, 40, 6}, {20, 30, 6}};
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= c.seeds; ++seed) {
            SCOPED_TRACE(std::to_string(c.types) + " types, " + std::to_string(c.pairs) + " pairs, seed " +
                         std::to_string(seed));
            ExpectSameAsExhaustive(zrtest::RandomRegistry(seed, c.types, c.pairs));
            // The helper only returns early from itself; without this check the remaining seeds
            // would still run after a failure.
            if (HasFailure()) return;
        }
    }
}

TEST(ConvertRoutesPruned, SameAsExhaustiveOnTheHubRegistries) {
    ExpectSameAsExhaustive(zrtest::HubRegistry());
    // Through both hubs both ways the plain search walks over half a million routes.
    EXPECT_GT(ExpectSameAsExhaustive(zrtest::HubBothWaysRegistry()), 500000);
}

TEST(ConvertRoutesPruned, SameAsExhaustiveWhereATypeIsUnreachable) {
    // Where nearly every type converts to every other, the number of simple routes grows about
    // factorially, so the plain search can only follow for a handful of types.
    for (int types : {3, 4, 5}) {
        SCOPED_TRACE(std::to_string(types) + " types");
        ExpectSameAsExhaustive(zrtest::DenseRegistry(types));
    }
}

TEST(ConvertRoutesPruned, HubBothWaysRoutesGoThroughTheHubs) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, zrtest::HubBothWaysRegistry());
    ConvertPath p;
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, F, ZRDocType_HTML, F));
    // File to stream and stream to file, 14 + 14. Staying on files through the hub would cost 16 +
    // 16 = 32.
    EXPECT_EQ(Text(p), "28: 4/0 2/1 6/0");
    ASSERT_TRUE(routes.GetConvertRoutes(p, ZRDocType_CEB, D, ZRDocType_HTML, D));
    EXPECT_EQ(Text(p), "26: 4/2 2/1 6/2");
}

// ---------------------------------------------------------------- reachable conversions

class SupportedConversionsTest : public ::testing::Test {
protected:
    // The tables supply the type names written into the JSON, so they are built before each test
    // body runs.
    void SetUp() override { names.Build(); }
    ZRDocTypeTables names;
};

TEST_F(SupportedConversionsTest, EmptyGraphGivesAnEmptyObject) {
    ConvertRoutes routes;
    ZRSharedPtr<ZRJson> r = routes.GetSupportedConversions(names);
    ASSERT_TRUE(r);
    EXPECT_EQ(std::string(r->ToString().c_str()), "{}");
}

TEST_F(SupportedConversionsTest, ChainThroughOfd) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(1)}, {ZRDocType_OFD, ZRDocType_PDF, Method(1)}});
    ZRSharedPtr<ZRJson> r = routes.GetSupportedConversions(names);
    // OFD comes before CEB although it was registered second, as members follow the type number, 2
    // before 4. PDF converts to nothing and so has no member of its own.
    EXPECT_EQ(std::string(r->ToString().c_str()),
              R"({"OFD":{"PDF":"OFD,PDF"},"CEB":{"OFD":"CEB,OFD","PDF":"CEB,OFD,PDF"}})");
}

TEST_F(SupportedConversionsTest, TypesInAscendingOrderAndTheLightestMediaPair) {
    // Registered out of order; PDF to OFD runs through HTML only on streams.
    ConvertRoutes routes;
    // PDF to OFD costs 16 directly on files and 12 + 12 = 24 through HTML on streams, so the
    // direct route is listed. CEB reaches PDF only as a stream, where the direct method does not
    // apply, so its route to OFD has to go through HTML: 14 + 12 + 12 = 38.
    zrtest::AddRegistry(routes, {{ZRDocType_PDF, ZRDocType_HTML, Method(4)},
                                 {ZRDocType_HTML, ZRDocType_OFD, Method(4)},
                                 {ZRDocType_PDF, ZRDocType_OFD, Method(1)},
                                 {ZRDocType_CEB, ZRDocType_PDF, Method(2)}});
    ZRSharedPtr<ZRJson> r = routes.GetSupportedConversions(names);
    EXPECT_EQ(std::string(r->ToString().c_str()),
              R"({"PDF":{"OFD":"PDF,OFD","HTML":"PDF,HTML"},)"
              R"("CEB":{"OFD":"CEB,PDF,HTML,OFD","PDF":"CEB,PDF","HTML":"CEB,PDF,HTML"},)"
              R"("HTML":{"OFD":"HTML,OFD"}})");
}

TEST_F(SupportedConversionsTest, RoutesTheChainCannotRunAreLeftOut) {
    ConvertRoutes routes;
    // The two hops meet only at the OFD document, which a route may not pass through. Each hop is
    // listed by itself, but CEB gets no PDF entry.
    zrtest::AddRegistry(routes, {{ZRDocType_CEB, ZRDocType_OFD, Method(5)}, {ZRDocType_OFD, ZRDocType_PDF, Method(6)}});
    ZRSharedPtr<ZRJson> r = routes.GetSupportedConversions(names);
    EXPECT_EQ(std::string(r->ToString().c_str()), R"({"OFD":{"PDF":"OFD,PDF"},"CEB":{"OFD":"CEB,OFD"}})");
}

TEST_F(SupportedConversionsTest, HubRegistryReachesEveryPairThroughAHub) {
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, zrtest::HubBothWaysRegistry());
    ZRSharedPtr<ZRJson> r = routes.GetSupportedConversions(names);
    ASSERT_EQ(r->MemberCount(), 17);
    EXPECT_STREQ(r->GetObject("CEB")->GetString("HTML"), "CEB,OFD,HTML");
    EXPECT_STREQ(r->GetObject("CEB")->GetString("PDF"), "CEB,PDF");
    EXPECT_STREQ(r->GetObject("OFD")->GetString("PDF"), "OFD,PDF");
    // All 17 types but CEB itself; a type is not listed as its own target.
    EXPECT_EQ(r->GetObject("CEB")->MemberCount(), 16);
    // A second call answers from the cache with the same text.
    EXPECT_EQ(std::string(routes.GetSupportedConversions(names)->ToString().c_str()),
              std::string(r->ToString().c_str()));
}

TEST_F(SupportedConversionsTest, NoRouteToATypeInADenseRegistry) {
    // 19 types convert into each other every way; nothing converts to JSON. The
    // search gives up on JSON at once instead of walking every simple route.
    ConvertRoutes routes;
    zrtest::AddRegistry(routes, zrtest::DenseRegistry(19));
    ZRSharedPtr<ZRJson> r = routes.GetSupportedConversions(names);
    // The 19 types and JSON, which has conversions leading out but none leading in.
    ASSERT_EQ(r->MemberCount(), 20);
    for (int k = 0; k < r->MemberCount(); ++k) {
        SCOPED_TRACE(r->MemberName(k));
        EXPECT_EQ(r->MemberValue(k)->Member("JSON"), nullptr);
    }
    // The 19 types less ANY itself, with JSON out of reach. JSON, as a source, reaches all 19.
    EXPECT_EQ(r->GetObject("ANY")->MemberCount(), 18);
    EXPECT_EQ(r->GetObject("JSON")->MemberCount(), 19);
    EXPECT_STREQ(r->GetObject("JSON")->GetString("OFD"), "JSON,ANY,OFD");
    EXPECT_STREQ(r->GetObject("OFD")->GetString("PDF"), "OFD,PDF");
}

TEST_F(SupportedConversionsTest, ConcurrentQueriesAgreeWithOneThread) {
    ConvertRoutes single;
    zrtest::AddRegistry(single, zrtest::HubBothWaysRegistry());
    const std::string expected = single.GetSupportedConversions(names)->ToString().c_str();

    // A second object with an empty cache, so the threads compete to fill it instead of only
    // reading finished answers.
    ConvertRoutes shared;
    zrtest::AddRegistry(shared, zrtest::HubBothWaysRegistry());
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock.
    std::vector<std::string> got(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] {
            ConvertPath p;
            // These answers are not checked. They put single queries into the cache while other
            // threads ask for the whole table, and i % 3 gives each source medium to two of the
            // six threads, so the same queries collide.
            for (int t = ZRDocType_CEB; t <= ZRDocType_EDC; ++t)
                shared.GetConvertRoutes(p, static_cast<ZRDocType>(t), static_cast<ConvertMedia>(i % 3), ZRDocType_PDF,
                                        F);
            got[i] = shared.GetSupportedConversions(names)->ToString().c_str();
        });
    // All threads must be joined before the results are read, and before the locals they hold by
    // reference go away.
    for (std::thread& t : threads) t.join();
    for (const std::string& g : got) EXPECT_EQ(g, expected);
}

}  // namespace
