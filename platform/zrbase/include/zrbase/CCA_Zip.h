// Read-only zip archives over a base-library stream: entry list, lookup and extraction.
#pragma once

#include <cstdint>

#include "zrbase/CCA_Object.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

// Archives with more entries, or with a longer entry name (bytes), are refused.
constexpr int CA_ZIP_MAX_ENTRIES = 65536;
constexpr int CA_ZIP_MAX_NAME_LENGTH = 4096;
// Archives whose last 65577 bytes (where the end-of-directory record is looked for)
// hold more end records that could end the archive (of one disk, naming a directory
// before them that starts with a directory entry) are refused: the reader checks the
// whole directory of every one it can read, so many of them make opening very slow.
// End records of zip files stored in the archive are not counted.
constexpr int CA_ZIP_MAX_END_RECORDS = 4;
// Default cap on the size of one extracted entry.
constexpr int64_t CA_ZIP_DEFAULT_ENTRY_CAP = int64_t(512) << 20;

// The parser reads its stream (which it does not own) while it lives; every
// operation leaves the stream's position as it found it. One thread at a time.
class ZRBASE_API ICA_ZipParser : public CCA_Object {
public:
    ~ICA_ZipParser() override = default;
    virtual int GetEntryCount() = 0;
    // The entry's name (UTF-8; names not flagged UTF-8 are read as CP437); empty outside the range.
    virtual CCA_String GetEntryName(int index) = 0;
    // Index of the first entry with this exact name (ASCII case ignored on request), -1 when none.
    virtual int FindEntry(const char* name, bool ignoreCase = false) = 0;
    // Uncompressed size as the archive declares it, -1 outside the range.
    virtual int64_t GetEntrySize(int index) = 0;
    // The whole uncompressed entry in a memory reader the caller owns; null outside the
    // range, for an entry above `maxSize` bytes, and when the data cannot be read or
    // fails its checksum.
    virtual ICA_StreamReader* OpenEntry(int index, int64_t maxSize = CA_ZIP_DEFAULT_ENTRY_CAP) = 0;
};

class ZRBASE_API CCA_ZipFactory {
public:
    // A parser over the archive in `stream`, null when no archive can be read from it
    // (the stream must outlive the parser). Delete the parser to release it.
    static ICA_ZipParser* CreateZipParser(ICA_StreamReader* stream);
};
