// Recursive mutex object and its scope lock.
#pragma once

#include <mutex>

#include "zrbase/ZRBaseExport.h"

class ZRBASE_API CCA_MutexObject {
public:
    CCA_MutexObject() = default;
    // A copy gets a mutex of its own.
    CCA_MutexObject(const CCA_MutexObject&) {}
    CCA_MutexObject& operator=(const CCA_MutexObject&) { return *this; }
    virtual ~CCA_MutexObject() = default;

    virtual void Lock() const { m_mutex.lock(); }
    virtual void Unlock() const { m_mutex.unlock(); }

private:
    mutable std::recursive_mutex m_mutex;
};

class CCA_MutexLock {
public:
    explicit CCA_MutexLock(const CCA_MutexObject* m) : m_obj(m) {
        if (m_obj) m_obj->Lock();
    }
    ~CCA_MutexLock() {
        if (m_obj) m_obj->Unlock();
    }
    CCA_MutexLock(const CCA_MutexLock&) = delete;
    CCA_MutexLock& operator=(const CCA_MutexLock&) = delete;

private:
    const CCA_MutexObject* m_obj;
};
