// A constant working-set reading, far below every cache threshold, and a trim that
// does nothing, installed for the life of the object (the page cache then never
// clears by memory).
#pragma once

#include <cstdint>

#include "zrutility/ZRProcessMemory.h"

namespace zrtest {

class SteadyMemory {
public:
    SteadyMemory() { ZRSetProcessMemoryHooks(&Read, &Trim); }
    ~SteadyMemory() { ZRSetProcessMemoryHooks(nullptr, nullptr); }
    SteadyMemory(const SteadyMemory&) = delete;
    SteadyMemory& operator=(const SteadyMemory&) = delete;

private:
    static bool Read(uint64_t* bytes) {
        *bytes = 100u << 20;
        return true;
    }
    static void Trim() {}
};

}  // namespace zrtest
