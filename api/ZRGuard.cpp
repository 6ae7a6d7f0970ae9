#include "api/ZRGuard.h"

#include <exception>
#include <new>

#include "api/ZRFormat.h"
#include "api/ZRLog.h"

namespace zr {

namespace {

const size_t kFailureTextSize = 1024;

struct LatestFailure {
    bool noted = false;
    Failure failure;
};
thread_local LatestFailure t_latest;

}  // namespace

Failure CurrentFailure(const char* where) noexcept {
    Failure f;
    if (!where) where = "";
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            f.code = ZR_E_OUT_OF_MEMORY;
            f.message = Format(kFailureTextSize, "%s: out of memory", where);
        } catch (const std::exception& e) {
            f.code = ZR_E_EXCEPTION;
            f.message = Format(kFailureTextSize, "%s: the call ended with an exception (%s)", where, e.what());
        } catch (...) {
            f.code = ZR_E_EXCEPTION;
            f.message = Format(kFailureTextSize, "%s: the call ended with an exception", where);
        }
    } catch (...) {
        // No room for the text: the code alone says what happened.
        if (f.code == ZR_OK) f.code = ZR_E_OUT_OF_MEMORY;
    }
    return f;
}

void NoteFailure(const Failure& failure) noexcept {
    ZRLOG_ERROR("%s", failure.message.c_str());
    try {
        t_latest.failure = failure;
        t_latest.noted = true;
    } catch (...) {
        t_latest.failure.code = failure.code;
        t_latest.noted = true;
    }
}

FailureWatch::FailureWatch() noexcept { t_latest.noted = false; }

bool FailureWatch::Take(Failure* out) noexcept {
    if (!t_latest.noted) return false;
    t_latest.noted = false;
    if (out) {
        try {
            *out = t_latest.failure;
        } catch (...) {
            out->code = t_latest.failure.code;
        }
    }
    return true;
}

}  // namespace zr
