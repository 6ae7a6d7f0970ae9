// Byte strings that hold keys, IVs or texts carrying them: their memory is wiped
// (OPENSSL_cleanse) before it goes back to the allocator.
#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "zrbase/CCA_String.h"

template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n) {
        OPENSSL_cleanse(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const WipingAllocator<U>&) const { return false; }
};

using SecretBytes = std::vector<uint8_t, WipingAllocator<uint8_t>>;

// Wipes a text and empties it.
inline void Wipe(std::string& s) {
    if (!s.empty()) OPENSSL_cleanse(&s[0], s.size());
    s.clear();
}

// The base library's strings hand out their text read-only; the object itself is ours.
inline void Wipe(CCA_String& s) { Wipe(const_cast<std::string&>(s.str())); }

// Wipes the text when the scope ends.
class WipeOnExit {
public:
    explicit WipeOnExit(std::string& s) : m_s(s) {}
    explicit WipeOnExit(CCA_String& s) : m_s(const_cast<std::string&>(s.str())) {}
    ~WipeOnExit() { Wipe(m_s); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& m_s;
};
