// One action box of an object's action program at run time: its action record, the object that runs it,
// the links that leave it (grouped by priority, highest first) and the commands still to run in this
// activation of the action.
//
// Each frame the owner asks checkActionLinkCondition for the next action (unless the action holds), then
// runs update(dt): the command loop runs commands from the front of the list until the list is empty, a
// command holds (a wait, or a script result 2) or a command ends the loop (an action switch, result 3).
// Kept commands go back to the front of the list and run again next frame, in the order they were kept.
//
// Duration is in seconds of the object's scaled time. Times ending in 300 are in 1/300 s.
#pragma once

#include <vector>

#include "base/Array.h"
#include "base/Dictionary.h"
#include "base/RefPtr.h"
#include "data/Record.h"
#include "data/object/ObjectActionData.h"
#include "data/object/ObjectActionLinkConditionData.h"
#include "data/object/ObjectActionLinkData.h"
#include "data/object/ObjectCommandData.h"
#include "data/object/ObjectData.h"
#include "data/object/ObjectInputConditionData.h"
#include "data/object/PlaySwitchData.h"
#include "data/object/PlayVariableData.h"
#include "math/Vec2.h"
#include "system/ScriptName.h"

namespace rimo {

class Object;
class Scene;
class SceneLayer;

class ObjectAction : public cocos2d::Ref {
public:
    // What an int-reporting command (script, plugin) tells the loop.
    enum EnumCommandResult : int { kCommandResultNone = 0, kCommandResultKeep = 1, kCommandResultHold = 2,
                                   kCommandResultEnd = 3 };

    // settingId: the common action setting's id, -1 for an action of the type's own program.
    static ObjectAction* create(data::ObjectActionData* actionData, Object* object, bool common, int settingId);

    RIMO_PROPERTY(data::ObjectData*, objectData, ObjectData)
    RIMO_PROPERTY(data::ObjectActionData*, objectActionData, ObjectActionData)
    // The link taken last when this action chose its successor.
    RIMO_PROPERTY(data::ObjectActionLinkData*, objectActionLinkData, ObjectActionLinkData)
    // Priority -> __Array of links, inserted in descending priority.
    RIMO_PROPERTY(cocos2d::__Dictionary*, nextObjectActionLinkList, NextObjectActionLinkList)
    // The commands still to run in this activation.
    RIMO_PROPERTY(cocos2d::__Array*, objCommandList, ObjCommandList)
    RIMO_PROPERTY(float, duration, Duration)
    RIMO_PROPERTY(bool, ignored, Ignored)
    RIMO_PROPERTY(bool, isCommon, IsCommon)
    RIMO_PROPERTY(int, commonActionSettingId, CommonActionSettingId)
    // For a common action, the action to return to; -1 the type's initial action.
    RIMO_PROPERTY(int, preActionID, PreActionID)
    // The loop stopped at a hold; while set the owner tests no link of this action.
    RIMO_PROPERTY(bool, hasHoldCommandList, HasHoldCommandList)
    RIMO_PROPERTY(int, dispDirection, DispDirection)

public:
    int getId() const;
    // The object that runs the action (not retained: the object owns its actions).
    Object* getObject() const { return _object; }
    SceneLayer* getSceneLayer() const;
    Scene* getScene() const;
    // Older name of getIsCommon.
    bool getCommon() const { return getIsCommon(); }

    // ---- links and the command loop (ObjectAction.cpp)
    // links: the links from any action, in order (a common action does not look at them).
    void registActionLink(cocos2d::__Array* links);
    // The id of the action to switch to, or -1 to stay.
    int checkActionLinkCondition();
    void update(float dt);
    // With true, restarts the action: Duration 0 and the full command list.
    void setup(bool restart);
    // The commands with those marked configurable per instance replaced by the placed instance's version;
    // a start-point object runs the type's own. A configurable command the instance lacks keeps the type's.
    static cocos2d::__Dictionary* getObjCommandListByInstanceConfigurable(cocos2d::__Dictionary* commands,
                                                                          cocos2d::__Dictionary* instance,
                                                                          Object* object);
    cocos2d::__Dictionary* getObjCommandListByInstanceConfigurable(cocos2d::__Dictionary* commands,
                                                                   cocos2d::__Dictionary* instance);
    // The operation of one command; what it reports to the loop. Public so that scripts run commands.
    struct CommandOutcome {
        bool keep = false;
        bool hold = false;
        bool end = false;
    };
    CommandOutcome execCommand(data::ObjectCommandData* command);

