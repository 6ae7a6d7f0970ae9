// Input and output streams of the base library (file and memory variants).
// Positions are 64-bit; negative positions are refused. Block sizes are bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zrbase/CCA_Object.h"
#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

// What tells whether a file's content has changed: its size and the time of its
// last modification (nanoseconds since 1970).
struct CCA_FileStamp {
    int64_t size = -1;
    int64_t modifiedNs = 0;
    bool operator==(const CCA_FileStamp& o) const { return size == o.size && modifiedNs == o.modifiedNs; }
    bool operator!=(const CCA_FileStamp& o) const { return !(*this == o); }
};

class ZRBASE_API ICA_StreamReader : public CCA_Object {
public:
    ~ICA_StreamReader() override = default;
    virtual int64_t GetSize() = 0;
    virtual int64_t GetPosition() = 0;
    // False (position unchanged) for a negative position or one beyond the size.
    virtual bool SetPosition(int64_t pos) = 0;
    // Reads exactly `size` bytes at the position and moves on; false (position
    // unchanged) when fewer are left or size is negative.
    virtual bool ReadBlock(void* buffer, int size) = 0;
    // The whole content in memory when the stream has it there, else null.
    virtual const uint8_t* GetBuffer() { return nullptr; }
    // An independent reader on the same content, at the same position; null on failure.
    virtual ICA_StreamReader* Clone() = 0;
    // The file path of a file stream, empty otherwise.
    virtual CCA_WString GetFilePath() { return CCA_WString(); }
    // File streams: the stamp of the open file as it is now (also when the path
    // names another file by now); false for other streams.
    virtual bool GetFileStamp(CCA_FileStamp& stamp) { (void)stamp; return false; }
};

class ZRBASE_API ICA_StreamWriter : public CCA_Object {
public:
    ~ICA_StreamWriter() override = default;
    virtual int64_t GetSize() = 0;
    virtual int64_t GetPosition() = 0;
    // False (position unchanged) for a negative position or one beyond the size.
    virtual bool SetPosition(int64_t pos) = 0;
    // Writes all `size` bytes at the position; false when not all were written.
    virtual bool WriteBlock(const void* data, int size) = 0;
    // Writes what it can; answers the number of bytes written.
    virtual int Write(const void* data, int size) { return WriteBlock(data, size) ? size : 0; }
    virtual bool Flush() = 0;
    // Memory writers: the bytes written so far (owned by the writer), else null.
    virtual const uint8_t* GetBuffer() { return nullptr; }
    virtual ICA_StreamWriter* Clone() { return nullptr; }
    // Memory writers: hands the buffer to the caller (free it with CA_FreeMemory)
    // and leaves the writer empty; null for other writers.
    virtual uint8_t* Detach() { return nullptr; }
    virtual CCA_WString GetFilePath() { return CCA_WString(); }
};

// Puts a reader back where it was when the keeper was made.
class CCA_StreamPositionKeeper {
public:
    explicit CCA_StreamPositionKeeper(ICA_StreamReader* stream) : m_stream(stream), m_pos(stream->GetPosition()) {}
    ~CCA_StreamPositionKeeper() { m_stream->SetPosition(m_pos); }
    CCA_StreamPositionKeeper(const CCA_StreamPositionKeeper&) = delete;
    CCA_StreamPositionKeeper& operator=(const CCA_StreamPositionKeeper&) = delete;

private:
    ICA_StreamReader* m_stream;
    int64_t m_pos;
};

// Null when the file cannot be opened. Deleting the stream closes the file.
ZRBASE_API ICA_StreamReader* CreateFileStreamReader(const wchar_t* path);
// Creates or truncates the file; null on failure. Deleting flushes and closes it.
ZRBASE_API ICA_StreamWriter* CreateFileStreamWriter(const wchar_t* path);
// A reader over bytes in memory. With `owns`, the bytes belong to the reader from
// the call on (also when null is returned) and are freed with CA_FreeMemory once
// the reader and all its clones are gone. Null buffer with size 0 is an empty reader.
ZRBASE_API ICA_StreamReader* CreateMemoryStreamReader(const uint8_t* buffer, size_t size, bool owns);
// A growable writer in memory; `initialCapacity` -1 lets it choose.
ZRBASE_API ICA_StreamWriter* CreateMemoryStreamWriter(int64_t initialCapacity = -1);
