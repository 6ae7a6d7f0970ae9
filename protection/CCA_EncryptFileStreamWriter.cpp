#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTCrypto.h"
#include "protection/DQTFormat.h"
#include "protection/DQTServiceClient.h"

namespace {

// Writes all bytes at `offset`; false on any failure (a full disk, a size limit).
bool WriteAll(int fd, int64_t offset, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

// A regular file is written from an empty start; a device or a pipe is written as
// a stream and never truncated.
bool EmptyRegularFile(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode) || st.st_size == 0) return true;
    int rc;
    do {
        rc = ftruncate(fd, 0);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// 16 random bytes; false (with the message) when the source fails or the cipher
// wants more than 16.
bool DrawRandom(SecretBytes& out, int cipherLength, const char* drawFail, const char* lengthFail) {
    out.assign(16, 0);
    if (RAND_bytes(out.data(), 16) != 1) {
        fputs(drawFail, stdout);
        return false;
    }
    if (cipherLength > 16) {
        fputs(lengthFail, stdout);
        return false;
    }
    return true;
}

}  // namespace

CCA_EncryptFileStreamWriter::CCA_EncryptFileStreamWriter() : m_ctx(EVP_CIPHER_CTX_new()) {
    if (m_ctx) {
        EVP_CIPHER_CTX_reset(m_ctx);
        EVP_CIPHER_CTX_set_padding(m_ctx, 1);
    }
}

CCA_EncryptFileStreamWriter::~CCA_EncryptFileStreamWriter() {
    if (m_fd >= 0) close(m_fd);
    EVP_CIPHER_CTX_free(m_ctx);
}

int CCA_EncryptFileStreamWriter::Fail(int code) {
    m_open = false;
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
    m_file.Discard();
    return code;
}

int CCA_EncryptFileStreamWriter::Open(const wchar_t* path, const CCA_String& serviceUrl, bool allowHttp,
                                      int connectMs, int readMs, int keyIndex) {
    if (m_open || m_fd >= 0) Fail(0);
    const EVP_CIPHER* cipher = FindSm4Cbc();
    if (!cipher || !m_ctx) {
        fputs("create cipher fail\n", stdout);
        return DQT_E_NO_SM4;
    }
    SecretBytes key, iv;
    if (!DrawRandom(iv, EVP_CIPHER_get_iv_length(cipher), "create iv fail\n", "iv length error\n"))
        return DQT_E_RANDOM_IV;
    if (!DrawRandom(key, EVP_CIPHER_get_key_length(cipher), "create key fail\n", "key length error\n"))
        return DQT_E_RANDOM_KEY;
    if (EVP_EncryptInit_ex(m_ctx, cipher, nullptr, key.data(), iv.data()) != 1) {
        fputs("decrypt initialize fail\n", stdout);
        return DQT_E_CIPHER_INIT;
    }
    EVP_CIPHER_CTX_set_padding(m_ctx, 1);

    m_path = path ? path : L"";
    if (!m_file.Create(m_path.c_str())) return DQT_E_CREATE_FILE;
    const CCA_String target = CCA_StringConverter::unicode_to_utf8(m_file.Path());
    do {
        m_fd = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) return Fail(DQT_E_CREATE_FILE);

    std::string wrapped;
    if (int rc = WrapFileKey(serviceUrl, allowHttp, connectMs, readMs, keyIndex, key, iv, wrapped)) {
        fputs("HttpEncrypt fail\n", stdout);
        return Fail(rc);
    }
    // A target written in place loses its old content only now that the key is wrapped.
    if (!EmptyRegularFile(m_fd)) return Fail(DQT_E_CREATE_FILE);
    if (wrapped.size() > INT_MAX - kDQTFixedHeader) return Fail(DQT_E_HEADER_WRITE);
    const std::string header = DQTHeader(wrapped, 0);
    m_headerLength = static_cast<int>(header.size());
    m_lengthOffset = static_cast<int64_t>(header.size()) - 8;
    if (!WriteAll(m_fd, 0, reinterpret_cast<const uint8_t*>(header.data()), header.size()))
        return Fail(DQT_E_HEADER_WRITE);
    m_fileEnd = m_headerLength;
    m_plainCount = 0;
    m_open = true;
    return 0;
}

int64_t CCA_EncryptFileStreamWriter::GetSize() { return static_cast<int64_t>(m_plainCount); }
int64_t CCA_EncryptFileStreamWriter::GetPosition() { return static_cast<int64_t>(m_plainCount); }

bool CCA_EncryptFileStreamWriter::WriteBlock(const void* data, int size) {
    if (!m_open || size < 0 || (size > 0 && !data)) return false;
    if (size == 0) return true;
    m_out.resize((static_cast<size_t>(size) / kSm4BlockSize + 1) * kSm4BlockSize);
    int n = 0;
    if (EVP_EncryptUpdate(m_ctx, m_out.data(), &n, static_cast<const uint8_t*>(data), size) != 1) {
        fputs("Error encrypting buf\n", stdout);
        Fail(0);
        return false;
    }
    m_plainCount += static_cast<uint64_t>(size);
    if (!WriteAll(m_fd, m_fileEnd, m_out.data(), static_cast<size_t>(n))) {
        Fail(0);
        return false;
    }
    m_fileEnd += n;
    return true;
}

int CCA_EncryptFileStreamWriter::Finish() {
    if (!m_open) return Fail(DQT_E_FINISH);
    m_open = false;
    uint8_t field[8];
    WriteBE64(field, static_cast<uint32_t>(m_plainCount), static_cast<uint32_t>(m_plainCount >> 32));
    uint8_t tail[2 * kSm4BlockSize];
    int n = 0;
    if (!WriteAll(m_fd, m_lengthOffset, field, sizeof field) || EVP_EncryptFinal_ex(m_ctx, tail, &n) != 1 ||
        !WriteAll(m_fd, m_fileEnd, tail, static_cast<size_t>(n)) || (fsync(m_fd) != 0 && errno != EINVAL))
        return Fail(DQT_E_FINISH);
    const int fd = m_fd;
    m_fd = -1;
    if (close(fd) != 0 || !m_file.Commit()) return Fail(DQT_E_FINISH);
    return 0;
}