    // ---- link conditions (ObjectActionConditions.cpp)
    // -1: no link condition that is not ignored; 1 they hold; 0 they fail.
    int checkLinkCondition(data::ObjectActionLinkData* link);
    bool checkLinkConditionWallTouched(data::ObjectActionLinkConditionWallTouchedData* c);
    bool checkLinkConditionNoWall(data::ObjectActionLinkConditionNoWallData* c);
    bool checkLinkConditionWallAhead(data::ObjectActionLinkConditionWallAheadData* c);
    bool checkLinkConditionNoWallAhead(data::ObjectActionLinkConditionNoWallAheadData* c);
    bool checkLinkConditionHpZero(data::ObjectActionLinkConditionHpZeroData* c);
    bool checkLinkConditionProbability(data::ObjectActionLinkConditionProbabilityData* c);
    bool checkLinkConditionWaitTime(data::ObjectActionLinkConditionWaitTimeData* c);
    bool checkLinkConditionAnimationFinished(data::ObjectActionLinkConditionAnimationFinishedData* c);
    bool checkLinkConditionJumpTop(data::ObjectActionLinkConditionJumpTopData* c);
    bool checkLinkConditionSlopeTouched(data::ObjectActionLinkConditionSlopeTouchedData* c);
    bool checkLinkConditionBuriedInWallData(data::ObjectActionLinkConditionBuriedInWallData* c);
    bool checkLinkConditionSwitchVariableChanged(data::ObjectActionLinkConditionSwitchVariableChangedData* c);
    bool checkLinkConditionLocked(data::ObjectActionLinkConditionLockedData* c);
    bool matchLockedObject(data::ObjectActionLinkConditionLockedData* c, Object* x) const;
    bool checkLinkConditionObjectActionChanged(data::ObjectActionLinkConditionObjectActionChangedData* c);
    bool checkLinkConditionScript(data::ObjectActionLinkConditionScriptData* c);
    bool checkLinkConditionCustom(data::ObjectActionLinkConditionCustomData* c, data::ObjectActionLinkData* link);
    // The switch table: 0 on, 1 off, 2 turned on, 3 turned off.
    static bool checkSwitchCondition(data::PlaySwitchData* record, int condition);
    // v (in single precision) against c: 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 !=.
    static bool checkVariableCondition(data::PlayVariableData* record, int op, double c);

    // ---- object-relation conditions (ObjectActionRelations.cpp)
    // Directions are keypad directions (8 up, 6 right, 2 down, 4 left); centres are compared in engine axes.
    bool checkLinkConditionObjectNear(data::ObjectActionLinkConditionObjectNearData* c);
    bool checkLinkConditionObjectFacingEachOther(data::ObjectActionLinkConditionObjectFacingEachOtherData* c);
    bool checkLinkConditionObjectFacing(data::ObjectActionLinkConditionObjectFacingData* c);
    bool checkLinkConditionObjectFacingDirection(data::ObjectActionLinkConditionObjectFacingDirectionData* c);
    // Another object's attack touched the owner's hit area on the asked sides (contacts of the last pass).
    bool checkLinkConditionAttackAreaTouched(data::ObjectActionLinkConditionAttackAreaTouchedData* c);
    // The owner's attack touched one of the selected objects on the asked sides of its attack area.
    bool checkLinkConditionObjectHit(data::ObjectActionLinkConditionObjectHitData* c);
    // A selected object's attack area lies in a direction and within a distance of the owner's hit area.
    bool checkLinkConditionAttackAreaNear(data::ObjectActionLinkConditionAttackAreaNearData* c);
    // The keypad direction in which b lies as seen from a (both in engine axes).
    static int getDirectionBetween(const cocos2d::Vec2& a, const cocos2d::Vec2& b);
    // d against the reference r (objectDirection), or against the direction bits (990 every direction);
    // otherDirections inverts the answer.
    static bool checkDirection(int d, int r, bool objectDirection, int directionBit, bool otherDirections);

