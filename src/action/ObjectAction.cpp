/*
 * Runs one action of an object: a list of commands worked through over the updates, and the links
 * that choose the action to follow. init stores the data and has setup fill the command list, with
 * the scene instance's own commands in place of the defaults where allowed. Each update runs
 * commands from the front through execCommand until one holds or ends the pass, then puts back
 * those to be repeated. registActionLink groups the links by priority, and
 * checkActionLinkCondition later walks these groups and returns the next action's id.
 */
#include "action/ObjectAction.h"

#include <algorithm>

#include "animation/BasePlayer.h"
#include "app/GameManager.h"
#include "object/BulletManager.h"
#include "object/Object.h"
#include "object/ObjectTemplateMove.h"
#include "scene/DebugMenu.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/TextWindows.h"

using namespace cocos2d;

namespace rimo {

namespace {

// Reads one id of a link's pair: index 0 is the action the link leaves, index 1 the one it leads
// to. -1 means no id: the pair is absent or too short, or the entry is not an integer.
int pairAt(data::ObjectActionLinkData* link, int index) {
    __Array* pair = link->getActionIdPair();
    if (!pair || static_cast<int>(pair->count()) <= index) return -1;
    auto* value = dynamic_cast<__Integer*>(pair->getObjectAtIndex(index));
    return value ? value->getValue() : -1;
}

} // namespace

// init's result goes to finishCreate through the lambda; it is false only when actionData is null.
// A null object is accepted: such an action has no type data, and its links are never followed.
ObjectAction* ObjectAction::create(data::ObjectActionData* actionData, Object* object, bool common,
                                   int settingId) {
    return data::finishCreate(new (std::nothrow) ObjectAction(), [&](ObjectAction* action) {
        return action->init(actionData, object, common, settingId);
    });
}

// The order matters: setup, called last, reads the object, the common flag, the setting id and the
// action data, and empties the command list, so all of these must be in place before it.
bool ObjectAction::init(data::ObjectActionData* actionData, Object* object, bool common, int settingId) {
    if (!actionData) return false;
    _object = object;
    setIsCommon(common);
    setCommonActionSettingId(settingId);
    // -1 stands for no previous action; a common action that ends in this state goes to the
    // object's initial action.
    setPreActionID(-1);
    setHasHoldCommandList(false);
    setObjectData(object ? object->getObjectData() : nullptr);
    setObjectActionData(actionData);
    setObjCommandList(__Array::create());
    setup(true);
    return true;
}

int ObjectAction::getId() const {
    return static_cast<int>(getObjectActionData()->getId());
}

SceneLayer* ObjectAction::getSceneLayer() const {
    return _object ? _object->getSceneLayer() : nullptr;
}

Scene* ObjectAction::getScene() const {
    return _object ? _object->getScene() : nullptr;
}

// ------------------------------------------------------------------------------------------------ links

void ObjectAction::registActionLink(__Array* links) {
    // Maps a priority to the array of links that have it. It is built afresh on each call and
    // replaces the earlier groups at the end.
    auto* groups = __Dictionary::create();
    data::ObjectData* type = getObjectData();
    std::vector<data::ObjectActionLinkData*> candidates;
    // A common action takes its link from the object type's setting for it, and the links passed
    // in are not used. Any other action joins those links with the ones its type lists for it.
    if (getIsCommon()) {
        DictElement* element = nullptr;
        if (type && type->getCommonActionSettingList()) {
            CCDICT_FOREACH(type->getCommonActionSettingList(), element) {
                auto* setting = dynamic_cast<data::ObjectCommonActionSettingData*>(element->getObject());
                if (!setting || !setting->getObjAction() || setting->getObjAction()->getId() != getObjectActionData()->getId())
                    continue;
                if (setting->getObjActionLink2()) candidates.push_back(setting->getObjActionLink2());
                // The first setting with this action's id settles the matter, even when it has no
                // link to give.
                break;
            }
        }
    } else {
        Ref* item = nullptr;
        CCARRAY_FOREACH(links, item) {
            if (auto* link = dynamic_cast<data::ObjectActionLinkData*>(item)) candidates.push_back(link);
        }
        DictElement* element = nullptr;
        if (type && type->getActionLinkList()) {
            CCDICT_FOREACH(type->getActionLinkList(), element) {
                auto* link = dynamic_cast<data::ObjectActionLinkData*>(element->getObject());
                // The type's list covers all its actions, so only links whose pair starts with
                // this action's id are taken.
                if (link && pairAt(link, 0) == getId()) candidates.push_back(link);
            }
        }
        // Equal priorities keep their order: links from any action come before the action's own.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](data::ObjectActionLinkData* a, data::ObjectActionLinkData* b) {
                             // Higher numbers come first: priorities 5, 10, 5 become 10, 5, 5,
                             // which the loop below turns into a group for 10 with one link and a
                             // group for 5 with two.
                             return a->getPriority() > b->getPriority();
                         });
    }
    for (data::ObjectActionLinkData* link : candidates) {
        auto* group = static_cast<__Array*>(groups->objectForKey(link->getPriority()));
        if (!group) {
            group = __Array::create();
            // Groups are inserted in sorted order, highest priority first;
            // checkActionLinkCondition takes the first link that holds, so this order decides
            // between several that do.
            groups->setObject(group, link->getPriority());
        }
        group->addObject(link);
    }
    setNextObjectActionLinkList(groups);
}

