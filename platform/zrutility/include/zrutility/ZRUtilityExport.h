// Symbol visibility of the utility library.
#pragma once

#define ZRUTILITY_API __attribute__((visibility("default")))
// Members of exported classes that only the library itself calls.
#define ZRUTILITY_LOCAL __attribute__((visibility("hidden")))
