#include "app/GameManager.h"

#include "app/ActionLog.h"

GameManager* GameManager::_gameManager = nullptr;

GameManager::GameManager() : _editorLocale("en_US") {}

GameManager::~GameManager() = default;

GameManager* GameManager::getInstance() {
    if (!_gameManager) _gameManager = new GameManager();
    return _gameManager;
}

void GameManager::purge() {
    _translationMap.clear();
    rimo::ActionLog::flushAll();
    if (!_gameManager) return;
    GameManager* manager = _gameManager;
    _gameManager = nullptr;
    manager->release();
}
