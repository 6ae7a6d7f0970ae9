// Transparent file encryption: the root object's handle (IZRApi::GetDQTHandle).
//
// The process environment decides, once, when the handle is made:
//   DQT_ENABLE           "true" (exactly) switches encryption on; anything else
//                        leaves it off and every call reads and writes plain files.
//   DQT_URL              base URL of the key service (required when on).
//   DQT_KEY_INDEX        the service key to use, a decimal number above 0 (required).
//   DQT_CONNECT_TIMEOUT, DQT_READ_TIMEOUT
//                        milliseconds, above 0; 2000 each otherwise.
//   DQT_ALLOW_HTTP       "true" lets a plain-http service on another host be used.
//                        Requests carry the file key under a transport key that
//                        anyone can derive from their clear timestamp, so over
//                        plain http the file keys are exposed on the network.
//                        Without it only https, or http to 127.0.0.1, ::1 or
//                        localhost, is spoken.
// A handle that is on but whose settings are unusable answers every call with
// null or nothing; it never falls back to plain files.
//
// Threads: the state does not change after the handle is made, so several threads
// may use one handle (or its copies) at once, each with its own streams; a stream
// is used by one thread at a time.
// Copies share one state; streams returned belong to the caller, who deletes them.
#pragma once

#include <memory>

#include "zrbase/CCA_Stream.h"
#include "zrbase/CCA_String.h"
#include "zrofdapi/ZRExport.h"

class CCA_EncryptFileStreamReader;
class CCA_EncryptFileStreamWriter;
struct DQTHandlePrivate;

class ZR_API IZRApiDQTHandle {
public:
    IZRApiDQTHandle();
    ~IZRApiDQTHandle();
    IZRApiDQTHandle(const IZRApiDQTHandle& other);
    IZRApiDQTHandle& operator=(const IZRApiDQTHandle& other);

    // Off: a plain file writer. On: an encrypting writer, finished by
    // EncryptStreamWriter; null when it cannot be opened.
    ICA_StreamWriter* CreateStreamWriter(const CCA_String& path);
    // Completes, deletes and nulls a writer that CreateStreamWriter made
    // encrypting; any other writer stays the caller's, untouched.
    void EncryptStreamWriter(ICA_StreamWriter*& writer);
    // Off: a plain file reader. On: a decrypting reader; null when the file is
    // not an encrypted file whose key the service gives back.
    ICA_StreamReader* Decrypt(const CCA_String& path);
    // Off: `reader` itself. On: a new memory reader of the decrypted content of
    // `reader` (which stays the caller's); null on any failure.
    ICA_StreamReader* Decrypt(ICA_StreamReader* reader);
    // Writes the content of `reader` to `path`, encrypted when on. The file is
    // replaced only when all of it was written; a file written in place (its
    // folder takes no new file) is touched only once the service wrapped the key.
    void Encrypt(ICA_StreamReader* reader, const CCA_String& path);
    // Writes the content of `reader` to `writer` (encrypted when on); the
    // reader's position is kept when off.
    void Encrypt(ICA_StreamReader* reader, ICA_StreamWriter* writer);

    // The settings read at construction (library-internal layout).
    const DQTHandlePrivate* PrivateState() const { return m_private.get(); }

private:
    int EncryptStream(ICA_StreamReader* reader, ICA_StreamWriter* writer);
    int DecryptStream(ICA_StreamReader* reader, ICA_StreamWriter* writer);
    int OpenWriter(CCA_EncryptFileStreamWriter* writer, const CCA_WString& path);
    int OpenReader(CCA_EncryptFileStreamReader* reader, const CCA_WString& path);
    int FinishWriter(CCA_EncryptFileStreamWriter* writer);
    bool On() const { return m_enabled && m_ready; }

    std::shared_ptr<DQTHandlePrivate> m_private;
    bool m_enabled = false;
    bool m_ready = false;
};
