// The zip parser over a memory stream: the entry list, lookups and every entry read.
#include <cstring>

#include "FuzzTarget.h"
#include "OfdWriter.h"
#include "ZipBuilder.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_Zip.h"

namespace {

// Entries above this are refused by the parser, as a caller with a cap would ask.
constexpr int64_t kEntryCap = int64_t(4) << 20;

int Run(const uint8_t* data, size_t size) {
    std::unique_ptr<ICA_StreamReader> stream = zrfuzz::MemoryReader(data, size);
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
    if (!zip) return 0;
    const int count = zip->GetEntryCount();
    ZR_FUZZ_CHECK(count >= 0 && count <= CA_ZIP_MAX_ENTRIES);
    for (int i = 0; i < count; ++i) {
        const CCA_String name = zip->GetEntryName(i);
        const int found = zip->FindEntry(name.c_str());
        ZR_FUZZ_CHECK(found >= 0 && found <= i);
        ZR_FUZZ_CHECK(zip->FindEntry(name.c_str(), true) >= 0);
        const int64_t declared = zip->GetEntrySize(i);
        std::unique_ptr<ICA_StreamReader> entry(zip->OpenEntry(i, kEntryCap));
        if (!entry) continue;
        ZR_FUZZ_CHECK(entry->GetSize() == declared);
        std::vector<char> bytes(static_cast<size_t>(entry->GetSize()));
        ZR_FUZZ_CHECK(entry->ReadBlock(bytes.data(), static_cast<int>(bytes.size())));
    }
    ZR_FUZZ_CHECK(zip->GetEntryName(count).IsEmpty());
    ZR_FUZZ_CHECK(zip->OpenEntry(-1) == nullptr);
    ZR_FUZZ_CHECK(stream->GetPosition() == 0);
    return 0;
}

std::vector<std::string> Seeds() {
    using zrtest::ZipBuilder;
    std::vector<std::string> seeds = zrfuzz::OfdSeeds();
    seeds.push_back(ZipBuilder().build());  // the end record alone
    seeds.push_back(ZipBuilder(ZipBuilder::Method::Deflated)
                        .add("a.txt", std::string(300, 'a'))
                        .add("dir/", "")
                        .add("dir/\xE4\xB8\xAD.xml", "<x/>")
                        .add("b.bin", std::string("\0\1\2\3", 4), ZipBuilder::Method::Stored)
                        .build());
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(zip, Run, Seeds);
