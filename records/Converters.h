// Converters of the action event names; internal to the library.
#pragma once

#include "api/ZRInternal.h"
#include "records/RecordJson.h"
#include "zrofdapi/G_Action.h"

namespace zr {
// "DO" ... "LEAVE" (1 to 8); "DO" stands in for anything else.
ZR_INTERNAL_API extern const EnumTable kEventTypeNames;
}  // namespace zr

// Exact names in value order; any other text gives 1 ("DO").
ZR_INTERNAL_API enum G_Action::EventType EventTypeFromString(const CCA_String& text);
// Values outside 1 to 8 give "DO".
ZR_INTERNAL_API CCA_String EventTypeToString(enum G_Action::EventType type);
