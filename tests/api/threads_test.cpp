// Root objects and the configuration store used from several threads at once:
// one Init wins, roots come and go on their own threads, the store stays whole.
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ApiTestSupport.h"
#include "api/ZRApiConfig_Impl.h"

using namespace zrtest;

namespace {

// Starts `count` threads running `body(index)` together and joins them.
template <class Body>
void RunTogether(int count, Body body) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < count) std::this_thread::yield();
            body(t);
        });
    }
    for (std::thread& th : threads) th.join();
}

ZRSharedPtr<ZRJson> InitParam(const ApiFolder& folder) {
    ZRSharedPtr<ZRJson> param = ZRJsonFactory::CreateObject();
    param->SetString("APIDirPath", folder.path().c_str());
    return param;
}

TEST(Threads, OneOfTwoConcurrentInitsInitialises) {
    ApiFolder folder;
    folder.AddCores();
    RecordingLogger log(false);
    for (int round = 0; round < 20; ++round) {
        IZRApi* api = ZRApi_Create(&log);
        ASSERT_NE(api, nullptr);
        log.Clear();
        uint32_t codes[2] = {};
        RunTogether(2, [&](int t) {
            ZRSharedPtr<ZRJson> result = api->Init(InitParam(folder));
            codes[t] = result ? result->GetUInt("ErrorCode", 1) : 1;
        });
        EXPECT_EQ(std::multiset<uint32_t>(codes, codes + 2), (std::multiset<uint32_t>{0u, ZR_W_ALREADY_INIT}));
        EXPECT_EQ(log.Count(Level::Warning, "API already init"), 1);
        EXPECT_EQ(log.Count(Level::Info, "ofdcore: init"), 1);
        EXPECT_NE(api->GetDom(), nullptr);
        ZRApi_Destroy(api);
    }
}

TEST(Threads, RootsMadeAndDestroyedOnSeveralThreads) {
    ApiFolder folder;
    folder.AddCores();
    // Held loaded throughout, so that the roots share one copy of each component's
    // globals (and the thread checker sees no unload and reload of their memory).
    HeldComponent ofd(folder.path("ofdcore.so"), "ZROFDCoreCounters");
    HeldComponent pdf(folder.path("pdfcore.so"), "ZRPDFCoreCounters");
    ASSERT_TRUE(ofd.ok() && pdf.ok());
    const int inits = ofd.inits();
    RecordingLogger log(false);
    const int kThreads = 4, kRounds = 15;
    std::atomic<int> failures{0};
    RunTogether(kThreads, [&](int) {
        for (int round = 0; round < kRounds; ++round) {
            IZRApi* api = ZRApi_Create(&log);
            ZRSharedPtr<ZRJson> result = api ? api->Init(InitParam(folder)) : ZRSharedPtr<ZRJson>();
            if (!result || result->GetUInt("ErrorCode", 1) != 0) ++failures;
            ZRApi_Destroy(api);
        }
    });
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(ofd.inits() - inits, kThreads * kRounds);
    EXPECT_EQ(ofd.uninits(), pdf.uninits());
    // Every init and every uninit of both components wrote its line.
    for (const char* name : {"ofdcore", "pdfcore"}) {
        EXPECT_EQ(log.Count(Level::Info, std::string(name) + ": init"), kThreads * kRounds) << name;
        EXPECT_EQ(log.Count(Level::Info, std::string(name) + ": uninit"), kThreads * kRounds) << name;
    }
}

TEST(Threads, ConfigurationStoreUnderFourThreads) {
    ZRApiConfig_Impl config;
    const int kThreads = 4, kRounds = 3000;
    std::atomic<int> wrong{0};
    RunTogether(kThreads, [&](int t) {
        const std::string own = "T" + std::to_string(t) + "/n";
        for (int k = 0; k < kRounds; ++k) {
            // Shared paths, rewritten with other types and other branches.
            config.SetInt("Shared/A/i", k);
            config.SetString("Shared/A/s", (k % 2) ? "odd value that is long enough to be allocated" : "even");
            if (k % 50 == 0) config.SetString("Shared/B", "flat");
            if (k % 50 == 25) config.SetInt("Shared/B/c", k);
            const std::string s = config.GetString("Shared/A/s").c_str();
            if (s != "even" && s != "odd value that is long enough to be allocated") ++wrong;
            if (config.GetInt("Shared/A/i") >= kRounds) ++wrong;
            config.GetBool("Shared/B/c");
            // A path of this thread alone reads back what it wrote.
            config.SetInt(own.c_str(), k);
            if (config.GetInt(own.c_str()) != k) ++wrong;
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(config.GetInt(("T" + std::to_string(t) + "/n").c_str()), kRounds - 1);
}

}  // namespace