    // ---- input conditions (ObjectActionInput.cpp)
    bool checkInputCondition(data::ObjectActionLinkData* link);
    static bool checkInputTrigger(int triggerType, int operationKeyId, int controllerId);
    bool checkInputConditionOne(data::ObjectInputConditionData* condition);

    // ---- command targets (ObjectActionTargets.cpp)
    // Instances of an object type in the owner's layer kind (type -1) or in both kinds (2).
    cocos2d::__Array* getTargetObjectById(int objectId, int type) const;
    Object* getTargetObjectInstanceId(int instanceId, int type) const;
    // The instance named by object variable 21 of the type in the project play data.
    Object* getSingleInstance(int objectId, int type) const;
    // The objects locked by the owner, in the owner's layer kind (type -1) or in both (2).
    cocos2d::__Array* getTargetObjectLocked(int type) const;
    // The objects an object id (-2 the acting object, -1 none, else a type) and an instance qualifier (-2
    // every instance, -1 the single instance, n >= 0 the instance n) designate, in layers of the type.
    cocos2d::__Array* getTargetObjects(int objectId, int qualifier, int type) const;
    // The objects of a group (-1 every group) in layers of the type.
    cocos2d::__Array* getTargetObjectByGroup(int group, int type) const;
    // The selection of the move and push/pull commands: 0 a group, 1 an object type's instances, 2 the
    // objects touching the owner's walls less the excluded groups' bits, 3 the objects the owner locked.
    // With ownInstance, object id -2 and qualifier -1 name the instance with the owner's instance id.
    cocos2d::__Array* getTargetObjectsByTargetting(int targettingType, int group, int objectId, int qualifier,
                                                   int excludeGroupBits, bool ownInstance) const;

    // ---- switch and variable commands (ObjectActionSwitchVariable.cpp)
    // The objects whose switch or variable a change names by object type and qualifier: every and the
    // single instance in both layer kinds, an instance by its id in the owner's layer kind.
    cocos2d::__Array* getChangedObjects(int objectId, int qualifier) const;
    void execActionSwitchVariableChange(data::ObjectCommandSwitchVariableChangeData* command);
    void execActionSwitchVariableReset(data::ObjectCommandSwitchVariableResetData* command);
    static void applySwitchChange(data::PlaySwitchData* record, int value);
    static double calcVariableChange(int op, double current, double source);
    // A random integer from min to max (bounds given the wrong way round are swapped).
    static double randomInRange(int min, int max);
    // Changes one variable as the command says; false when the source gives no value.
    bool evalVariableScript(data::ObjectCommandSwitchVariableChangeData* command, data::PlayVariableData* target);

    // ---- own movement commands (ObjectActionMovement.cpp)
    void execActionDirectionMove(data::ObjectCommandDirectionMoveData* command);
    void execActionDisplayDirectionMove(data::ObjectCommandDisplayDirectionMoveData* command);

    // ---- lock command (ObjectActionLock.cpp)
    // Locks the objects the owner perceives; false: the command is done after one run.
    bool execActionObjectLock(data::ObjectCommandObjectLockData* command);
    // Appends the objects of all (other than the owner, not yet chosen) inside a switched-on fan of the
    // owner's viewport light settings, the fan turned with the owner's display direction.
    void appendInViewportLights(std::vector<Object*>& chosen, cocos2d::__Array* all) const;

