// An OFD package from a buffer through the DOM interface: every document, page and
// text, and a copy saved to memory.
#include "FuzzTarget.h"

namespace {

int Run(const uint8_t* data, size_t size) {
    zrfuzz::WalkOfdPackage(data, size);
    return 0;
}

}  // namespace

ZR_FUZZ_TARGET(ofd_package, Run, zrfuzz::OfdSeeds);
