// Streams of the base library over DQT encrypted files. Keys and IVs are wiped
// with the stream and never printed; diagnostics go to standard output.
#pragma once

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "api/ZRInternal.h"
#include "protection/DQTSecret.h"
#include "zrbase/CA_ReplacingFile.h"
#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"

// Draws a fresh key and IV, has them wrapped by the key service and encrypts what
// is written to it. The file is written beside the target and replaces it only
// when Finish succeeds; a writer deleted unfinished removes what it wrote. Where
// the target's folder takes no new file, the target is written in place: it is
// emptied only once the service has wrapped the key, and a later write failure
// (WriteBlock false, Finish 1011) leaves it unreadable.
class ZR_INTERNAL_API CCA_EncryptFileStreamWriter : public ICA_StreamWriter {
public:
    CCA_EncryptFileStreamWriter();
    ~CCA_EncryptFileStreamWriter() override;
    CCA_EncryptFileStreamWriter(const CCA_EncryptFileStreamWriter&) = delete;
    CCA_EncryptFileStreamWriter& operator=(const CCA_EncryptFileStreamWriter&) = delete;

    // 0 when the header is written and the stream takes data, else a code.
    int Open(const wchar_t* path, const CCA_String& serviceUrl, bool allowHttp, int connectMs, int readMs,
             int keyIndex);
    // The plain bytes accepted so far.
    int64_t GetSize() override;
    int64_t GetPosition() override;
    bool SetPosition(int64_t) override { return false; }
    bool WriteBlock(const void* data, int size) override;
    int Write(const void*, int) override { return 0; }
    bool Flush() override { return true; }
    CCA_WString GetFilePath() override { return m_path; }
    // Writes the plain length and the final block and puts the file in place: 0,
    // or 1011 (also for a second call or one without a good Open).
    int Finish();

private:
    int Fail(int code);

    int m_fd = -1;
    CCA_WString m_path;
    int m_headerLength = 0;
    EVP_CIPHER_CTX* m_ctx = nullptr;
    int64_t m_lengthOffset = 0;
    uint64_t m_plainCount = 0;
    int64_t m_fileEnd = 0;  // where the next ciphertext goes
    bool m_open = false;    // Open succeeded, and neither Finish nor a failed write came since
    std::vector<uint8_t> m_out;
    ReplacingFile m_file;
};

// Checks the header, has the key and IV unwrapped and hands out plain bytes at
// any position; each read decrypts only its own blocks.
class ZR_INTERNAL_API CCA_EncryptFileStreamReader : public ICA_StreamReader {
public:
    CCA_EncryptFileStreamReader();
    ~CCA_EncryptFileStreamReader() override;
    CCA_EncryptFileStreamReader(const CCA_EncryptFileStreamReader&) = delete;
    CCA_EncryptFileStreamReader& operator=(const CCA_EncryptFileStreamReader&) = delete;

    // 0 when the header was accepted and the key and IV are known, else a code.
    int Open(const wchar_t* path, const CCA_String& serviceUrl, bool allowHttp, int connectMs, int readMs,
             int keyIndex);
    int ReadHeader(const wchar_t* path);

    int64_t GetSize() override { return static_cast<int64_t>(m_plainLength); }
    int64_t GetPosition() override { return m_pos; }
    bool SetPosition(int64_t pos) override;
    bool ReadBlock(void* buffer, int size) override;
    ICA_StreamReader* Clone() override;
    CCA_WString GetFilePath() override { return m_path; }

private:
    bool StartCipher();
    bool ReadAt(int64_t offset, uint8_t* out, size_t size);

    int m_fd = -1;
    uint64_t m_plainLength = 0;
    CCA_WString m_path;
    int64_t m_dataOffset = 0;
    int64_t m_fileSize = 0;
    CCA_String m_url;
    bool m_allowHttp = false;
    int m_connectMs = 2000;
    int m_readMs = 2000;
    int m_keyIndex = 0;
    SecretBytes m_key;
    SecretBytes m_iv;
    EVP_CIPHER_CTX* m_ctx = nullptr;
    int64_t m_pos = 0;
    bool m_open = false;
    std::vector<uint8_t> m_buf;
};