// Returns the id of the action to change to, or -1 for no change. It doesn't make the change
// itself, but it does record the link taken and may set the object's jump flag.
int ObjectAction::checkActionLinkCondition() {
    if (getIgnored() || !getNextObjectActionLinkList() || !_object) return -1;
    if (TextWindows::objectsStopped()) return -1;
    DictElement* element = nullptr;
    CCDICT_FOREACH(getNextObjectActionLinkList(), element) {
        Ref* item = nullptr;
        CCARRAY_FOREACH(static_cast<__Array*>(element->getObject()), item) {
            auto* link = static_cast<data::ObjectActionLinkData*>(item);
            // Both sides are asked for every link tested: a draw or a script runs even when not taken.
            const bool input = checkInputCondition(link);
            // A negative result means that the link has no condition of this kind to weigh, so
            // input alone decides; 1 means that the condition holds, and 0 that it doesn't.
            const int result = checkLinkCondition(link);
            bool taken = false;
            switch (link->getChangeConditionType()) {
            // Both sides must hold, but a link that asks for no input at all may pass on its
            // condition alone. With input false and result 1, it is taken if neither getNoInput
            // nor getUseInput is set, and refused if either is.
            case data::ObjectActionLinkData::kChangeConditionAll:
                if (result < 0) taken = input;
                else if (input) taken = result == 1;
                else taken = !link->getNoInput() && !link->getUseInput() && result == 1;
                break;
            // One side is enough: input false with result 1 is taken, input false with result 0 or
            // below is not.
            case data::ObjectActionLinkData::kChangeConditionAny:
                taken = result < 0 ? input : (input || result == 1);
                break;
            // Input and condition play no part here. An object without a player also counts as
            // finished, so the link can't wait forever for an animation that doesn't exist.
            case data::ObjectActionLinkData::kChangeConditionAnimationEnd: {
                BasePlayer* player = _object->getBasePlayer();
                // A player without a current motion counts as finished.
                taken = !player || !player->getCurrentAnimationMotion() ||
                        player->getCurrentAnimationMotion()->isAllAnimationFinished();
                break;
            }
            case data::ObjectActionLinkData::kChangeConditionImmediate: taken = true; break;
            default: break;
            }
            if (!taken) continue;
            setObjectActionLinkData(link);
            // A common action goes back to the action that was set as the previous one; its link's
            // pair is not read.
            int next = getIsCommon() ? getPreActionID() : pairAt(link, 1);
            // Without a target the object falls back to its type's initial action. If there is no
            // type data either, -1 is returned although a link was taken and recorded.
            if (next == -1 && getObjectData()) next = getObjectData()->getInitialActionId();
            ObjectAction* destination = _object->getObjectAction(next);
            // The id is compared once more, so the jump flag is set only when the action found is
            // the one asked for.
            if (destination && destination->getId() == next && destination->getObjectActionData()->getJumpable())
                _object->setJumpAction(true);
            return next;
        }
    }
    return -1;
}

