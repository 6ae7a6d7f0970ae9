// The C locale as an object, for number formatting and parsing that must not
// follow the host's LC_NUMERIC.
#pragma once

#include <clocale>
#include <locale.h>

#include "zrbase/ZRBaseExport.h"

// Made once and never freed; (locale_t)0 only when the system cannot make it.
ZRBASE_API locale_t CA_CLocale();
// strtod in the C locale (atof when `end` is null); 0 for null.
ZRBASE_API double CA_StrToDouble(const char* text, char** end = nullptr);
