#include "zrbase/CCA_Zip.h"

#include <zip.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// libzip reads the archive through this source; every read is checked against the
// stream's size.
struct StreamSource {
    ICA_StreamReader* stream = nullptr;
    uint64_t size = 0;
    uint64_t offset = 0;
    zip_error_t error;
};

zip_int64_t SourceCallback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* src = static_cast<StreamSource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        src->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        uint64_t left = src->offset <= src->size ? src->size - src->offset : 0;
        uint64_t n = std::min<uint64_t>({len, left, static_cast<uint64_t>(INT_MAX)});
        if (n == 0) return 0;
        if (!src->stream->SetPosition(static_cast<int64_t>(src->offset)) ||
            !src->stream->ReadBlock(data, static_cast<int>(n))) {
            zip_error_set(&src->error, ZIP_ER_READ, 0);
            return -1;
        }
        src->offset += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (len < sizeof(zip_stat_t)) {
            zip_error_set(&src->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = src->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&src->error, data, len);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SEEK: {
        zip_int64_t off = zip_source_seek_compute_offset(src->offset, src->size, data, len, &src->error);
        if (off < 0) return -1;
        src->offset = static_cast<uint64_t>(off);
        return 0;
    }
    case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(src->offset);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&src->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) { return static_cast<uint32_t>(Le16(p)) | (static_cast<uint32_t>(Le16(p + 2)) << 16); }

// The bytes at `pos` of the stream equal `sig`.
bool HasSignature(ICA_StreamReader* stream, const uint8_t* whole, int64_t size, int64_t pos, const char* sig) {
    if (pos < 0 || pos > size - 4) return false;
    uint8_t got[4];
    if (whole) {
        std::memcpy(got, whole + pos, 4);
    } else if (!stream->SetPosition(pos) || !stream->ReadBlock(got, 4)) {
        return false;
    }
    return std::memcmp(got, sig, 4) == 0;
}

// True when the tail of the stream, where the end-of-directory record is looked
// for, holds at most CA_ZIP_MAX_END_RECORDS signatures that can be the archive's
// end record: one of a single disk, whose comment fits in the file and whose
// directory lies before it and starts with a directory entry (or is empty), or
// one behind a zip64 locator. Others (such as the end records of zip files stored
// in the archive) cost the reader next to nothing and are not counted.
bool FewEndRecords(ICA_StreamReader* stream, int64_t size) {
    constexpr int64_t kTail = 65535 + 22 + 20;  // longest comment, end record, zip64 locator
    const int64_t n = std::min(size, kTail);
    const uint8_t* whole = stream->GetBuffer();
    std::vector<uint8_t> copy;
    const uint8_t* tail;
    if (whole) {
        tail = whole + (size - n);
    } else {
        copy.resize(static_cast<size_t>(n));
        if (!stream->SetPosition(size - n) || !stream->ReadBlock(copy.data(), static_cast<int>(n))) return false;
        tail = copy.data();
    }
    static const char kEnd[] = {'P', 'K', 5, 6};
    static const char kDirEntry[] = {'P', 'K', 1, 2};
    static const char kZip64Locator[] = {'P', 'K', 6, 7};
    constexpr int64_t kEndLength = 22;
    int count = 0;
    for (const void* p = tail; (p = memmem(p, static_cast<size_t>(tail + n - static_cast<const uint8_t*>(p)), kEnd, 4));
         p = static_cast<const uint8_t*>(p) + 1) {
        const auto* rec = static_cast<const uint8_t*>(p);
        const int64_t at = (size - n) + (rec - tail);
        if (at + kEndLength > size || at + kEndLength + Le16(rec + 20) > size) continue;
        bool candidate = rec - tail >= 20 && std::memcmp(rec - 20, kZip64Locator, 4) == 0;
        if (!candidate) {
            const uint16_t disk = Le16(rec + 4), dirDisk = Le16(rec + 6);
            const uint16_t onDisk = Le16(rec + 8), total = Le16(rec + 10);
            const uint64_t dirSize = Le32(rec + 12), dirOffset = Le32(rec + 16);
            candidate = disk == 0 && dirDisk == 0 && onDisk == total && dirOffset + dirSize <= static_cast<uint64_t>(at) &&
                        (total == 0 || HasSignature(stream, whole, size, static_cast<int64_t>(dirOffset), kDirEntry));
        }
        if (candidate && ++count > CA_ZIP_MAX_END_RECORDS) return false;
    }
    return true;
}

bool EqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

struct Entry {
    std::string name;
    int64_t size;
};

