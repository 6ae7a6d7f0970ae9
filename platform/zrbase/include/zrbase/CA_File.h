// Whole-file helpers of the base library.
#pragma once

#include "zrbase/CCA_Stream.h"
#include "zrbase/ZRBaseExport.h"

// Saves the reader's whole content, from position 0, to `localPath` (local code
// page) and puts the reader's position back. The file is replaced only when all
// of it was written; false otherwise, the old file left as it was.
ZRBASE_API bool CA_SaveFile(const char* localPath, ICA_StreamReader* reader);
