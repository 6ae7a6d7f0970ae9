#include "zrutility/ZRUtilityVersion.h"

const char* GetUtilityVersion() { return "5.11.25"; }
