// The settings and debug menu: made once at start-up (or at first use) and kept for the process.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "menu/DebugExecuteLogWindow.h"

namespace rimo {

class DebugManager : public cocos2d::Ref {
public:
    // Made on first use; lives until purge().
    static DebugManager* getInstance();
    static void purge();

    virtual bool init();

    RIMO_PROPERTY(DebugExecuteLogWindow*, executeLogWindow, ExecuteLogWindow)
};

} // namespace rimo
