// The registration routines of Rimo's families, each in the .cpp of its family; registerRimoObject calls
// them in Rimo's member order. Each defines its family on `rimo` (see script/ScriptFamily.h) and returns
// false, with the exception pending, when it could not.
#pragma once

#include "script/ScriptNatives.h"

namespace rimo::scriptapi {

// RimoObject.cpp
bool registerActionCommands(JSContext* cx, JS::HandleObject rimo);
bool registerControllers(JSContext* cx, JS::HandleObject rimo);
// RimoSwitchesVariables.cpp: the common switches and variables, with their id constants.
bool registerSwitches(JSContext* cx, JS::HandleObject rimo);
bool registerVariables(JSContext* cx, JS::HandleObject rimo);

} // namespace rimo::scriptapi
