// Exceptions stop at the library's edges. Calls into plugins and components (their
// entry points, interface methods and model hooks) run through these helpers: what
// one throws becomes a failure code with a message, is logged, and the call answers
// its empty result.
#pragma once

#include <utility>

#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRTypes.h"

namespace zr {

struct Failure {
    ZRErrorCode code = ZR_OK;
    CCA_String message;
};

// The exception being handled (call it inside a catch block only): std::bad_alloc
// gives ZR_E_OUT_OF_MEMORY with "<where>: out of memory", anything else
// ZR_E_EXCEPTION with "<where>: the call ended with an exception" and, for a
// standard exception, its text in parentheses.
Failure CurrentFailure(const char* where) noexcept;

// Logs the failure at error level and keeps it as the calling thread's latest.
void NoteFailure(const Failure& failure) noexcept;

// Runs `fn`; when it throws, the failure is noted and `fallback` answered.
template <class R, class Fn>
R Guard(const char* where, R fallback, Fn&& fn) noexcept {
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        NoteFailure(CurrentFailure(where));
    }
    return fallback;
}

// Runs an entry point that answers a result code; what it throws gives the
// failure's code instead.
template <class Fn>
ZRErrorCode GuardCode(const char* where, Fn&& fn) noexcept {
    try {
        return std::forward<Fn>(fn)();
    } catch (...) {
        const Failure failure = CurrentFailure(where);
        NoteFailure(failure);
        return failure.code;
    }
}

// Runs `fn` for its effect; false when it threw.
template <class Fn>
bool GuardVoid(const char* where, Fn&& fn) noexcept {
    return Guard(where, false, [&] {
        std::forward<Fn>(fn)();
        return true;
    });
}

// The failures noted on this thread from its construction on: an outer call (a
// proxy method) asks whether a call it made swallowed one.
class FailureWatch {
public:
    FailureWatch() noexcept;
    FailureWatch(const FailureWatch&) = delete;
    FailureWatch& operator=(const FailureWatch&) = delete;
    // The latest failure noted since, once.
    bool Take(Failure* out) noexcept;
};

}  // namespace zr
