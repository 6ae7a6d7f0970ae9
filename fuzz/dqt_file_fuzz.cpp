// DQT encrypted content, with the kit's key service unwrapping the key:
// - as a file, through the decrypting reader (header checks, then reads at block
//   edges, to the end, past the end and through a clone);
// - in memory, through the file-encryption handle's one-piece decryption.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "FuzzTarget.h"
#include "KeyServiceServer.h"
#include "TempDir.h"
#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTFormat.h"
#include "zrofdapi/IZRApiDQTHandle.h"

namespace {

constexpr int kIndex = 1;

struct Service {
    // The handle reads its settings before the server's thread starts.
    Service() : server(false, false), url(server.url()) {
        setenv("DQT_ENABLE", "true", 1);
        setenv("DQT_URL", url.c_str(), 1);
        setenv("DQT_KEY_INDEX", "1", 1);
        handle = std::make_unique<IZRApiDQTHandle>();
        server.Start();
    }
    zrtest::KeyServiceServer server;
    std::string url;
    std::unique_ptr<IZRApiDQTHandle> handle;
    zrtest::TempDir dir;
};

Service& Kit() {
    static Service service;
    return service;
}

// The format for `content`, with a key the kit's service unwraps.
std::string EncryptedFile(const std::string& content) {
    const std::string keyIv = zrtest::KitSm3("fuzz key and iv");
    std::string cipher;
    zrtest::KitSm4Cbc(true, keyIv.substr(0, 16), keyIv.substr(16, 16), content, cipher);
    return DQTHeader(zrtest::KeyServiceServer::Wrapped(kIndex, keyIv), content.size()) + cipher;
}

void ReadFile(const uint8_t* data, size_t size) {
    Service& kit = Kit();
    kit.dir.write("input.dqt", std::string(reinterpret_cast<const char*>(data), size));
    CCA_EncryptFileStreamReader reader;
    const std::wstring path = kit.dir.wpath("input.dqt");
    if (reader.Open(path.c_str(), kit.url.c_str(), false, 2000, 2000, kIndex) != 0) return;
    const int64_t length = reader.GetSize();
    ZR_FUZZ_CHECK(length >= 0 && reader.GetPosition() == 0);
    std::string buf(static_cast<size_t>(std::min<int64_t>(length, 1 << 16)) + 1, '\0');
    const int64_t starts[] = {0, 1, 15, 16, 17, length / 2, length - 17, length - 16, length - 1, length};
    for (int64_t pos : starts) {
        if (pos < 0 || pos > length) {
            ZR_FUZZ_CHECK(!reader.SetPosition(pos));
            continue;
        }
        ZR_FUZZ_CHECK(reader.SetPosition(pos));
        const int n = static_cast<int>(std::min<int64_t>(length - pos, static_cast<int64_t>(buf.size()) - 1));
        reader.ReadBlock(&buf[0], n);
        if (length - pos < INT32_MAX) ZR_FUZZ_CHECK(!reader.ReadBlock(&buf[0], static_cast<int>(length - pos) + 1));
    }
    std::unique_ptr<ICA_StreamReader> clone(reader.Clone());
    ZR_FUZZ_CHECK(clone && clone->GetSize() == length);
}

void DecryptInMemory(const uint8_t* data, size_t size) {
    std::unique_ptr<ICA_StreamReader> in = zrfuzz::MemoryReader(data, size);
    std::unique_ptr<ICA_StreamReader> out(Kit().handle->Decrypt(in.get()));
    if (!out) return;
    // What came back has the length that the header announced (to the block).
    ZR_FUZZ_CHECK(size >= kDQTFixedHeader);
    const uint64_t n = ReadBE32(data + kDQTKeyLengthOffset);
    ZR_FUZZ_CHECK(n + kDQTFixedHeader <= size);
    ZR_FUZZ_CHECK(static_cast<uint64_t>(out->GetSize()) / 16 == ReadBE64(data + 14 + n) / 16);
}

int Run(const uint8_t* data, size_t size) {
    ReadFile(data, size);
    DecryptInMemory(data, size);
    return 0;
}

std::vector<std::string> Seeds() {
    std::string truncated = EncryptedFile("some content of the file");
    truncated.resize(truncated.size() - 16);
    return {EncryptedFile(""), EncryptedFile("x"), EncryptedFile(std::string(16, 'a')),
            EncryptedFile(std::string(100, 'b')), truncated,
            std::string(reinterpret_cast<const char*>(kDQTMagic), 8) + std::string("\x01\x00\xff\xff\xff\xff", 6)};
}

}  // namespace

ZR_FUZZ_TARGET(dqt_file, Run, Seeds);
