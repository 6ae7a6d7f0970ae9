#include <mutex>

#include "sealkit/sealkit.h"

namespace sealkit {

namespace {

struct Creator {
    DeviceCreator fn = nullptr;
    void* userData = nullptr;
};

std::mutex g_lock;
Creator g_creator;

}  // namespace

void SetDeviceCreator(DeviceCreator creator, void* userData) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_creator = creator ? Creator{creator, userData} : Creator();
}

ICA_Device* CreateDevice(int width, int height, CA_DibFormat format, unsigned flags) {
    Creator creator;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        creator = g_creator;
    }
    // Called outside the lock: a creator may set another one.
    return creator.fn ? creator.fn(width, height, format, flags, creator.userData) : nullptr;
}

}  // namespace sealkit
