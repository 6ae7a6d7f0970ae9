// Root of the base library's objects: allocated with the base allocator.
#pragma once

#include <cstddef>

#include "zrbase/CA_Memory.h"
#include "zrbase/ZRBaseExport.h"

class ZRBASE_API CCA_Object {
public:
    virtual ~CCA_Object() = default;
};
