// What the menu reads of the running game, without making a game manager where there is none.
#pragma once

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

} // namespace rimo::menu
