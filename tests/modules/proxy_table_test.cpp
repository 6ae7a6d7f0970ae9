// The root object's proxy table: every row's accessor answers null before Init,
// and after it the proxy of its class, or null while the module has none.
#include <gtest/gtest.h>

#include <set>
#include <vector>
#include <type_traits>

#include "ProbeHost.h"
#include "RecordingLogger.h"
#include "modules/ZRProxyTable.h"

using namespace zrtest;

#define ZR_TEST_DECLARE(I, get, P) class P;
ZR_PROXY_TABLE(ZR_TEST_DECLARE)
#undef ZR_TEST_DECLARE

namespace {

struct Row {
    const char* accessor;
    const void* proxy;
    bool built;
};

#define ZR_TEST_ROW(I, get, P) {#get, api->get(), !std::is_same<P, ZRNoProxy>::value},

std::vector<Row> Rows(IZRApi* api) { return {ZR_PROXY_TABLE(ZR_TEST_ROW)}; }

TEST(ProxyTable, AccessorsAnswerTheirRowsProxy) {
    RecordingLogger log;
    IZRApi* before = ZRApi_Create(&log);
    ASSERT_NE(before, nullptr);
    for (const Row& r : Rows(before)) EXPECT_EQ(r.proxy, nullptr) << r.accessor << " before Init";
    ZRApi_Destroy(before);

    ProbeHost host(&log);
    std::set<const void*> seen;
    int built = 0;
    for (const Row& r : Rows(host.api)) {
        EXPECT_EQ(r.proxy != nullptr, r.built) << r.accessor;
        if (r.proxy) {
            EXPECT_TRUE(seen.insert(r.proxy).second) << r.accessor << " shares a proxy";
        }
        built += r.built ? 1 : 0;
    }
    EXPECT_GE(built, 2);  // DOM and conversion at least
    EXPECT_EQ(static_cast<const void*>(host.api->GetDom()), static_cast<const void*>(host.dom));
}

}  // namespace
