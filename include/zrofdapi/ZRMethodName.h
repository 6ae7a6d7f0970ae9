// Upper-case names of the module methods, by interface type and method index.
// A method index is the index of the method's support flag in IZRApi_DevInterface.
#pragma once

#include "zrofdapi/ZRExport.h"

// The name of method `methodIndex` of interface type `interfaceType`. The empty
// string for an interface type outside 1..13, for index 255 and for an index that
// has no name. The result is a static string; never free it.
ZR_API const char* GetMethodName(unsigned char interfaceType, unsigned char methodIndex);
// The same for the packed form: interface type in bits 8..15, method index in
// bits 0..7; bits 16..31 are ignored.
ZR_API const char* GetMethodName(unsigned int packed);
