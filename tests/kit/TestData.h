// The shared folder of real files written by others. Tests that read it skip
// when it is not beside the checkout.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zrtest {
inline bool HaveTestData() {
    struct stat st;
    return ::stat(ZR_TESTDATA_DIR "/ofd", &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace zrtest

#define ZR_REQUIRE_TESTDATA()                                                              \
    do {                                                                                   \
        if (!::zrtest::HaveTestData()) GTEST_SKIP() << "no test data at " ZR_TESTDATA_DIR; \
    } while (0)
