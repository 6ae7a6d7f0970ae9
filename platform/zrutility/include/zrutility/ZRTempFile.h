// Temporary files: a fresh path in a private folder, removed with its owner.
#pragma once

#include "zrbase/CCA_String.h"
#include "zrutility/ZRUtilityExport.h"

// Each object owns a private folder (mkdtemp under $TMPDIR, else /tmp, mode 0700)
// made at its first generateFilePath. The file is created empty there with
// O_CREAT | O_EXCL and mode 0600, so writers may open it and no one else holds it.
// Destruction removes the file and the folder with anything left in it.
class ZRUTILITY_API TempFile {
public:
    TempFile();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Extension of the files generated from now on, with or without its dot ("PDF", ".ofd").
    void setFileExt(const char* ext);
    // Creates a new empty file (removing the one generated before) and answers its
    // path (UTF-8); empty when the folder or the file cannot be made.
    CCA_String generateFilePath();
    // The path of the current file, empty before generateFilePath or after a failure.
    const CCA_String& getFilePath() const { return m_path; }

private:
    void RemoveFile();

    CCA_String m_dir;
    CCA_String m_ext;
    CCA_String m_path;
    unsigned m_counter = 0;
};
