/*
 * Resolves one variable reference to a number for text expansion, reading the live state instead
 * of the project's definitions. Object id 0 without an instance name leads to the common
 * variables; any other reference leads to an instance in the current scene. Both paths yield a
 * PlayVariableData or null, and null becomes a false return.
 */
#include "app/GameManagerTextVariables.h"

#include <cstring>

#include "app/GameManager.h"
#include "data/object/PlayData.h"
#include "data/object/PlayObjectData.h"
#include "data/object/PlayVariableData.h"
#include "object/Object.h"
#include "scene/Scene.h"

using rimo::data::PlayVariableData;

namespace {

// A non-null name makes id irrelevant. The name belongs to the definition, not to the running
// variable, so entries without a definition are passed over, and of two equal names the first in
// the list wins.
PlayVariableData* commonVariable(rimo::data::PlayData* play, int id, const char* name) {
    if (!name) return play->getCommonVariableData(id);
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(play->getCommonVariableList(), element) {
        auto* variable = dynamic_cast<PlayVariableData*>(element->getObject());
        rimo::data::VariableData* definition = variable ? variable->getVariableData() : nullptr;
        if (definition && std::strcmp(definition->getName(), name) == 0) return variable;
    }
    return nullptr;
}

PlayVariableData* instanceVariable(rimo::Scene* scene, int objectId, const char* instanceName, int id,
                                   const char* name) {
    rimo::Object* object = instanceName ? scene->getObjectInstanceByName(-1, instanceName)
                                        : scene->getObjectInstance(objectId, -1, rimo::SceneLayer::kTypeAll);
    rimo::data::PlayObjectData* play = object ? object->getPlayObjectData() : nullptr;
    if (!play) return nullptr;
    return name ? play->getVariableDataByName(name) : play->getVariableData(id);
}

} // namespace

bool GameManagerTextVariables::findVariableValue(int objectId, const char* instanceName, int variableId,
                                                 const char* variableName, double* value) {
    GameManager* manager = GameManager::peekInstance();
    if (!manager) return false;
    PlayVariableData* variable = nullptr;
    // An instance name overrides id 0: with objectId 0 and instanceName "door", the variable is
    // looked for on "door", not among the common ones.
    if (!instanceName && objectId == 0) {
        rimo::data::PlayData* play = manager->getPlayData();
        variable = play ? commonVariable(play, variableId, variableName) : nullptr;
    } else {
        rimo::Scene* scene = manager->getCurrentScene();
        variable = scene ? instanceVariable(scene, objectId, instanceName, variableId, variableName) : nullptr;
    }
    // *value is written only on success, so a caller's default survives a false return.
    if (!variable) return false;
    *value = variable->getValue();
    return true;
}
