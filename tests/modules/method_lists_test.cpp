// The module method lists of the `_Dev` headers are the one source of the
// method-name table and of the proxies' descriptions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modules/ZRApiDom_Proxy.h"
#include "zrofdapi/IZRApiDom_Dev.h"
#include "zrofdapi/IZRApiX2Y_Dev.h"
#include "zrofdapi/ZRMethodName.h"

namespace {

struct Listed {
    unsigned char interfaceType;
    unsigned char index;
    const char* name;
};

#define ZR_TEST_LISTED(type, id, index, name) {type, index, name},
const Listed kListed[] = {
    ZR_DOM_METHODS(ZR_TEST_LISTED, ZRInterfaceType_DOM)
    ZR_X2Y_METHODS(ZR_TEST_LISTED, ZRInterfaceType_CONVERT)
};
#undef ZR_TEST_LISTED

TEST(MethodLists, EveryListedMethodHasItsNameInTheTable) {
    for (const Listed& m : kListed) EXPECT_STREQ(m.name, GetMethodName(m.interfaceType, m.index)) << int(m.index);
}

TEST(MethodLists, TheTableNamesNothingBesideTheLists) {
    for (unsigned char type : {ZRInterfaceType_DOM, ZRInterfaceType_CONVERT}) {
        std::set<int> named;
        for (const Listed& m : kListed)
            if (m.interfaceType == type && *m.name) named.insert(m.index);
        for (int i = 0; i < 256; ++i) {
            const bool inTable = *GetMethodName(type, static_cast<unsigned char>(i)) != '\0';
            EXPECT_EQ(named.count(i) == 1, inTable) << "type " << int(type) << " index " << i;
        }
    }
}

TEST(MethodLists, DomDescriptionsCoverTheListAndComeFromIt) {
    std::set<int> listed;
    for (const Listed& m : kListed)
        if (m.interfaceType == ZRInterfaceType_DOM) listed.insert(m.index);
    const ZRProxyMethodSet set = ZRApiDom_Proxy::Methods();
    ASSERT_GT(set.count, 0u);
    std::set<int> described;
    for (size_t i = 0; i < set.count; ++i) {
        const ZRProxyMethod& m = set.methods[i];
        EXPECT_EQ(listed.count(m.methodIndex), 1u) << m.traceName << " has an index outside the list";
        EXPECT_EQ(std::string(m.traceName).rfind("ZRApiDom_Proxy::", 0), 0u) << m.traceName;
        described.insert(m.methodIndex);
    }
    EXPECT_EQ(described, listed);
}

TEST(MethodLists, EnumeratorsAreTheListedIndices) {
    EXPECT_EQ(IZRApiDom_Dev::kGetMetadata, 13);
    EXPECT_EQ(IZRApiDom_Dev::kSplitDocument, 31);
    EXPECT_EQ(IZRApiDom_Dev::kAddEditionByMode, 41);
    EXPECT_EQ(IZRApiX2Y_Dev::FileToFile, 1);
    EXPECT_EQ(IZRApiX2Y_Dev::DocToDoc, 9);
}

}  // namespace
