#include "zrofdapi/ZRSignRecords.h"

// Every member is copied in order; arrays take the source's count and grow-by and
// assign element by element, the map is copied deep, the certificates through
// their own copy.
SignInfo::SignInfo() = default;
SignInfo::SignInfo(const SignInfo& other) = default;
SignInfo& SignInfo::operator=(const SignInfo& other) = default;
SignInfo::~SignInfo() = default;
