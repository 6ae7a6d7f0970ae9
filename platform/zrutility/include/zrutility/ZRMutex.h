// Mutex of the utility library and its scope locker.
#pragma once

#include <mutex>

#include "zrutility/ZRUtilityExport.h"

// Lets a thread lock a mutex it already holds again, with one Unlock due for each successful lock,
// and ties a lock to a scope.
class ZRMutex {
public:
    ZRMutex() = default;
    ZRMutex(const ZRMutex&) = delete;
    ZRMutex& operator=(const ZRMutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

class ZRMutexLocker {
public:
    explicit ZRMutexLocker(ZRMutex* m) : m_mutex(m) {
        // A null mutex makes the locker do nothing, here and in the destructor.
        if (m_mutex) m_mutex->Lock();
    }
    explicit ZRMutexLocker(ZRMutex& m) : ZRMutexLocker(&m) {}
    ~ZRMutexLocker() {
        if (m_mutex) m_mutex->Unlock();
    }
    ZRMutexLocker(const ZRMutexLocker&) = delete;
    ZRMutexLocker& operator=(const ZRMutexLocker&) = delete;

private:
    ZRMutex* m_mutex;
};