// ------------------------------------------------------------------------------------------------ commands

void ObjectAction::update(float dt) {
    // An ignored action stands still: its duration doesn't grow and its commands stay in the list.
    if (getIgnored()) return;
    setDuration(getDuration() + dt);
    updateOtherExecAction();
}

// Brings the action back to its start: duration zero and a full command list. With restart false
// nothing changes, so a half-finished list goes on where it was.
void ObjectAction::setup(bool restart) {
    if (!restart) return;
    // updateOtherExecAction compares this count after each command, to notice that the command
    // restarted the very action it belongs to.
    ++_restarts;
    setDuration(0.0f);
    __Array* list = getObjCommandList();
    // The same array is emptied and refilled, not the data's dictionary, so running commands off
    // the list never uses up the action's definition.
    list->removeAllObjects();
    __Dictionary* commands = getObjectActionData()->getObjCommandList();
    data::ScenePartObjectData* part = _object ? _object->getScenePartObjectData() : nullptr;
    // The RefPtr holds on to the dictionary, which may be one newly made by the merge below, until
    // its commands are copied.
    RefPtr<__Dictionary> chosen = commands;
    if (part) {
        __Dictionary* perAction = getIsCommon() ? part->getCommonActionCommandListObject()
                                                : part->getActionCommandListObject();
        // The instance's commands are filed by setting id for common actions and by action id for
        // the others. When nothing is filed under the key, instance is null and the defaults stay.
        const intptr_t key = getIsCommon() ? getCommonActionSettingId() : getId();
        auto* instance = perAction ? dynamic_cast<__Dictionary*>(perAction->objectForKey(key)) : nullptr;
        chosen = getObjCommandListByInstanceConfigurable(commands, instance);
    }
    if (!chosen) return;
    DictElement* element = nullptr;
    CCDICT_FOREACH(chosen.get(), element) {
        if (auto* command = dynamic_cast<data::ObjectCommandData*>(element->getObject())) list->addObject(command);
    }
}

// Builds a new dictionary with the same keys in which an instance's command may stand in for the
// default; neither input is changed. With defaults 1, 2, 3, of which only 2 is configurable, and
// an instance holding 2 and 3, the result is default 1, the instance's 2 and default 3. Null
// commands give an empty dictionary, not null.
__Dictionary* ObjectAction::getObjCommandListByInstanceConfigurable(__Dictionary* commands, __Dictionary* instance,
                                                                    Object* object) {
    auto* result = __Dictionary::create();
    if (!commands) return result;
    data::ScenePartObjectData* part = object ? object->getScenePartObjectData() : nullptr;
    // An instance that is a start point keeps every default, whatever its own entries say.
    const bool startPoint = part && part->isStartPointObjectData();
    DictElement* element = nullptr;
    CCDICT_FOREACH(commands, element) {
        Ref* command = element->getObject();
        if (auto* data = dynamic_cast<data::ObjectCommandData*>(command);
            data && data->getInstanceConfigurable() && !startPoint && instance) {
            // The replacement is looked up under the default's own key, so an instance that lacks
            // it keeps the default, and entries with keys the defaults don't have are left out.
            if (Ref* own = instance->objectForKey(element->getIntKey())) command = own;
        }
        result->setObject(command, element->getIntKey());
    }
    return result;
}

__Dictionary* ObjectAction::getObjCommandListByInstanceConfigurable(__Dictionary* commands, __Dictionary* instance) {
    return getObjCommandListByInstanceConfigurable(commands, instance, _object);
}

