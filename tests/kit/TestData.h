// The shared folder of real files written by others. Tests that read it skip
// when it is not beside the checkout, except under CI (CI=true), where a missing
// folder fails them: a broken layout must not pass unseen.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace zrtest {
inline bool HaveTestData() {
    struct stat st;
    return ::stat(ZR_TESTDATA_DIR "/ofd", &st) == 0 && S_ISDIR(st.st_mode);
}
inline bool RunningInCI() {
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}
}  // namespace zrtest

#define ZR_REQUIRE_TESTDATA()                                                                   \
    do {                                                                                        \
        if (!::zrtest::HaveTestData()) {                                                        \
            if (::zrtest::RunningInCI()) FAIL() << "CI=true and no test data at " ZR_TESTDATA_DIR; \
            GTEST_SKIP() << "no test data at " ZR_TESTDATA_DIR;                                 \
        }                                                                                       \
    } while (0)
