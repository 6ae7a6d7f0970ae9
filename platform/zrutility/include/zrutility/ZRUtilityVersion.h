// Version of the utility library.
#pragma once

#include "zrutility/ZRUtilityExport.h"

// "major.minor.patch" of this build of the utility library.
ZRUTILITY_API const char* GetUtilityVersion();