    // ---- move, attack, destroy and disable commands (ObjectActionObjects.cpp)
    // Generate object (2) and change object (3); a missing type or a test-play-only type makes nothing.
    void execActionObjectCreate(data::ObjectCommandObjectCreateData* command);
    void execActionObjectChange(data::ObjectCommandObjectChangeData* command);
    // An object of the type made by a script at the scene position (x, y) in the current scene's layer with
    // that id (1: the front layer); its instance id, or -1 when nothing is made (no such type or layer, or a
    // test-play-only type).
    static int execActionObjectCreateForScript(int objectId, int x, int y, int layerId);
    // Where a generated object appears beside base (scene coordinates).
    cocos2d::Vec2 calcObjectCreatePosition(data::ObjectCommandObjectCreateData* command, Object* base) const;
    // Where a changed object appears; false when the asked connection point is missing.
    bool calcObjectChangePosition(data::ObjectCommandObjectChangeData* command, Object* base,
                                  cocos2d::Vec2& out) const;
    void execActionObjectMove(data::ObjectCommandObjectMoveData* command);
    // Move layer (7): a layer the scene doesn't have leaves the object where it is.
    void execActionLayerMove(data::ObjectCommandLayerMoveData* command);
    void execActionAttackSetting(data::ObjectCommandAttackSettingData* command);
    void execActionDisappear(data::ObjectCommandDisappearData* command);
    void execActionDisappearObjectRecover(data::ObjectCommandDisappearObjectRecoverData* command);
    void execActionDisable(data::ObjectCommandDisableData* command);
    void execActionDisableObjectEnable(data::ObjectCommandDisableObjectEnableData* command);

    // ---- gravity and game speed commands (ObjectActionScene.cpp)
    void execActionSceneGravityChange(data::ObjectCommandSceneGravityChangeData* command);
    void execActionGameSpeedChange(data::ObjectCommandGameSpeedChangeData* command);
    // Layer display (46, 47) and motion (48, 49): the layer of id layerIndex + 1, or with except every
    // other layer of the scene.
    void setLayerVisible(int layerIndex, bool except, bool visible);
    void setLayerActive(int layerIndex, bool except, bool active);

    // ---- action, wait, timer and scene commands (ObjectActionFlow.cpp)
    bool execActionActionExec(data::ObjectCommandActionExecData* command);
    void execActionWait(data::ObjectCommandWaitData* command);
    void execActionSceneTerminate(data::ObjectCommandSceneTerminateData* command);
    void execActionTimer(data::ObjectCommandTimerData* command);

    // ---- sound and effect commands (ObjectActionMedia.cpp)
    void execActionSoundPlay(data::ObjectCommandSoundPlayData* command);
    void execActionSoundStop(data::ObjectCommandSoundStopData* command);
    // Show Effect (28) and Hide Effects (44), through the effect manager.
    void execActionEffectShow(data::ObjectCommandEffectShowData* command);
    void execActionEffectRemove(data::ObjectCommandEffectRemoveData* command);
    void execActionMovieShow(data::ObjectCommandMovieShowData* command);
    void execActionImageShow(data::ObjectCommandImageShowData* command);
    // Where text windows, effects and particles start: position type 0 the acting object, 1 the objects it
    // locked (in scene order); other types none.
    cocos2d::__Array* getMediaBaseObjects(int positionType) const;
    // What hide effects and hide particles act on, among the objects of the acting object's layer kind:
    // targetting type 0 a group (-1 every group), 1 an object id (-2 the acting object, -3 every other
    // object, a type id), 5 every object; anything else none.
    cocos2d::__Array* getMediaRemoveTargets(int targettingType, int objectId, int group) const;

    // ---- text windows (ObjectActionMessages.cpp)
    // Show Text and Show Scrolling Text: one window at the acting object, or with position type 1 one at each
    // object it has locked.
    void execActionMessageShow(data::ObjectCommandMessageShowData* command);
    void execActionScrollMessageShow(data::ObjectCommandScrollMessageShowData* command);
    // ---- particle commands (ObjectActionParticles.cpp)
    // Show Particles (41): the animation's particles follow each base object (particle id 0 or more).
    void execActionParticleShow(data::ObjectCommandParticleShowData* command);
    // Hide Particles (45): the selected objects' groups of the particle id stop at once (-1: none).
    void execActionParticleRemove(data::ObjectCommandParticleRemoveData* command);
    // Where the particles start for a base object (scene coordinates, before the adjustment); false when
    // the connection point asked for is missing in the current frame.
    bool calcParticlePosition(data::ObjectCommandParticleShowData* command, Object* base, cocos2d::Vec2& out) const;

