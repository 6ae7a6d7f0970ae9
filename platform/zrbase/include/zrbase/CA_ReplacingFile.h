// Writing a file in full before it takes the place of the old one.
#pragma once

#include <string>

#include "zrbase/CCA_String.h"
#include "zrbase/ZRBaseExport.h"

// The output goes to a temporary file beside the target (same folder and
// extension, made exclusively, mode 0600 until committed), which replaces the
// target only on Commit. A failed write leaves the target as it was, and
// creates none that did not exist. A symbolic link is followed: the file it
// names is replaced, the link stays. A target that is no regular file (a device,
// a pipe) is written in place.
class ZRBASE_API ReplacingFile {
public:
    ReplacingFile() = default;
    // Removes the temporary file when it was not committed.
    ~ReplacingFile() { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False when the folder takes no new file.
    bool Create(const wchar_t* target);
    // Where to write: the temporary file, or the target itself when written in place.
    const wchar_t* Path() const { return m_wide.c_str(); }
    // Gives the written file the target's mode (or that of a new file) and moves it
    // over the target.
    bool Commit();
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
    CCA_WString m_wide;
    bool m_inPlace = false;
};
