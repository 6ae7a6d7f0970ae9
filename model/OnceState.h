// Once-only states of the model (-1 until a first attempt, then its result).
// The states are read without their lock first and again under it, so every
// access is atomic; a store publishes whatever was set up before it.
#pragma once

#include <cstdint>

#include "api/ZRGuard.h"
#include "zrbase/CCA_Mutex.h"

namespace zr {

constexpr int32_t kStateUnset = -1;

// A 32-bit value that is read without a lock while another thread may set it.
inline int32_t AtomicLoad(const int32_t& value) { return __atomic_load_n(&value, __ATOMIC_ACQUIRE); }
inline void AtomicStore(int32_t& target, int32_t value) { __atomic_store_n(&target, value, __ATOMIC_RELEASE); }

// Runs `attempt` once: while `state` is unset, under `lock`, it becomes 0 when
// the attempt answers true and `failure` when it answers false or throws (`where`
// names it in the log). Answers the state.
template <class Attempt>
int32_t RunOnce(int32_t& state, const CCA_MutexObject& lock, int32_t failure, Attempt attempt,
                const char* where = "model hook") {
    const int32_t seen = AtomicLoad(state);
    if (seen != kStateUnset) return seen;
    CCA_MutexLock guard(&lock);
    if (AtomicLoad(state) == kStateUnset) AtomicStore(state, Guard(where, false, attempt) ? 0 : failure);
    return AtomicLoad(state);
}

}  // namespace zr
