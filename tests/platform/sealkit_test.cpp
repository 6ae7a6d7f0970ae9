// The seal kit's device creator: held for the process, the last one set wins, and
// each device is made with the user data given with its creator.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sealkit/sealkit.h"
#include "zrbase/CCA_Dib.h"

namespace {

int g_first = 0, g_second = 0;
std::atomic<int> g_mismatches{0};

// Each creator answers its user data and counts a call that came with another's.
ICA_Device* First(int, int, CA_DibFormat, unsigned, void* userData) {
    if (userData != &g_first) ++g_mismatches;
    return reinterpret_cast<ICA_Device*>(userData);
}
ICA_Device* Second(int, int, CA_DibFormat, unsigned, void* userData) {
    if (userData != &g_second) ++g_mismatches;
    return reinterpret_cast<ICA_Device*>(userData);
}

ICA_Device* Device(void* p) { return reinterpret_cast<ICA_Device*>(p); }

TEST(SealKit, MakesDevicesWithTheLastCreatorSet) {
    EXPECT_EQ(sealkit::CreateDevice(8, 8, CA_DibFormat_Rgb, 0), nullptr) << "no creator yet";
    sealkit::SetDeviceCreator(First, &g_first);
    EXPECT_EQ(sealkit::CreateDevice(8, 8, CA_DibFormat_Rgb, 0), Device(&g_first));
    sealkit::SetDeviceCreator(Second, &g_second);
    EXPECT_EQ(sealkit::CreateDevice(8, 8, CA_DibFormat_Rgb, 0), Device(&g_second));
    sealkit::SetDeviceCreator(nullptr, &g_second);
    EXPECT_EQ(sealkit::CreateDevice(8, 8, CA_DibFormat_Rgb, 0), nullptr);
    EXPECT_EQ(g_mismatches.load(), 0);
}

TEST(SealKit, ACreatorAndItsUserDataTravelTogetherAcrossThreads) {
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        for (int i = 0; i < 2000; ++i)
            i % 2 ? sealkit::SetDeviceCreator(First, &g_first) : sealkit::SetDeviceCreator(Second, &g_second);
        stop = true;
    });
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t)
        makers.emplace_back([&] {
            while (!stop) sealkit::CreateDevice(4, 4, CA_DibFormat_Argb, 0);
        });
    setter.join();
    for (std::thread& m : makers) m.join();
    EXPECT_EQ(g_mismatches.load(), 0);
    sealkit::SetDeviceCreator(nullptr, nullptr);
}

}  // namespace
