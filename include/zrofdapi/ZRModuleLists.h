// Helpers for the two lists each plugin-side module interface keeps in its
// `_Dev` header:
//
// - the method list, `ZR_<MODULE>_METHODS(X, T)`: one row `X(T, id, index, "NAME")`
//   per method index: the enumerator of the interface's `enum Method`, the index
//   of its support flag, and its name in the method-name table ("" for none);
// - the operation list, `ZR_<MODULE>_OPERATIONS(X)`: one row
//   `X(slot, result, name, (parameters), (arguments))` per virtual operation, in
//   slot order from slot 2 (after the two slots of IZRApi_DevInterface).
//
// The enum, the name table, the default bodies of the operations and the test
// probes are all expanded from these lists.
#pragma once

#include <cstddef>

#include "zrofdapi/IZRApiContext.h"
#include "zrofdapi/ZRTypes.h"

// `X` for a method list: one enumerator.
#define ZR_METHOD_ENUMERATOR(T, id, index, name) id = index,

// `X` for a method list: its index.
#define ZR_METHOD_INDEX(T, id, index, name) index,

// `X` for an operation list: a virtual operation whose default body records
// 0x2000004 "%s isn't implemented" with the operation's name and returns the
// empty result of its type.
#define ZR_DEFAULT_OPERATION(slot, R, op, params, args) \
    virtual R op params { return ZRNotImplemented<R>(#op) args; }

// `X` for an operation list: the slot number of the row.
#define ZR_OPERATION_SLOT(slot, R, op, params, args) slot,

// Calls that take the calling context first: records the refusal there.
template <class R>
struct ZRNotImplemented {
    explicit constexpr ZRNotImplemented(const char* operation) : name(operation) {}
    template <class... Rest>
    R operator()(IZRApiContext* ctx, Rest&&...) const {
        if (ctx) ctx->SetErrorFmt(ZR_E_NOT_IMPLEMENTED, "%s isn't implemented", name);
        return R();
    }
    const char* name;
};

// True when `slots` counts up by one from `first` (2, after the two slots of
// IZRApi_DevInterface): the rows of an operation list are in slot order and none
// is left out.
template <std::size_t N>
constexpr bool ZRSlotsInOrder(const int (&slots)[N], int first = 2) {
    for (std::size_t i = 0; i < N; ++i)
        if (slots[i] != static_cast<int>(i) + first) return false;
    return true;
}
