// Where the "\V[" text tag finds the values it shows, answered by the running game manager: the common
// variables of its play state, and the variables of the instances running in its current scene. The game
// manager installs one for the project data's text expansion while it lives.
#pragma once

#include "data/project/ProjectData.h"

class GameManagerTextVariables : public rimo::data::TextVariableSource {
public:
    // Common variables are searched in the play state's order, by id or by their definition's name; an
    // instance is the current scene's first of object type objectId (scene layers, then menu layers) or the
    // one named instanceName (Scene::getObjectInstanceByName), and its variable is found by id or by name.
    bool findVariableValue(int objectId, const char* instanceName, int variableId, const char* variableName,
                           double* value) override;
};