// Does one pass over the command list. A command that has run leaves the list unless its outcome
// says keep; kept ones go back to the front in their order. For A (keep), B (keep and hold), C,
// the pass runs A and B and leaves A, B, C, so C waits until B stops holding.
void ObjectAction::updateOtherExecAction() {
    // A hold lasts for one pass only; a command that still wants to hold must say so again when it
    // runs next.
    setHasHoldCommandList(false);
    // The list and the owner stay alive while the loop runs: a command may switch the action or remove
    // the owner.
    RefPtr<__Array> list = getObjCommandList();
    RefPtr<Ref> self = this;
    RefPtr<Object> owner = _object;
    // Kept commands are set aside until the loop is over: left at the front, the first of them
    // would be run again and again within this pass.
    std::vector<RefPtr<data::ObjectCommandData>> kept;
    const unsigned int restarts = _restarts;
    bool stop = false;
    while (list->count() > 0 && !getHasHoldCommandList() && !stop) {
        // The command is retained here because running it may empty the list that holds it.
        RefPtr<data::ObjectCommandData> command = dynamic_cast<data::ObjectCommandData*>(list->getObjectAtIndex(0));
        // Entries that are no commands, and ignored commands, are dropped without running and
        // don't come back until setup refills the list.
        if (!command || command->getIgnored()) {
            list->removeObjectAtIndex(0);
            continue;
        }
        const CommandOutcome outcome = execCommand(command.get());
        if (outcome.keep) kept.push_back(command);
        if (outcome.hold) setHasHoldCommandList(true);
        // Ending the pass leaves the commands behind this one in the list, for a later update.
        if (outcome.end) stop = true;
        // Logged before the restart check, so a command that restarts the action is still shown.
        logExecAction(command.get());
        // A command that restarted this action has given it a new list: the old one is done with.
        if (_restarts != restarts) return;
        // A change of object empties the list under the loop.
        if (list->count() > 0 && list->getObjectAtIndex(0) == command.get()) list->removeObjectAtIndex(0);
    }
    // Index i keeps the original order and is valid even for an empty list, since each insertion
    // makes room for the next. After a restart this point isn't reached, so old commands don't mix
    // with the refilled list.
    for (size_t i = 0; i < kept.size(); ++i) list->insertObject(kept[i].get(), static_cast<ssize_t>(i));
}

