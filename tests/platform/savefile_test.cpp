// Saving a reader's whole content to a file.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "zrbase/CA_File.h"

using zrtest::TempDir;

namespace {

std::unique_ptr<ICA_StreamReader> Reader(const std::string& bytes) {
    return std::unique_ptr<ICA_StreamReader>(
        CreateMemoryStreamReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false));
}

}  // namespace

TEST(SaveFile, WholeContentFromTheStartAndThePositionPutBack) {
    TempDir dir;
    const std::string content(3 << 20 | 5, 'c');  // more than one chunk
    auto r = Reader(content);
    ASSERT_TRUE(r->SetPosition(17));
    dir.write("out.bin", "old");
    EXPECT_TRUE(CA_SaveFile(dir.path("out.bin").c_str(), r.get()));
    EXPECT_EQ(r->GetPosition(), 17);
    EXPECT_EQ(dir.read("out.bin"), content);
}

TEST(SaveFile, EmptyContentMakesAnEmptyFile) {
    TempDir dir;
    auto r = Reader("");
    EXPECT_TRUE(CA_SaveFile(dir.path("empty").c_str(), r.get()));
    EXPECT_TRUE(dir.exists("empty"));
    EXPECT_EQ(dir.read("empty"), "");
}

TEST(SaveFile, RefusedWithoutATouch) {
    TempDir dir;
    auto r = Reader("abc");
    EXPECT_FALSE(CA_SaveFile(dir.path("no/such/folder").c_str(), r.get()));
    EXPECT_FALSE(CA_SaveFile(nullptr, r.get()));
    dir.write("kept", "old");
    EXPECT_FALSE(CA_SaveFile(dir.path("kept").c_str(), nullptr));
    EXPECT_EQ(dir.read("kept"), "old");
}
