// The game layer's side of the scene links: the list of links leaving the current screen, and the test
// that fires one of them, reading the running game through the game manager and the input manager.
#include <cstdio>
#include <string>

#include "app/GameManager.h"
#include "app/GameScene.h"
#include "app/SceneLink.h"
#include "data/project/TransitionFlowData.h"
#include "input/InputManager.h"

namespace {

// Answers the link tests from the live game. The manager is used without a null check, so it must
// exist before this is built and outlive it. The input manager may be absent; its pointer is taken
// once, at construction, which suits an object made anew for each check.
class GameLinkState : public rimo::SceneLinkState {
public:
    explicit GameLinkState(GameManager* manager) : _manager(manager), _input(InputManager::_inputManager) {}

    int getPrevSceneId() const override { return _manager->getPrevSceneId(); }
    // Without an input manager the game counts as having no input: this holds, while every key
    // test below fails.
    bool isNoneInput() const override { return !_input || _input->isNoneInput(-1); }
    bool isKey(int trigger, int key) const override {
        if (!_input) return false;
        // The cases match the range 0 to 3 that isInputConditionMet lets through, so the two must
        // be extended together.
        switch (trigger) {
        case 0: return _input->isPressed(key, -1);
        case 1: return _input->isTriggered(key, -1);
        case 2: return _input->isReleased(key, -1);
        case 3: return _input->isReleasing(key, -1);
        default: return false;
        }
    }
    bool isSceneTerminated() const override { return _manager->getNeedTerminateScene(); }
    bool hasScene() const override { return _manager->getCurrentScene() != nullptr; }
    double getElapsedTime() const override {
        return hasScene() ? _manager->getCurrentScene()->getElapsedTime() : 0.0;
    }
    // One condition can select several records, and a single matching record is enough. An empty
    // selection, or one with only records of another type, does not hold.
    bool isSwitchVariableConditionMet(const rimo::data::SwitchVariableConditionData* c) const override {
        cocos2d::__Array* selected = cocos2d::__Array::create();
        // A condition tests either a switch or a variable, never both: with this flag set, its
        // variable fields are not read. The boolean passed to getSwitchVariableDataList tells
        // which kind to gather and has to agree with the record type cast to below.
        if (c->getSwtch()) {
            _manager->getSwitchVariableDataList(c->getSwitchQualifierId(), c->getSwitchObjectId(), c->getSwitchId(),
                                                true, selected);
            for (ssize_t i = 0; i < selected->count(); ++i) {
                auto* record = dynamic_cast<rimo::data::PlaySwitchData*>(selected->getObjectAtIndex(i));
                if (record && GameManager::checkSwitchCondition(static_cast<int>(c->getSwitchValue()),
                                                                record->getValue(), record->isState()))
                    return true;
            }
            return false;
        }
        _manager->getSwitchVariableDataList(c->getVariableQualifierId(), c->getVariableObjectId(),
                                            c->getVariableId(), false, selected);
        for (ssize_t i = 0; i < selected->count(); ++i) {
            auto* record = dynamic_cast<rimo::data::PlayVariableData*>(selected->getObjectAtIndex(i));
            if (record && _manager->checkVariableCondition(
                              static_cast<int>(c->getCompareValueType()), record->getValue(),
                              static_cast<int>(c->getCompareOperator()), c->getComparedValue(),
                              c->getComparedVariableQualifierId(), c->getComparedVariableObjectId(),
                              c->getComparedVariableId()))
                return true;
        }
        return false;
    }

private:
    GameManager* _manager;
    InputManager* _input;
};

} // namespace

// Rebuilds the list that checkSceneLinkCondition walks, so it has to run after curSceneId changes
// and before the next check.
void GameScene::updateCurSceneLinkDataList() {
    GameManager* manager = GameManager::peekInstance();
    rimo::data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    rimo::data::TransitionFlowData* flow = project ? project->getTransitionFlow() : nullptr;
    // A missing manager, project or flow arrives here as null and simply empties the list.
    rimo::collectSceneLinks(flow, curSceneId, getCurSceneLinkDataList());
    // At the start screen with no way out the window would stay black with nothing said.
    const std::string deadEnd = project && curSceneId == -1 ? rimo::startScreenDeadEnd(flow) : std::string();
    // The text is only the reason and is completed here, for example to "No scene can start: the
    // scene flow has no screens."
    if (!deadEnd.empty()) {
        GameManager::actionLog(true, "No scene can start: %s.", deadEnd.c_str());
        std::fprintf(stderr, "No scene can start: %s.\n", deadEnd.c_str());
    }
}

// Returns true once a link has fired, with the next scene, the link's index and the start point
// group stored for the change. On false none of the three has been touched.
bool GameScene::checkSceneLinkCondition() {
    GameManager* manager = GameManager::peekInstance();
    rimo::data::ProjectData* project = manager ? manager->getProjectData() : nullptr;
    rimo::data::TransitionFlowData* flow = project ? project->getTransitionFlow() : nullptr;
    if (!flow) return false;
    GameLinkState state(manager);
    cocos2d::__Array* links = getCurSceneLinkDataList();
    // The list is in priority order, so the first link that holds wins and later ones are not
    // tested. The unchecked cast relies on collectSceneLinks having put nothing but links into it.
    for (ssize_t i = 0; i < links->count(); ++i) {
        auto* link = static_cast<rimo::data::FlowLinkData*>(links->getObjectAtIndex(i));
        if (!rimo::isSceneLinkConditionMet(link, state)) continue;
        cocos2d::__Array* pair = link->getscreenIdPair();
        auto* to = pair && pair->count() > 1 ? dynamic_cast<cocos2d::__Integer*>(pair->getObjectAtIndex(1)) : nullptr;
        const rimo::data::FlowScreenData* destination = to ? flow->getFlowScreenData(to->getValue()) : nullptr;
        // A link that holds but leads to no known screen ends the search for this frame; links of
        // lower priority are not tried in its place.
        if (!destination) return false;
        // The pair names a screen of the flow, whereas the manager needs the scene or menu shown
        // there, hence the lookup above.
        manager->setNextSceneId(destination->getSceneMenuId());
        // This is a position in the current list, so it means the same link only until
        // updateCurSceneLinkDataList rebuilds that list.
        setTargetSceneLinkDataIdx(static_cast<int>(i));
        setStartPointGroupIdx(link->getStartPointGroup());
        return true;
    }
    return false;
}