class ZipParser final : public ICA_ZipParser {
public:
    ZipParser() { zip_error_init(&m_source.error); }
    ~ZipParser() override {
        if (m_zip) {
            CCA_StreamPositionKeeper guard(m_source.stream);
            zip_discard(m_zip);
        }
        zip_error_fini(&m_source.error);
    }

    // Opens the archive and reads its entry list; false when that fails or the
    // archive exceeds the limits.
    bool Open(ICA_StreamReader* stream) {
        int64_t size = stream->GetSize();
        if (size <= 0) return false;
        m_source.stream = stream;
        m_source.size = static_cast<uint64_t>(size);
        CCA_StreamPositionKeeper guard(stream);
        if (!FewEndRecords(stream, size)) return false;
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* src = zip_source_function_create(SourceCallback, &m_source, &err);
        if (!src) {
            zip_error_fini(&err);
            return false;
        }
        m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
        zip_error_fini(&err);
        if (!m_zip) {
            zip_source_free(src);
            return false;
        }
        return ReadEntries();
    }

    int GetEntryCount() override { return static_cast<int>(m_entries.size()); }
    CCA_String GetEntryName(int index) override {
        return Valid(index) ? CCA_String(m_entries[static_cast<size_t>(index)].name) : CCA_String();
    }
    int FindEntry(const char* name, bool ignoreCase) override {
        if (!name) return -1;
        if (!ignoreCase) {
            auto it = m_index.find(name);
            return it == m_index.end() ? -1 : it->second;
        }
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (EqualNoCase(m_entries[i].name, name)) return static_cast<int>(i);
        return -1;
    }
    int64_t GetEntrySize(int index) override {
        return Valid(index) ? m_entries[static_cast<size_t>(index)].size : -1;
    }
    ICA_StreamReader* OpenEntry(int index, int64_t maxSize) override;

private:
    bool Valid(int index) const { return index >= 0 && static_cast<size_t>(index) < m_entries.size(); }
    bool ReadEntries();

    StreamSource m_source;
    zip_t* m_zip = nullptr;
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, int> m_index;
};

bool ZipParser::ReadEntries() {
    zip_int64_t count = zip_get_num_entries(m_zip, 0);
    if (count < 0 || count > CA_ZIP_MAX_ENTRIES) return false;
    m_entries.reserve(static_cast<size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !st.name)
            return false;
        size_t len = std::strlen(st.name);
        if (len > static_cast<size_t>(CA_ZIP_MAX_NAME_LENGTH)) return false;
        int64_t size = -1;
        if ((st.valid & ZIP_STAT_SIZE) && st.size <= static_cast<zip_uint64_t>(INT64_MAX))
            size = static_cast<int64_t>(st.size);
        m_entries.push_back(Entry{std::string(st.name, len), size});
        m_index.emplace(m_entries.back().name, static_cast<int>(i));
    }
    return true;
}

ICA_StreamReader* ZipParser::OpenEntry(int index, int64_t maxSize) {
    if (!Valid(index) || maxSize < 0) return nullptr;
    const int64_t size = m_entries[static_cast<size_t>(index)].size;
    if (size < 0 || size > maxSize || static_cast<uint64_t>(size) > SIZE_MAX) return nullptr;

    CCA_StreamPositionKeeper guard(m_source.stream);
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) return nullptr;

    // The buffer grows with the data actually produced, so a false declared size
    // costs no memory up front.
    constexpr size_t kChunk = 64 * 1024;
    uint8_t* data = nullptr;
    size_t cap = 0, used = 0;
    bool ok = true;
    const size_t want = static_cast<size_t>(size);
    while (ok && used < want) {
        if (used == cap) {
            size_t next = std::min(want, std::max(cap * 2, kChunk));
            void* p = CA_ReallocMemory(data, next);
            if (!p) {
                ok = false;
                break;
            }
            data = static_cast<uint8_t*>(p);
            cap = next;
        }
        zip_int64_t n = zip_fread(file, data + used, cap - used);
        if (n <= 0) ok = false;
        else used += static_cast<size_t>(n);
    }
    // One more read reaches the end of the entry, where the checksum is verified.
    if (ok) {
        uint8_t probe;
        ok = zip_fread(file, &probe, 1) == 0;
    }
    zip_fclose(file);
    if (!ok) {
        CA_FreeMemory(data);
        return nullptr;
    }
    return CreateMemoryStreamReader(data, used, true);
}

}  // namespace

ICA_ZipParser* CCA_ZipFactory::CreateZipParser(ICA_StreamReader* stream) {
    if (!stream) return nullptr;
    std::unique_ptr<ZipParser> parser(new (std::nothrow) ZipParser());
    if (!parser || !parser->Open(stream)) return nullptr;
    return parser.release();
}
