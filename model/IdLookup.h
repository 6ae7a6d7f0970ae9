// Lookups of annotations and page objects by their ids.
#pragma once

#include <utility>

#include "zrofdapi/IG_Annot.h"
#include "zrofdapi/IG_PageObject.h"

namespace zr {

inline unsigned ObjectID(const IG_Annot& annot) { return annot.ID(); }
inline unsigned ObjectID(const IG_PageObject& object) { return object.PageObjectID(); }

// The first index from 0 to `count` - 1 whose object `at(index)` is not null and
// has the id, with that object; (-1, null) when there is none.
template <class At>
auto FindByID(int count, unsigned id, At at) {
    using Object = decltype(at(0));
    for (int i = 0; i < count; ++i) {
        Object object = at(i);
        if (object && ObjectID(*object) == id) return std::make_pair(i, object);
    }
    return std::make_pair(-1, static_cast<Object>(nullptr));
}

}  // namespace zr
