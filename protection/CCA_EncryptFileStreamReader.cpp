#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "protection/CCA_EncryptFileStream.h"
#include "protection/DQTCrypto.h"
#include "protection/DQTFormat.h"
#include "protection/DQTServiceClient.h"

namespace {

// Bytes decrypted per cipher call (EVP takes int lengths).
constexpr size_t kDecryptChunk = size_t(1) << 26;

}  // namespace

CCA_EncryptFileStreamReader::CCA_EncryptFileStreamReader() = default;

CCA_EncryptFileStreamReader::~CCA_EncryptFileStreamReader() {
    if (m_fd >= 0) close(m_fd);
    EVP_CIPHER_CTX_free(m_ctx);
}

bool CCA_EncryptFileStreamReader::ReadAt(int64_t offset, uint8_t* out, size_t size) {
    while (size > 0) {
        const ssize_t n = pread(m_fd, out, size, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= static_cast<size_t>(n);
        offset += n;
    }
    return true;
}

int CCA_EncryptFileStreamReader::Open(const wchar_t* path, const CCA_String& serviceUrl, bool allowHttp,
                                      int connectMs, int readMs, int keyIndex) {
    m_url = serviceUrl;
    m_allowHttp = allowHttp;
    m_connectMs = connectMs;
    m_readMs = readMs;
    m_keyIndex = keyIndex;
    m_path = path ? path : L"";
    m_open = false;
    int rc = ReadHeader(m_path.c_str());
    if (rc == 0 && !StartCipher()) rc = DQT_E_SM4_DEC_INIT;
    if (rc != 0) {
        fputs("decrypt encKey&encIV fail\n", stdout);
        return rc;
    }
    m_pos = 0;
    m_open = true;
    return 0;
}

int CCA_EncryptFileStreamReader::ReadHeader(const wchar_t* path) {
    if (m_fd >= 0) close(m_fd);
    const CCA_String utf8 = CCA_StringConverter::unicode_to_utf8(path);
    do {
        m_fd = utf8.IsEmpty() ? -1 : open(utf8.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (m_fd < 0 && errno == EINTR);
    struct stat st;
    if (m_fd < 0 || fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return DQT_E_OPEN_FILE;
    m_fileSize = static_cast<int64_t>(st.st_size);
    if (m_fileSize < 10) return DQT_E_SHORT_FILE;

    uint8_t head[14];
    if (!ReadAt(0, head, 8) || memcmp(head, kDQTMagic, 8) != 0) return DQT_E_MAGIC;
    m_dataOffset = 8;
    if (!ReadAt(8, head + 8, 2)) {
        fputs("get version fail\n", stdout);
        return DQT_E_VERSION;
    }
    if (memcmp(head + 8, kDQTVersion, 2) != 0) {
        fputs("version error\n", stdout);
        return DQT_E_VERSION;
    }
    m_dataOffset += 2;
    if (m_fileSize < 14 || !ReadAt(kDQTKeyLengthOffset, head + 10, 4)) return DQT_E_KEY_LENGTH_FIELD;
    const uint32_t n = ReadBE32(head + 10);
    // The wrapped key must lie inside the file, before anything is allocated for it.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(m_fileSize) - 14) return DQT_E_KEY_LENGTH_FIELD;
    m_dataOffset += 4 + static_cast<int64_t>(n);

    // The structure is checked before the key service is asked.
    uint8_t field[8];
    if (m_fileSize - m_dataOffset < 8 || !ReadAt(m_dataOffset, field, 8)) {
        fputs("get srcDatalen fail\n", stdout);
        return DQT_E_PLAIN_LENGTH_FIELD;
    }
    const uint64_t plain = ReadBE64(field);
    const uint64_t cipherLength = DQTCipherLength(plain);
    if (plain > static_cast<uint64_t>(INT64_MAX) || cipherLength == 0 ||
        cipherLength != static_cast<uint64_t>(m_fileSize - m_dataOffset - 8))
        return DQT_E_PLAIN_LENGTH_FIELD;

    std::string wrapped(n, '\0');
    if (!ReadAt(14, reinterpret_cast<uint8_t*>(&wrapped[0]), n)) return DQT_E_KEY_LENGTH_FIELD;
    if (int rc = UnwrapFileKey(m_url, m_allowHttp, m_connectMs, m_readMs, m_keyIndex, wrapped, m_key, m_iv))
        return rc;
    m_plainLength = plain;
    m_dataOffset += 8;
    return 0;
}

bool CCA_EncryptFileStreamReader::StartCipher() {
    const EVP_CIPHER* cipher = FindSm4Cbc();
    if (!cipher) {
        fputs("cipher not found\n", stdout);
        return false;
    }
    if (!m_ctx) m_ctx = EVP_CIPHER_CTX_new();
    if (!m_ctx || m_key.size() < 16 || m_iv.size() < 16 ||
        EVP_DecryptInit_ex(m_ctx, cipher, nullptr, m_key.data(), m_iv.data()) != 1) {
        fputs("initialize decrypt fail", stdout);
        return false;
    }
    EVP_CIPHER_CTX_set_padding(m_ctx, 0);
    return true;
}

bool CCA_EncryptFileStreamReader::SetPosition(int64_t pos) {
    if (!m_open || pos < 0 || static_cast<uint64_t>(pos) > m_plainLength) return false;
    m_pos = pos;
    return true;
}

bool CCA_EncryptFileStreamReader::ReadBlock(void* buffer, int size) {
    if (!m_open || size < 0 || (size > 0 && !buffer)) return false;
    const uint64_t pos = static_cast<uint64_t>(m_pos);
    if (static_cast<uint64_t>(size) > m_plainLength - pos) return false;
    if (size == 0) return true;

    // Blocks from the one holding the position to the one holding the last byte;
    // a read up to the end also takes the final block, whose padding is checked.
    const uint64_t end = pos + static_cast<uint64_t>(size);
    const uint64_t first = pos / kSm4BlockSize;
    const uint64_t last = end == m_plainLength ? m_plainLength / kSm4BlockSize : (end - 1) / kSm4BlockSize;
    const size_t bytes = static_cast<size_t>(last - first + 1) * kSm4BlockSize;
    const int64_t at = m_dataOffset + static_cast<int64_t>(first * kSm4BlockSize);

    uint8_t iv[kSm4BlockSize];
    if (first == 0)
        memcpy(iv, m_iv.data(), kSm4BlockSize);
    else if (!ReadAt(at - static_cast<int64_t>(kSm4BlockSize), iv, kSm4BlockSize))
        return false;
    try {
        m_buf.resize(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!ReadAt(at, m_buf.data(), bytes)) return false;
    if (EVP_DecryptInit_ex(m_ctx, nullptr, nullptr, nullptr, iv) != 1) {
        fputs("initialize decrypt fail", stdout);
        return false;
    }
    EVP_CIPHER_CTX_set_padding(m_ctx, 0);
    for (size_t done = 0; done < bytes;) {
        const size_t chunk = std::min(kDecryptChunk, bytes - done);
        int n = 0;
        if (EVP_DecryptUpdate(m_ctx, m_buf.data() + done, &n, m_buf.data() + done, static_cast<int>(chunk)) != 1 ||
            static_cast<size_t>(n) != chunk) {
            fputs("Error decrypting encData\n", stdout);
            return false;
        }
        done += chunk;
    }
    if (end == m_plainLength) {
        const uint8_t pad = static_cast<uint8_t>(kSm4BlockSize - m_plainLength % kSm4BlockSize);
        const uint8_t* tail = m_buf.data() + bytes - pad;
        if (std::any_of(tail, tail + pad, [pad](uint8_t b) { return b != pad; })) {
            fputs("Error finalizing decryption\n", stdout);
            return false;
        }
    }
    memcpy(buffer, m_buf.data() + (pos - first * kSm4BlockSize), static_cast<size_t>(size));
    m_pos += size;
    return true;
}

ICA_StreamReader* CCA_EncryptFileStreamReader::Clone() {
    if (!m_open) return nullptr;
    const int fd = fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    auto* r = new (std::nothrow) CCA_EncryptFileStreamReader();
    if (!r) {
        close(fd);
        return nullptr;
    }
    r->m_fd = fd;
    r->m_plainLength = m_plainLength;
    r->m_path = m_path;
    r->m_dataOffset = m_dataOffset;
    r->m_fileSize = m_fileSize;
    r->m_url = m_url;
    r->m_allowHttp = m_allowHttp;
    r->m_connectMs = m_connectMs;
    r->m_readMs = m_readMs;
    r->m_keyIndex = m_keyIndex;
    r->m_key = m_key;
    r->m_iv = m_iv;
    if (!r->StartCipher()) {
        delete r;
        return nullptr;
    }
    r->m_pos = m_pos;
    r->m_open = true;
    return r;
}
