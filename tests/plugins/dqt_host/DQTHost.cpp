// zr_dqt_host REPORT SOURCE OPERATION TARGET URL [FILE_LIMIT]
//
// Reads SOURCE and opens REPORT first; run as root, it then becomes user and group
// 65534. It writes the content of SOURCE to TARGET, encrypted under key index 3 of
// the service at URL, by OPERATION:
//   writer   the encrypting stream writer: REPORT gets "open=<code> write=<0|1> finish=<code>",
//            -1 for a step not reached;
//   encrypt  the file-encryption handle's Encrypt to a path: REPORT gets "done";
//   plain    the same with encryption off (TARGET gets SOURCE as it is);
//   short    as plain, from a reader that claims one byte more than SOURCE.
// FILE_LIMIT bounds the size of files the process may write (RLIMIT_FSIZE).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "protection/CCA_EncryptFileStream.h"
#include "zrbase/CA_Memory.h"
#include "zrofdapi/IZRApiDQTHandle.h"

namespace {

constexpr int kKeyIndex = 3;

bool BecomeNobody() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0 && geteuid() == 65534;
}

std::string Writer(const std::string& content, const char* target, const char* url) {
    CCA_EncryptFileStreamWriter w;
    const CCA_WString path = CCA_StringConverter::utf8_to_unicode(target);
    const int open = w.Open(path.c_str(), CCA_String(url), false, 2000, 2000, kKeyIndex);
    int write = -1, finish = -1;
    if (open == 0) {
        write = w.WriteBlock(content.data(), static_cast<int>(content.size())) ? 1 : 0;
        finish = w.Finish();
    }
    return "open=" + std::to_string(open) + " write=" + std::to_string(write) + " finish=" + std::to_string(finish);
}

// A reader whose size is one byte more than its content: its last block fails.
class ShortReader : public ICA_StreamReader {
public:
    explicit ShortReader(ICA_StreamReader* inner) : m_inner(inner) {}
    int64_t GetSize() override { return m_inner->GetSize() + 1; }
    int64_t GetPosition() override { return m_inner->GetPosition(); }
    bool SetPosition(int64_t pos) override { return m_inner->SetPosition(pos); }
    bool ReadBlock(void* buffer, int size) override { return m_inner->ReadBlock(buffer, size); }
    ICA_StreamReader* Clone() override { return nullptr; }

private:
    std::unique_ptr<ICA_StreamReader> m_inner;
};

std::string Encrypt(const std::string& content, const char* target, const char* url, bool on, bool shortReader) {
    if (on) {
        setenv("DQT_ENABLE", "true", 1);
        setenv("DQT_URL", url, 1);
        setenv("DQT_KEY_INDEX", std::to_string(kKeyIndex).c_str(), 1);
    }
    IZRApiDQTHandle handle;
    auto* bytes = static_cast<uint8_t*>(CA_AllocMemory(content.size() + 1));
    if (!bytes) return "no memory";
    memcpy(bytes, content.data(), content.size());
    std::unique_ptr<ICA_StreamReader> reader(CreateMemoryStreamReader(bytes, content.size(), true));
    if (shortReader) reader.reset(new ShortReader(reader.release()));
    handle.Encrypt(reader.get(), CCA_String(target));
    return "done";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) return 2;
    std::ifstream source(argv[2], std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    if (!source.good() && !source.eof()) return 3;
    FILE* report = std::fopen(argv[1], "we");
    if (!report) return 4;
    if (!BecomeNobody()) return 5;
    if (argc == 7) {
        signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = std::strtoull(argv[6], nullptr, 10);
        const rlimit r{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 6;
    }
    const std::string op = argv[3];
    std::string result;
    if (op == "writer")
        result = Writer(content, argv[4], argv[5]);
    else if (op == "encrypt" || op == "plain" || op == "short")
        result = Encrypt(content, argv[4], argv[5], op == "encrypt", op == "short");
    else
        return 2;
    const bool written = std::fputs(result.c_str(), report) >= 0;
    return std::fclose(report) == 0 && written ? 0 : 7;
}
