// What input reads and writes of the running game, answered by the game manager: the common variables of
// its play state and the geometry of the scene its canvas shows. The game manager installs one for input
// while it lives.
#pragma once

#include "input/InputGameState.h"

class GameManager;

class GameManagerInputState : public InputGameState {
public:
    explicit GameManagerInputState(const GameManager* manager) : _manager(manager) {}

    bool hasPlayData() const override;
    double getCommonVariable(int id) const override;
    // Through the variable's game-side write, which leaves a read-only variable as it is.
    void setCommonVariable(int id, double value) override;
    // A scene runs while the manager's canvas is the director's running scene and its next scene id names
    // a scene of the project.
    bool getSceneView(SceneView& view) const override;

private:
    const GameManager* _manager;
};
