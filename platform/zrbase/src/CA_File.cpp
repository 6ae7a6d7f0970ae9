#include "zrbase/CA_File.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "zrbase/CA_ReplacingFile.h"

namespace {

constexpr int64_t kChunk = 1 << 20;

}  // namespace

bool CA_SaveFile(const char* localPath, ICA_StreamReader* reader) {
    if (!localPath || !reader) return false;
    ReplacingFile target;
    if (!target.Create(CCA_StringConverter::local_to_unicode(localPath).c_str())) return false;
    std::unique_ptr<ICA_StreamWriter> writer(CreateFileStreamWriter(target.Path()));
    if (!writer) return false;
    bool ok;
    {
        CCA_StreamPositionKeeper keep(reader);
        const int64_t size = reader->GetSize();
        ok = size >= 0 && reader->SetPosition(0);
        std::vector<uint8_t> chunk(static_cast<size_t>(std::min(std::max<int64_t>(size, 0), kChunk)));
        for (int64_t done = 0; ok && done < size; done += kChunk) {
            const int n = static_cast<int>(std::min(kChunk, size - done));
            ok = reader->ReadBlock(chunk.data(), n) && writer->WriteBlock(chunk.data(), n);
        }
    }
    ok = writer->Flush() && ok;
    writer.reset();
    return ok && target.Commit();
}
