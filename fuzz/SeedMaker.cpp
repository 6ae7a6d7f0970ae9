// zr_fuzz_seeds DIR: writes the seeds of every fuzz target to DIR/<target>/seed-<k>.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "FuzzTarget.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zr_fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    ::mkdir(dir.c_str(), 0755);
    for (const zrfuzz::Target& t : zrfuzz::Targets()) {
        const std::string folder = dir + "/" + t.name;
        ::mkdir(folder.c_str(), 0755);
        int k = 0;
        for (const std::string& seed : t.seeds()) {
            const std::string path = folder + "/seed-" + std::to_string(k++);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
