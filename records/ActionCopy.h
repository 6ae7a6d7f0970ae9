// New and copied actions of the five kinds an outline item carries.
#pragma once

#include "zrofdapi/G_Action.h"

namespace zr {
// A new action of kind 1 to 5 with its defaults; null for any other kind.
G_Action* NewOutlineAction(enum G_Action::ActionType type);
// A copy of an action of one of the five classes (by its class, not by its
// ActionType member); null for any other action.
G_Action* CopyOutlineAction(const G_Action* action);
}  // namespace zr
