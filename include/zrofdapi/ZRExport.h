// Symbol visibility of the library: only what hosts and plugins need is exported.
#pragma once

#define ZR_API __attribute__((visibility("default")))