// Runs one command and says what becomes of it: keep runs it again in the next pass, hold stops
// the pass after it, end stops the pass too but sets no hold flag. All three start false, which
// means run once and go on.
ObjectAction::CommandOutcome ObjectAction::execCommand(data::ObjectCommandData* command) {
    using C = data::ObjectCommandData;
    CommandOutcome out;
    const int code = static_cast<int>(command->getCommandType());
    // Translates the result codes of script and custom commands. Hold implies keep, so a holding
    // command is asked again at the next update; a code other than these three lets the command
    // go.
    auto apply = [&out](int result) {
        out.keep = result == kCommandResultKeep || result == kCommandResultHold;
        out.hold = result == kCommandResultHold;
        out.end = result == kCommandResultEnd;
    };
    // Codes from the custom head upwards have no case of their own below and must be sent off
    // before the switch.
    if (code >= C::kCommandCustomHead) {
        apply(execActionCustom(command));
        return out;
    }
    switch (code) {
    case C::kCommandSwitchVariableChange:
        execActionSwitchVariableChange(dynamic_cast<data::ObjectCommandSwitchVariableChangeData*>(command));
        break;
    case C::kCommandSwitchVariableReset:
        execActionSwitchVariableReset(dynamic_cast<data::ObjectCommandSwitchVariableResetData*>(command));
        break;
    case C::kCommandWait:
        execActionWait(dynamic_cast<data::ObjectCommandWaitData*>(command));
        // Hold without keep: the command leaves the list after this one run, while those after it
        // are left for a later update.
        out.hold = true;
        break;
    case C::kCommandSceneTerminate:
        execActionSceneTerminate(dynamic_cast<data::ObjectCommandSceneTerminateData*>(command));
        break;
    case C::kCommandActionExec:
        // A true result ends the pass, so the commands that follow don't run in this update.
        out.end = execActionActionExec(dynamic_cast<data::ObjectCommandActionExecData*>(command));
        break;
    case C::kCommandTimer: execActionTimer(dynamic_cast<data::ObjectCommandTimerData*>(command)); break;
    case C::kCommandScriptEvaluate:
        apply(execActionScriptEvaluate(dynamic_cast<data::ObjectCommandScriptEvaluate*>(command)));
        break;
    case C::kCommandSoundPlay:
        execActionSoundPlay(dynamic_cast<data::ObjectCommandSoundPlayData*>(command));
        break;
    case C::kCommandSoundStop:
        execActionSoundStop(dynamic_cast<data::ObjectCommandSoundStopData*>(command));
        break;
    case C::kCommandBulletFire:
        // A negative bullet id means that no bullet is chosen, and nothing is fired.
        if (auto* fire = dynamic_cast<data::ObjectCommandBulletFireData*>(command); fire && fire->getBulletId() >= 0)
            BulletManager::getInstance()->createBullet(_object, fire->getBulletId(), fire->getConnectId());
        break;
    case C::kCommandObjectPushPull:
        // While the handler returns true the command is repeated at each update, but without a
        // hold, so later commands run alongside it. The object lock below works in the same way.
        out.keep = execActionObjectPushPull(dynamic_cast<data::ObjectCommandObjectPushPullData*>(command));
        break;
    case C::kCommandDirectionMove:
        execActionDirectionMove(dynamic_cast<data::ObjectCommandDirectionMoveData*>(command));
        break;
    case C::kCommandDisplayDirectionMove:
        execActionDisplayDirectionMove(dynamic_cast<data::ObjectCommandDisplayDirectionMoveData*>(command));
        break;
    case C::kCommandObjectLock:
        out.keep = execActionObjectLock(dynamic_cast<data::ObjectCommandObjectLockData*>(command));
        break;
    case C::kCommandObjectCreate:
        execActionObjectCreate(dynamic_cast<data::ObjectCommandObjectCreateData*>(command));
        break;
    case C::kCommandObjectChange:
        execActionObjectChange(dynamic_cast<data::ObjectCommandObjectChangeData*>(command));
        break;
    case C::kCommandObjectMove:
        execActionObjectMove(dynamic_cast<data::ObjectCommandObjectMoveData*>(command));
        break;
    case C::kCommandLayerMove:
        execActionLayerMove(dynamic_cast<data::ObjectCommandLayerMoveData*>(command));
        break;
    case C::kCommandLayerHide:
        // Hide and show share one helper and differ only in the last argument; disable and enable
        // do the same with setLayerActive.
        if (auto* layer = dynamic_cast<data::ObjectCommandLayerHide*>(command))
            setLayerVisible(layer->getLayerIndex(), layer->getExceptFlag(), false);
        break;
    case C::kCommandLayerShow:
        if (auto* layer = dynamic_cast<data::ObjectCommandLayerShow*>(command))
            setLayerVisible(layer->getLayerIndex(), layer->getExceptFlag(), true);
        break;
    case C::kCommandLayerDisable:
        if (auto* layer = dynamic_cast<data::ObjectCommandLayerDisable*>(command))
            setLayerActive(layer->getLayerIndex(), layer->getExceptFlag(), false);
        break;
    case C::kCommandLayerEnable:
        if (auto* layer = dynamic_cast<data::ObjectCommandLayerEnable*>(command))
            setLayerActive(layer->getLayerIndex(), layer->getExceptFlag(), true);
        break;
    case C::kCommandAttackSetting:
        execActionAttackSetting(dynamic_cast<data::ObjectCommandAttackSettingData*>(command));
        break;
    case C::kCommandDisappear: execActionDisappear(dynamic_cast<data::ObjectCommandDisappearData*>(command)); break;
    case C::kCommandDisappearObjectRecover:
        execActionDisappearObjectRecover(dynamic_cast<data::ObjectCommandDisappearObjectRecoverData*>(command));
        break;
    case C::kCommandDisable: execActionDisable(dynamic_cast<data::ObjectCommandDisableData*>(command)); break;
    case C::kCommandDisableObjectEnable:
        execActionDisableObjectEnable(dynamic_cast<data::ObjectCommandDisableObjectEnableData*>(command));
        break;
    case C::kCommandSceneGravityChange:
        execActionSceneGravityChange(dynamic_cast<data::ObjectCommandSceneGravityChangeData*>(command));
        break;
    case C::kCommandGameSpeedChange:
        execActionGameSpeedChange(dynamic_cast<data::ObjectCommandGameSpeedChangeData*>(command));
        break;
    case C::kCommandTemplateMove:
        // Only starts the move, and the command is then done: it doesn't hold back the commands
        // after it. An object without a template move skips it.
        if (auto* move = dynamic_cast<data::ObjectCommandTemplateMoveData*>(command))
            if (ObjectTemplateMove* templateMove = _object->getObjectTemplateMove()) templateMove->start(move);
        break;
    case C::kCommandForthBackMoveTurn:
        execActionForthBackMoveTurn(dynamic_cast<data::ObjectCommandForthBackMoveTurnData*>(command));
        break;
    case C::kCommandObjectFilterEffect:
        execActionObjectFilterEffect(dynamic_cast<data::ObjectCommandObjectFilterEffectData*>(command));
        break;
    case C::kCommandObjectFilterEffectRemove:
        execActionObjectFilterEffectRemove(dynamic_cast<data::ObjectCommandObjectFilterEffectRemoveData*>(command));
        break;
    case C::kCommandSceneEffect:
        execActionSceneEffect(dynamic_cast<data::ObjectCommandSceneEffectData*>(command));
        break;
    case C::kCommandSceneEffectRemove:
        execActionSceneEffectRemove(dynamic_cast<data::ObjectCommandSceneEffectRemoveData*>(command));
        break;
    case C::kCommandSceneRotateFlip:
        execActionSceneRotateFlip(dynamic_cast<data::ObjectCommandSceneRotateFlipData*>(command));
        break;
    case C::kCommandCameraAreaChange:
        execActionCameraAreaChange(dynamic_cast<data::ObjectCommandCameraAreaChangeData*>(command));
        break;
    case C::kCommandSceneShake:
        execActionSceneShake(dynamic_cast<data::ObjectCommandSceneShakeData*>(command));
        break;
    case C::kCommandMenuShow: execActionMenuShow(dynamic_cast<data::ObjectCommandMenuShowData*>(command)); break;
    case C::kCommandMenuHide: execActionMenuHide(dynamic_cast<data::ObjectCommandMenuHideData*>(command)); break;
    case C::kCommandFileLoad: execActionFileLoad(dynamic_cast<data::ObjectCommandFileLoadData*>(command)); break;
    case C::kCommandMessageShow:
        execActionMessageShow(dynamic_cast<data::ObjectCommandMessageShowData*>(command));
        break;
    case C::kCommandScrollMessageShow:
        execActionScrollMessageShow(dynamic_cast<data::ObjectCommandScrollMessageShowData*>(command));
        break;
    case C::kCommandEffectShow:
        execActionEffectShow(dynamic_cast<data::ObjectCommandEffectShowData*>(command));
        break;
    case C::kCommandEffectRemove:
        execActionEffectRemove(dynamic_cast<data::ObjectCommandEffectRemoveData*>(command));
        break;
    case C::kCommandMovieShow:
        execActionMovieShow(dynamic_cast<data::ObjectCommandMovieShowData*>(command));
        break;
    case C::kCommandImageShow:
        execActionImageShow(dynamic_cast<data::ObjectCommandImageShowData*>(command));
        break;
    case C::kCommandParticleShow:
        execActionParticleShow(dynamic_cast<data::ObjectCommandParticleShowData*>(command));
        break;
    case C::kCommandParticleRemove:
        execActionParticleRemove(dynamic_cast<data::ObjectCommandParticleRemoveData*>(command));
        break;
    // A code without a case does nothing and, with the outcome left all false, is dropped from the
    // list.
    default: break;
    }
    return out;
}

// Adds a line to the debug menu's command log, if there is such a menu; it has no effect on the
// action.
void ObjectAction::logExecAction(data::ObjectCommandData* command) {
    if (!command || !_object) return;
    // The current action is asked for after the command has run, so a command that switched
    // actions can appear under the new action's name.
    ObjectAction* current = _object->getCurrentObjectAction();
    data::ObjectActionData* action = current ? current->getObjectActionData() : nullptr;
    const auto type = command->getCommandType();
    // Plugin commands (1000 and up) all show as the custom command.
    const char* name = static_cast<int>(type) >= 1000 ? "カスタム"
                                                     : GameManager::tr(data::ObjectCommandData::getCommandTypeName(type), "");
    // Missing names become empty strings, as neither the action nor the translated type name is
    // certain to exist.
    if (DebugMenu* menu = DebugMenu::get())
        menu->addCommandLog(_object, action ? action->getName() : "", name ? name : "");
}

} // namespace rimo
