#include "zrofdapi/IZRApiDQTHandle.h"

#include <openssl/rand.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "api/ZRLog.h"
#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTCrypto.h"
#include "protection/DQTFormat.h"
#include "protection/DQTHandlePrivate.h"
#include "protection/DQTServiceClient.h"
#include "zrbase/CA_File.h"
#include "zrbase/CA_Memory.h"
#include "zrbase/CA_ReplacingFile.h"

namespace {

constexpr size_t kEnvBuffer = 4096;

// A decimal number at the start of the text (blanks and a sign allowed, the rest
// ignored) that fits 32 bits; false for anything else.
bool ReadNumber(const CCA_String& text, int32_t& out) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = strtol(start, &end, 10);
    if (end == start || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

void ReadTimeout(const char* name, int32_t& out) {
    int32_t value = 0;
    if (ReadNumber(GetEnvString(name), value) && value > 0) out = value;
}

CCA_WString Wide(const CCA_String& path) { return CCA_StringConverter::utf8_to_unicode(path.c_str()); }

// Reads exactly `size` bytes; false for a short or failed read.
bool ReadExactly(ICA_StreamReader* reader, void* out, int size) { return size >= 0 && reader->ReadBlock(out, size); }

// The one-piece DQT file of the reader's whole content, under a fresh key that the
// service wrapped; the reader is left at its end.
int EncryptedFile(const DQTHandlePrivate& s, ICA_StreamReader* reader, std::string& file) {
    SecretBytes key(16), iv(16);
    if (RAND_bytes(iv.data(), 16) != 1) return DQT_E_RANDOM_IV;
    if (RAND_bytes(key.data(), 16) != 1) return DQT_E_RANDOM_KEY;
    std::string wrapped;
    if (int rc = WrapFileKey(s.url, s.allowHttp, s.connectMs, s.readMs, s.keyIndex, key, iv, wrapped)) return rc;

    const int64_t size = reader->GetSize();
    if (size < 0 || size > INT_MAX - static_cast<int64_t>(kSm4BlockSize)) return DQT_E_SHORT_CONTENT;
    std::string content(static_cast<size_t>(size), '\0');
    if (!reader->SetPosition(0) || !ReadExactly(reader, &content[0], static_cast<int>(size)))
        return DQT_E_SHORT_CONTENT;
    SecretBytes cipher;
    if (int rc = Sm4CbcEncrypt(iv, key, content.data(), content.size(), cipher)) return rc;

    file = DQTHeader(wrapped, static_cast<uint64_t>(size));
    if (cipher.size() > static_cast<size_t>(INT_MAX) - file.size()) return DQT_E_HEADER_WRITE;
    file.append(cipher.begin(), cipher.end());
    return 0;
}

}  // namespace

// ---- settings

CCA_String GetEnvString(const char* name) {
    const char* value = name ? getenv(name) : nullptr;
    if (!value || strlen(value) >= kEnvBuffer) return CCA_String();
    return CCA_String(value);
}

bool IsDQTEnabled() { return GetEnvString("DQT_ENABLE") == "true"; }

int LoadSettings(DQTHandlePrivate& settings) {
    settings.url = GetEnvString("DQT_URL");
    if (settings.url.IsEmpty()) return DQT_E_NO_URL;
    int32_t index = 0;
    if (!ReadNumber(GetEnvString("DQT_KEY_INDEX"), index) || index <= 0) return DQT_E_KEY_INDEX;
    settings.keyIndex = index;
    ReadTimeout("DQT_CONNECT_TIMEOUT", settings.connectMs);
    ReadTimeout("DQT_READ_TIMEOUT", settings.readMs);
    settings.allowHttp = GetEnvString("DQT_ALLOW_HTTP") == "true";
    return 0;
}

// ---- handle

IZRApiDQTHandle::IZRApiDQTHandle() : m_private(std::make_shared<DQTHandlePrivate>()) {
    const int rc = LoadSettings(*m_private);
    m_enabled = IsDQTEnabled();
    m_ready = m_enabled && rc == 0;
    if (!m_enabled)
        ZRLOG_INFO("File encryption off");
    else if (m_ready)
        ZRLOG_INFO("File encryption on");
    else
        ZRLOG_INFO("File encryption on but not ready (%d)", rc);
}

IZRApiDQTHandle::~IZRApiDQTHandle() = default;
IZRApiDQTHandle::IZRApiDQTHandle(const IZRApiDQTHandle& other) = default;
IZRApiDQTHandle& IZRApiDQTHandle::operator=(const IZRApiDQTHandle& other) = default;

ICA_StreamWriter* IZRApiDQTHandle::CreateStreamWriter(const CCA_String& path) {
    if (!m_enabled) return CreateFileStreamWriter(Wide(path).c_str());
    if (!m_ready) return nullptr;
    auto* writer = new CCA_EncryptFileStreamWriter();
    return OpenWriter(writer, Wide(path)) == 0 ? writer : nullptr;
}

void IZRApiDQTHandle::EncryptStreamWriter(ICA_StreamWriter*& writer) {
    if (!On() || !writer) return;
    auto* encrypting = dynamic_cast<CCA_EncryptFileStreamWriter*>(writer);
    if (!encrypting) return;
    FinishWriter(encrypting);
    delete encrypting;
    writer = nullptr;
}

ICA_StreamReader* IZRApiDQTHandle::Decrypt(const CCA_String& path) {
    if (!m_enabled) return CreateFileStreamReader(Wide(path).c_str());
    if (!m_ready) return nullptr;
    auto* reader = new CCA_EncryptFileStreamReader();
    return OpenReader(reader, Wide(path)) == 0 ? reader : nullptr;
}

ICA_StreamReader* IZRApiDQTHandle::Decrypt(ICA_StreamReader* reader) {
    if (!m_enabled) return reader;
    if (!m_ready || !reader) return nullptr;
    std::unique_ptr<ICA_StreamWriter> plain(CreateMemoryStreamWriter(-1));
    if (!plain || DecryptStream(reader, plain.get()) != 0) return nullptr;
    const int64_t size = plain->GetSize();
    uint8_t* bytes = plain->Detach();
    return CreateMemoryStreamReader(bytes, static_cast<size_t>(size), true);
}

void IZRApiDQTHandle::Encrypt(ICA_StreamReader* reader, const CCA_String& path) {
    if (!m_enabled) {
        if (reader) CA_SaveFile(CCA_StringConverter::unicode_to_local(Wide(path).c_str()).c_str(), reader);
        return;
    }
    if (!m_ready || !reader) return;
    // Written beside the target, which is replaced only by a whole encrypted file.
    // A target written in place is opened, and so emptied, only once the file is made.
    ReplacingFile target;
    if (!target.Create(Wide(path).c_str())) return;
    std::string file;
    if (EncryptedFile(*m_private, reader, file) != 0) return;
    std::unique_ptr<ICA_StreamWriter> writer(CreateFileStreamWriter(target.Path()));
    if (!writer) return;
    const bool written = writer->WriteBlock(file.data(), static_cast<int>(file.size())) && writer->Flush();
    writer.reset();
    if (written) target.Commit();
}

void IZRApiDQTHandle::Encrypt(ICA_StreamReader* reader, ICA_StreamWriter* writer) {
    if (On()) {
        EncryptStream(reader, writer);
        return;
    }
    if (m_enabled || !reader || !writer) return;
    const int64_t size = reader->GetSize();
    if (size <= 0 || size > INT_MAX) return;
    void* buffer = CA_AllocMemory(static_cast<size_t>(size));
    if (!buffer) return;
    bool read;
    {
        CCA_StreamPositionKeeper keep(reader);
        read = reader->SetPosition(0) && ReadExactly(reader, buffer, static_cast<int>(size));
    }
    if (read) writer->WriteBlock(buffer, static_cast<int>(size));
    CA_FreeMemory(buffer);
}

// ---- the one-piece format

int IZRApiDQTHandle::EncryptStream(ICA_StreamReader* reader, ICA_StreamWriter* writer) {
    if (!reader || !writer) return DQT_E_CREATE_FILE;
    std::string file;
    if (int rc = EncryptedFile(*m_private, reader, file)) return rc;
    return writer->WriteBlock(file.data(), static_cast<int>(file.size())) ? 0 : DQT_E_HEADER_WRITE;
}

int IZRApiDQTHandle::DecryptStream(ICA_StreamReader* reader, ICA_StreamWriter* writer) {
    if (!reader || !writer) return DQT_E_CREATE_FILE;
    const int64_t size = reader->GetSize();
    if (size <= 9) return DQT_E_SHORT_CONTENT;
    uint8_t head[14];
    if (!reader->SetPosition(0) || !ReadExactly(reader, head, 8) || memcmp(head, kDQTMagic, 8) != 0)
        return DQT_E_SHORT_CONTENT;
    if (!ReadExactly(reader, head + 8, 2)) return DQT_E_SHORT_CONTENT;
    if (memcmp(head + 8, kDQTVersion, 2) != 0) return DQT_E_VERSION;
    if (!ReadExactly(reader, head + 10, 4)) return DQT_E_SHORT_CONTENT;
    const uint64_t n = ReadBE32(head + 10);
    // Ciphertext must remain after the header, before anything is allocated for it.
    if (static_cast<uint64_t>(size) <= n + kDQTFixedHeader) return DQT_E_SHORT_CONTENT;
    const uint64_t cipherLength = static_cast<uint64_t>(size) - n - kDQTFixedHeader;
    if (cipherLength > static_cast<uint64_t>(INT_MAX)) return DQT_E_SHORT_CONTENT;
    std::string wrapped(static_cast<size_t>(n), '\0');
    uint8_t field[8];
    if (!ReadExactly(reader, &wrapped[0], static_cast<int>(n)) || !ReadExactly(reader, field, 8))
        return DQT_E_SHORT_CONTENT;
    if (DQTCipherLength(ReadBE64(field)) != cipherLength) return DQT_E_PLAIN_LENGTH_FIELD;
    std::string cipher(static_cast<size_t>(cipherLength), '\0');
    if (!ReadExactly(reader, &cipher[0], static_cast<int>(cipherLength))) return DQT_E_SHORT_CONTENT;

    const DQTHandlePrivate& s = *m_private;
    SecretBytes key, iv;
    if (int rc = UnwrapFileKey(s.url, s.allowHttp, s.connectMs, s.readMs, s.keyIndex, wrapped, key, iv)) return rc;
    SecretBytes plain;
    if (int rc = Sm4CbcDecrypt(iv, key, cipher.data(), cipher.size(), plain)) return rc;
    return writer->WriteBlock(plain.data(), static_cast<int>(plain.size())) ? 0 : DQT_E_SHORT_CONTENT;
}

int IZRApiDQTHandle::OpenWriter(CCA_EncryptFileStreamWriter* writer, const CCA_WString& path) {
    const DQTHandlePrivate& s = *m_private;
    const int rc = writer->Open(path.c_str(), s.url, s.allowHttp, s.connectMs, s.readMs, s.keyIndex);
    if (rc != 0) delete writer;
    return rc;
}

int IZRApiDQTHandle::OpenReader(CCA_EncryptFileStreamReader* reader, const CCA_WString& path) {
    const DQTHandlePrivate& s = *m_private;
    const int rc = reader->Open(path.c_str(), s.url, s.allowHttp, s.connectMs, s.readMs, s.keyIndex);
    if (rc != 0) delete reader;
    return rc;
}

int IZRApiDQTHandle::FinishWriter(CCA_EncryptFileStreamWriter* writer) { return writer->Finish(); }
