// Symbol visibility of the base library.
#pragma once

#if defined(ZRBASE_BUILD)
#define ZRBASE_API __attribute__((visibility("default")))
#else
#define ZRBASE_API __attribute__((visibility("default")))
#endif
