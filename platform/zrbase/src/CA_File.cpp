#include "zrbase/CA_File.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "zrbase/CA_ReplacingFile.h"

namespace {

constexpr int64_t kChunk = 1 << 20;

// Copies the reader's content from its start to `writer`; the reader's position is put back.
bool CopyContent(ICA_StreamReader* reader, ICA_StreamWriter* writer) {
    CCA_StreamPositionKeeper keep(reader);
    const int64_t size = reader->GetSize();
    if (size < 0 || !reader->SetPosition(0)) return false;
    std::vector<uint8_t> chunk(static_cast<size_t>(std::min(size, kChunk)));
    for (int64_t done = 0; done < size; done += kChunk) {
        const int n = static_cast<int>(std::min(kChunk, size - done));
        if (!reader->ReadBlock(chunk.data(), n) || !writer->WriteBlock(chunk.data(), n)) return false;
    }
    return true;
}

}  // namespace

bool CA_SaveFile(const char* localPath, ICA_StreamReader* reader) {
    if (!localPath || !reader) return false;
    ReplacingFile target;
    if (!target.Create(CCA_StringConverter::local_to_unicode(localPath).c_str())) return false;
    // A target written in place is emptied when it is opened: its new content is
    // read whole first, so that a reader that fails leaves the target as it was.
    std::unique_ptr<ICA_StreamWriter> held;
    std::unique_ptr<ICA_StreamReader> heldReader;
    if (target.InPlace()) {
        held.reset(CreateMemoryStreamWriter(-1));
        if (!held || !CopyContent(reader, held.get())) return false;
        heldReader.reset(CreateMemoryStreamReader(held->GetBuffer(), static_cast<size_t>(held->GetSize()), false));
        if (!heldReader) return false;
    }
    std::unique_ptr<ICA_StreamWriter> writer(CreateFileStreamWriter(target.Path()));
    if (!writer) return false;
    bool ok = CopyContent(heldReader ? heldReader.get() : reader, writer.get());
    ok = writer->Flush() && ok;
    writer.reset();
    return ok && target.Commit();
}
