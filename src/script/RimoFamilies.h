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
// RimoSettings.cpp: the project's sizes and path, and the players' characters.
bool registerSettings(JSContext* cx, JS::HandleObject rimo);
// RimoScenes.cpp: scene definitions with their layers.
bool registerScenes(JSContext* cx, JS::HandleObject rimo);
// RimoObjects.cpp: object definitions with their bullets, actions, viewports, switches and variables.
bool registerObjects(JSContext* cx, JS::HandleObject rimo);
// RimoResources.cpp: resource definitions by id and name.
bool registerImages(JSContext* cx, JS::HandleObject rimo);
bool registerFonts(JSContext* cx, JS::HandleObject rimo);
bool registerMovies(JSContext* cx, JS::HandleObject rimo);
bool registerBgms(JSContext* cx, JS::HandleObject rimo);
bool registerSes(JSContext* cx, JS::HandleObject rimo);
bool registerVoices(JSContext* cx, JS::HandleObject rimo);
// RimoTexts.cpp: texts in every language, and expanded.
bool registerTexts(JSContext* cx, JS::HandleObject rimo);
// RimoAnimations.cpp: animations down to their motions, directions and tracks.
bool registerAnimations(JSContext* cx, JS::HandleObject rimo);
// RimoPortals.cpp
bool registerPortals(JSContext* cx, JS::HandleObject rimo);
// RimoObjectInstances.cpp: handles on running objects, with their switches, variables, commands
// (RimoInstanceCommands.cpp) and conditions (RimoInstanceConditions.cpp).
bool registerObjectInstances(JSContext* cx, JS::HandleObject rimo);
// RimoSceneInstances.cpp
bool registerSceneInstances(JSContext* cx, JS::HandleObject rimo);

} // namespace rimo::scriptapi
