// What input reads and writes of the running game: the play state's common variables and the geometry of
// the running scene. The game manager installs one at start-up; without one, input runs as it does with no
// play state and no scene (player selection and the mouse variables wait).
#pragma once

#include "math/Geometry.h"
#include "math/Vec2.h"

class InputGameState {
public:
    struct SceneView {
        cocos2d::Size visibleSize;   // the engine's visible size
        cocos2d::Size displaySize;   // the area the scene's camera shows
        cocos2d::Size sceneSize;     // the scene in pixels
        cocos2d::Vec2 layerPosition; // the position of the layer that shows the scene
    };

    virtual ~InputGameState() = default;

    // Whether a play state exists (a project has started).
    virtual bool hasPlayData() const = 0;
    // A common variable's value (0 when there is none).
    virtual double getCommonVariable(int id) const = 0;
    // Sets a common variable as the game does: a read-only variable keeps its value.
    virtual void setCommonVariable(int id, double value) = 0;
    // The running scene's geometry; false when no scene runs.
    virtual bool getSceneView(SceneView& view) const = 0;

    // The state input uses (not owned); null for none.
    static InputGameState* getCurrent() { return s_current; }
    static void setCurrent(InputGameState* state) { s_current = state; }

private:
    static inline InputGameState* s_current = nullptr;
};
