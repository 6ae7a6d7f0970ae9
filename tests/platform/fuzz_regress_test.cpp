// The fuzz targets' entries in the ordinary build: every kept input of a fault the
// fuzzers found (tests/data/regress/<target>/) and every seed runs through the same
// entry as in the fuzzer. A fault that comes back stops the test with a sanitizer report.
#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FuzzTarget.h"

namespace {

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void RunInput(const zrfuzz::Target& target, const std::string& bytes) {
    target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FuzzRegress, KeptInputsRunThroughTheirTargets) {
    int inputs = 0;
    for (const std::string& name : Entries(ZR_REGRESS_DIR)) {
        const zrfuzz::Target* target = zrfuzz::FindTarget(name);
        ASSERT_NE(target, nullptr) << "no fuzz target " << name << " for " ZR_REGRESS_DIR "/" << name;
        for (const std::string& file : Entries(ZR_REGRESS_DIR "/" + name)) {
            SCOPED_TRACE(name + "/" + file);
            RunInput(*target, Read(ZR_REGRESS_DIR "/" + name + "/" + file));
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

TEST(FuzzRegress, EveryTargetRunsItsSeeds) {
    ASSERT_FALSE(zrfuzz::Targets().empty());
    for (const zrfuzz::Target& target : zrfuzz::Targets()) {
        SCOPED_TRACE(target.name);
        const std::vector<std::string> seeds = target.seeds();
        EXPECT_FALSE(seeds.empty());
        for (const std::string& seed : seeds) RunInput(target, seed);
        RunInput(target, "");
    }
}

}  // namespace
