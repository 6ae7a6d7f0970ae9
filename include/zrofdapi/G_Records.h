// Value records that model operations return by value.
#pragma once

#include <cstdint>

class G_Font {};

class G_MetaDatas {};

// View preferences of a document as its plugin reports them; the meaning of the
// values and flags is the plugin's.
class G_Preferences {
public:
    int32_t Value1 = 0;
    int32_t Value2 = 1;
    int32_t Value3 = 0;
    int32_t Value4 = 0;
    int32_t Value5 = 0;
    bool Flag1 = true;
    bool Flag2 = true;
    bool Flag3 = true;
    bool Flag4 = true;
};
