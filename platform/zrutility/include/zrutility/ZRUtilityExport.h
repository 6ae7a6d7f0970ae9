// Symbol visibility of the utility library.
#pragma once

#define ZRUTILITY_API __attribute__((visibility("default")))
