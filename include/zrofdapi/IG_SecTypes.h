// Security enumerations of protected documents. Their values belong to the
// plugins: the library passes them through unchanged.
#pragma once

#include <cstdint>

// Kind of protection a document carries.
enum IG_SecType : int32_t {
    IG_SecType_None = 0,
};

// Algorithm of a protection.
enum IG_SecAlg : int32_t {
    IG_SecAlg_None = 0,
};

// How a protected document is decrypted.
enum IG_SecMode : int32_t {
    IG_SecMode_None = 0,
};
