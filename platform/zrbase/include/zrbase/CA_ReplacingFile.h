// Writing a file in full before it takes the place of the old one.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

// The output goes to a fresh file beside the target (mode 0600 until committed),
// which takes the target's place by rename on Commit. Until then the target stays
// as it was; a replacement that is not committed leaves nothing behind.
// The target is judged once, by Create:
// - a symbolic link is followed to the file it names, which is replaced; the link stays;
// - an existing file must be writable by the caller, and a file that grants no one
//   write permission (0444) is refused to a privileged caller too; the new file
//   gets the old one's mode and, where the caller may set them, its owner and group;
// - a new file gets the mode that creating it would have given (0666 less the umask);
// - a target that is no regular file (a device, a pipe), and a writable file in a
//   folder where the caller may not create files, are written in place (the caller
//   empties a regular file itself, once what it writes is ready: there is then no
//   old content to fall back to);
// - a folder is refused.
// The fresh file has a short name of its own (".zr" and six characters, with the
// target's extension when that is at most 16 bytes), so any target name within the
// file name limit can be replaced. Failures leave the reason in errno (EACCES for a
// target the caller may not write, EISDIR for a folder, ELOOP for a loop of links ...).
class ZRBASE_API ReplacingFile {
public:
    ReplacingFile() = default;
    // Removes the fresh file when it was not committed.
    ~ReplacingFile() { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Prepares the replacement of `target` and creates the fresh file; false with errno set.
    bool Create(const wchar_t* target);
    bool Create(const char* utf8Target);
    // Where to write: the fresh file, or the target itself when written in place.
    const wchar_t* Path() const { return m_wide.c_str(); }
    const CCA_String& Utf8Path() const { return m_write; }
    // Whether Path() is the target itself, so that opening it for writing empties it.
    bool InPlace() const { return !m_write.IsEmpty() && m_temp.IsEmpty(); }
    // Gives the fresh file its mode and owner, flushes it to disk and renames it over
    // the target; false with errno set, the target then as it was.
    bool Commit();
    // Removes the fresh file, if any.
    void Discard();

private:
    // Forgets the replacement, sets errno to `code` and answers false.
    bool Fail(int code);
    bool WriteInPlace();

    CCA_String m_target;  // the file that is replaced, links resolved
    CCA_String m_write;
    CCA_WString m_wide;
    CCA_String m_temp;  // empty when writing in place or when done
    bool m_existed = false;
    unsigned m_mode = 0;
    unsigned m_uid = 0, m_gid = 0;
};