    // ---- scripts (ObjectActionScript.cpp)
    // Evaluates a script expression under the script time limit; false when it fails or is stopped. `where`
    // names it in the log line of a stop; a stopped script (by its key, the script's own text) does not run
    // again until the next project start. *stopped (when given) tells a stop or a refusal after one from an
    // error: the stop's line has said all there is to say, so the caller adds no line of its own. With `again`
    // (the script's text, for one asked again and again: a condition, every frame), a failure where it met a
    // taken-out plugin's code is said once until the next start, and *stopped tells the others too.
    static bool evalScriptNumber(const std::string& source, double& out, bool& isNumber, const ScriptName& where,
                                 const ScriptName& key, bool* stopped = nullptr);
    static bool evalScriptBool(const std::string& source, bool& out, const ScriptName& where, const ScriptName& key,
                               bool* stopped = nullptr, const char* again = nullptr);
    int execActionScriptEvaluate(data::ObjectCommandScriptEvaluate* command);
    // A plugin command, through Rimo.plugins.execActionCommand; 0 when there is none.
    int execActionCustom(data::ObjectCommandData* command);

    // ---- filter effects, view turns, camera area and shake (ObjectActionView.cpp)
    void execActionObjectFilterEffect(data::ObjectCommandObjectFilterEffectData* command);
    void execActionObjectFilterEffectRemove(data::ObjectCommandObjectFilterEffectRemoveData* command);
    // On the game manager's current scene.
    void execActionSceneEffect(data::ObjectCommandSceneEffectData* command);
    void execActionSceneEffectRemove(data::ObjectCommandSceneEffectRemoveData* command);
    // layerId 0 is the scene background.
    void applySceneFilterEffect(Scene* scene, int layerId, data::FilterEffect* effect);
    void removeSceneFilterEffect(Scene* scene, int layerId, int removeBit, float seconds);
    void execActionSceneRotateFlip(data::ObjectCommandSceneRotateFlipData* command);
    void execActionCameraAreaChange(data::ObjectCommandCameraAreaChangeData* command);
    void execActionSceneShake(data::ObjectCommandSceneShakeData* command);
    // An overlay's opacity (0 to 255) from its transparency in percent.
    static int getImageOverlayOpacity(int transparency);

    // ---- push/pull (ObjectActionPushPull.cpp)
    // True keeps the command for the next frame.
    bool execActionObjectPushPull(data::ObjectCommandObjectPushPullData* command);
    void execActionForthBackMoveTurn(data::ObjectCommandForthBackMoveTurnData* command);

    // ---- menu screens and file loads (ObjectActionMenu.cpp)
    void execActionMenuShow(data::ObjectCommandMenuShowData* command);
    void execActionMenuHide(data::ObjectCommandMenuHideData* command);
    void execActionFileLoad(data::ObjectCommandFileLoadData* command);

    // ---- wall, camera and light conditions (ObjectActionWalls.cpp)
    bool checkLinkConditionObjectWallTouched(data::ObjectActionLinkConditionObjectWallTouchedData* c);
    bool checkLinkConditionNoObjectWallTouched(data::ObjectActionLinkConditionNoObjectWallTouchedData* c);
    bool checkLinkConditionCameraOutOfRange(data::ObjectActionLinkConditionCameraOutOfRangeData* c);
    bool checkLinkConditionObjectFound(data::ObjectActionLinkConditionObjectFoundData* c);

protected:
    ObjectAction() = default;
    virtual bool init(data::ObjectActionData* actionData, Object* object, bool common, int settingId);
    void updateOtherExecAction();
    void logExecAction(data::ObjectCommandData* command);

    Object* _object = nullptr;
    // Counts restarts, so that the command loop sees a restart by one of its own commands.
    unsigned int _restarts = 0;
};

} // namespace rimo
