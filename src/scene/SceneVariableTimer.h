// A play variable turned into a stopwatch by the timer command: every full frame of the scene it counts up
// by the frame's seconds, or down towards 0 (and then stays at 0), until the command stops it. Writes go
// through the variable's own rule, so a read-only variable keeps its value while the timer runs.
#pragma once

#include "data/Record.h"
#include "data/object/PlayVariableData.h"

namespace rimo {

class SceneVariableTimer : public cocos2d::Ref {
public:
    enum EnumCountType : int {
        kCountTypeUp = 0,
        kCountTypeDown = 1,
    };

    // A stopped timer of the variable.
    static SceneVariableTimer* create(data::PlayVariableData* variable, EnumCountType countType);

    virtual bool init(data::PlayVariableData* variable, EnumCountType countType);
    RIMO_PROPERTY(EnumCountType, countType, CountType)
    RIMO_PROPERTY(data::PlayVariableData*, variableData, VariableData)

public:
    // Writes value into the variable and runs from 0 s.
    void start(double value);
    void end();
    // One step of dt seconds of scene time.
    void update(float dt);
    bool isRunning() const { return _elapsed >= 0.0f; }
    // Seconds since the timer was (re)started; negative while stopped.
    float getElapsed() const { return _elapsed; }

protected:
    SceneVariableTimer() = default;

    float _elapsed = -1.0f;
};

} // namespace rimo
