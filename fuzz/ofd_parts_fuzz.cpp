// Mutated XML parts packed into a valid zip archive (right CRCs), then read as an
// OFD package: raw mutation of an archive mostly breaks its checksums and never
// reaches the XML reader.
//
// Input: records separated by NUL bytes; a record is an entry name, "\n", and the
// entry's bytes.
#include <cstring>
#include <dirent.h>
#include <stdexcept>

#include "FuzzTarget.h"
#include "OfdWriter.h"
#include "ZipBuilder.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_Zip.h"

namespace {

int Run(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    zrtest::ZipBuilder zip(zrtest::ZipBuilder::Method::Stored);
    for (size_t at = 0; at <= input.size();) {
        size_t end = input.find('\0', at);
        if (end == std::string::npos) end = input.size();
        const std::string record = input.substr(at, end - at);
        const size_t newline = record.find('\n');
        if (newline != std::string::npos && newline > 0) zip.add(record.substr(0, newline), record.substr(newline + 1));
        at = end + 1;
    }
    std::string archive;
    try {
        archive = zip.build();
    } catch (const std::runtime_error&) {
        return 0;  // names libzip refuses (duplicates, ...)
    }
    zrfuzz::WalkOfdPackage(reinterpret_cast<const uint8_t*>(archive.data()), archive.size());
    return 0;
}

std::string Record(const std::string& name, const std::string& bytes) { return name + "\n" + bytes; }

std::string Join(const std::vector<std::string>& records) {
    std::string out;
    for (const std::string& r : records) out += (out.empty() ? "" : std::string(1, '\0')) + r;
    return out;
}

// The entries of a real package, as records.
std::string RecordsOfArchive(const std::string& bytes) {
    std::unique_ptr<ICA_StreamReader> stream =
        zrfuzz::MemoryReader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::unique_ptr<ICA_ZipParser> zip(CCA_ZipFactory::CreateZipParser(stream.get()));
    std::vector<std::string> records;
    for (int i = 0; zip && i < zip->GetEntryCount(); ++i) {
        std::unique_ptr<ICA_StreamReader> entry(zip->OpenEntry(i));
        std::string content(entry ? static_cast<size_t>(entry->GetSize()) : 0, '\0');
        if (entry && !content.empty()) entry->ReadBlock(&content[0], static_cast<int>(content.size()));
        records.push_back(Record(zip->GetEntryName(i).str(), content));
    }
    return Join(records);
}

std::vector<std::string> Seeds() {
    std::vector<std::string> seeds;
    for (const zrtest::OfdWriter& w : zrfuzz::OfdSeedWriters()) {
        std::vector<std::string> records;
        for (const auto& entry : w.entries()) records.push_back(Record(entry.first, entry.second));
        seeds.push_back(Join(records));
    }
    // The real packages beside the checkout, unpacked (they are read, never kept).
    const std::string dir = ZR_TESTDATA_DIR "/ofd";
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ofd") != 0) continue;
            std::unique_ptr<ICA_StreamReader> file(
                CreateFileStreamReader(CCA_StringConverter::utf8_to_unicode((dir + "/" + name).c_str()).c_str()));
            std::string bytes(file ? static_cast<size_t>(file->GetSize()) : 0, '\0');
            if (file && !bytes.empty() && file->ReadBlock(&bytes[0], static_cast<int>(bytes.size())))
                seeds.push_back(RecordsOfArchive(bytes));
        }
        closedir(d);
    }
    return seeds;
}

}  // namespace

ZR_FUZZ_TARGET(ofd_parts, Run, Seeds);
