// What the menu reads of the running game, without making a game manager where there is none.
#pragma once

#include <imgui.h>

#include "app/GameManager.h"

namespace rimo::menu {

inline data::ProjectData* project() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getProjectData() : nullptr;
}

inline Scene* currentScene() {
    GameManager* manager = GameManager::peekInstance();
    return manager ? manager->getCurrentScene() : nullptr;
}

inline const char* tr(const char* text) {
    return GameManager::tr(text, "");
}

// Sizes a window that opens this frame and places it where it covers no other open window of the menu: the
// first such place below the menu bar, top to bottom, then left to right, inside the screen; where there is
// none, the place inside the screen that covers the least of them. A window larger than the screen below the
// menu bar opens at that size. An open window keeps its place and size.
void placeOpeningWindow(const char* name, const ImVec2& size);

} // namespace rimo::menu
