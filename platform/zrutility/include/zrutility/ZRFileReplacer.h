// Replacing a file whole: the new content goes to a fresh file beside the target,
// which takes the target's place by rename once it is complete. Until then the
// target stays as it was; a replacement that is not committed leaves nothing behind.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrutility/ZRUtilityExport.h"

// The target is judged once, when the replacement begins:
// - a symbolic link is followed to the file it names, which is replaced; the link stays;
// - an existing file must be writable by the caller, and a file that grants no one
//   write permission (0444) is refused to a privileged caller too; the new file
//   gets the old one's mode and, where the caller may set them, its owner and group;
// - a new file gets the mode that creating it would have given (0666 less the umask);
// - a target that is no regular file (a device, a pipe), and a writable file in a
//   folder where the caller may not create files, are written in place;
// - a folder is refused.
// The fresh file has a short name of its own (".zr" and six characters, with the
// target's extension when that is short), so any target name within the file
// name limit can be replaced.
class ZRUTILITY_API ZRFileReplacer {
public:
    ZRFileReplacer() = default;
    // Discards a replacement that was not committed.
    ~ZRFileReplacer();
    ZRFileReplacer(const ZRFileReplacer&) = delete;
    ZRFileReplacer& operator=(const ZRFileReplacer&) = delete;

    // Prepares the replacement of `target` (UTF-8) and creates the fresh file.
    // 0, or the errno value that says why not (EACCES for a target the caller may
    // not write, EISDIR for a folder, ELOOP for a loop of links ...).
    int Begin(const char* target);
    // The file to write (UTF-8): the fresh file, or the target written in place.
    const CCA_String& WritePath() const { return m_write; }
    // Gives the fresh file its mode and owner, flushes it to disk and renames it
    // over the target. 0 or an errno value; on failure the target stays as it was.
    int Commit();
    // Removes the fresh file, if any.
    void Discard();

private:
    CCA_String m_target;  // the file that is replaced, links resolved
    CCA_String m_write;
    CCA_String m_temp;    // empty when writing in place or when done
    bool m_existed = false;
    unsigned m_mode = 0;
    unsigned m_uid = 0, m_gid = 0;
};
