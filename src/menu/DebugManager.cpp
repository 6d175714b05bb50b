#include "menu/DebugManager.h"

namespace rimo {

namespace {
DebugManager* s_instance = nullptr;
} // namespace

DebugManager* DebugManager::getInstance() {
    if (!s_instance) {
        s_instance = new DebugManager();
        s_instance->init();
    }
    return s_instance;
}

void DebugManager::purge() {
    if (s_instance) s_instance->release();
    s_instance = nullptr;
}

bool DebugManager::init() {
    setExecuteLogWindow(DebugExecuteLogWindow::create());
    return true;
}

} // namespace rimo
