// Action programs at run time on the action-programs fixture: the command loop (hold, end), links chosen
// by priority and order, links not tested while a wait holds, link-condition groups.
#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"
#include "data/JsonReader.h"

namespace object_action_test {

class ObjectActionRun : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startFixture("action-programs"), nullptr); }
    // The first update of every object has run when start() returns.
    rimo::Object* object(const char* name) { return play->findObject(name); }
    double count(rimo::Object* o) { return play->objectVariable(o, 2000); }
};

} // namespace object_action_test
using namespace object_action_test;

TEST_F(ObjectActionRun, TheCommandLoopHoldsAtAWaitAndEndsAtAnActionSwitch) {
    rimo::Object* counter = object("Counter");
    ASSERT_NE(counter, nullptr);
    // Frame 1: +1, then the wait of 15/300 s holds the rest.
    EXPECT_EQ(count(counter), 1);
    EXPECT_EQ(play->currentAction(counter), 1);
    // The object waits 3 frames (5/300 s each); the frame in which the wait runs out already runs.
    play->step(2);
    EXPECT_EQ(count(counter), 1);
    play->step(1);
    // +10, then the switch to "Done" ends the loop: the +100 behind it never runs.
    EXPECT_EQ(count(counter), 11);
    EXPECT_EQ(play->currentAction(counter), 2);
    EXPECT_FALSE(play->objectSwitch(counter, 2000));
    // The switched action runs its commands in the next update, with no time elapsed.
    play->step(1);
    EXPECT_TRUE(play->objectSwitch(counter, 2000));
    EXPECT_EQ(count(counter), 11);
    // "Done" leaves once 0.1 s of its own time has passed: its links are first tested in the frame after it
    // ran, with no time yet; six frames of 1/60 s later they see 0.1 s.
    play->step(6);
    EXPECT_EQ(play->currentAction(counter), 2);
    play->step(1);
    EXPECT_EQ(play->currentAction(counter), 3);
    // "Rest" runs its command in the frame it is entered.
    EXPECT_EQ(count(counter), 1011);
    play->step(10);
    EXPECT_EQ(count(counter), 1011);
}

TEST_F(ObjectActionRun, TheHighestPriorityLinkThatHoldsIsTakenAndEqualPrioritiesKeepTheirOrder) {
    rimo::Object* chooser = object("Chooser");
    ASSERT_NE(chooser, nullptr);
    // The first update tests no link.
    EXPECT_EQ(play->currentAction(chooser), 1);
    play->step(1);
    // Priority 10 fails (0 percent), the first of the two priority-5 links wins.
    EXPECT_EQ(play->currentAction(chooser), 4);

    // The groups are built once, highest priority first.
    rimo::ObjectAction* start = chooser->getObjectAction(1);
    std::vector<int> priorities;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(start->getNextObjectActionLinkList(), element) {
        priorities.push_back(static_cast<int>(element->getIntKey()));
    }
    EXPECT_EQ(priorities, (std::vector<int>{10, 5, 0}));
}

TEST_F(ObjectActionRun, AWaitKeepsTheActionFromTestingItsLinksUntilTheLoopHasRunAgain) {
    rimo::Object* waiter = object("Waiter");
    ASSERT_NE(waiter, nullptr);
    // 30/300 s: the object waits frames 2 to 6; in frame 7 the loop runs again and clears the hold.
    play->step(6);
    EXPECT_EQ(play->currentAction(waiter), 1);
    play->step(1);
    EXPECT_EQ(play->currentAction(waiter), 2);
}

TEST_F(ObjectActionRun, LinkConditionGroupsAreConjunctionsJoinedByOr) {
    rimo::Object* guard = object("Guard");
    ASSERT_NE(guard, nullptr);
    rimo::data::PlayObjectData* own = guard->getPlayObjectData();
    // [switch on AND 0 percent] OR [variable == 5]: the first group never holds.
    own->getSwitchData(2000)->setValue(true);
    play->step(3);
    EXPECT_EQ(play->currentAction(guard), 1);
    own->getVariableData(2000)->setValue(5);
    play->step(1);
    EXPECT_EQ(play->currentAction(guard), 2);
}

namespace object_action_test {

template <class T> T* commandRecord(const std::string& json) {
    rimo::data::JsonDocument doc;
    EXPECT_TRUE(rimo::data::JsonReader::parse(json, doc));
    return dynamic_cast<T*>(T::create(doc));
}

rimo::data::ObjectCommandActionExecData* execAction(int objectId, int qualifier, int actionId) {
    return commandRecord<rimo::data::ObjectCommandActionExecData>(
        R"({"id": 1, "commandType": 40, "ignored": false, "instanceConfigurable": false, "actionExec": {"objectId": )" +
        std::to_string(objectId) + R"(, "qualifierId": )" + std::to_string(qualifier) + R"(, "actionId": )" +
        std::to_string(actionId) + "}}");
}

} // namespace object_action_test

TEST_F(ObjectActionRun, ExecuteObjectActionEndsTheLoopOnlyWhenTheActingObjectSwitches) {
    rimo::Object* guard = object("Guard");
    rimo::Object* chooser = object("Chooser");
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(chooser, nullptr);
    rimo::ObjectAction* action = guard->getCurrentObjectAction();
    struct Case {
        int objectId, qualifier, actionId;
        bool ends;
        rimo::Object* switched;
        int expectedAction;
    };
    const Case cases[] = {
        // Another type's every instance switches; the loop goes on.
        {2, -2, 5, false, chooser, 5},
        // Its instance by instance id.
        {2, chooser->getInstanceId(), 2, false, chooser, 2},
        // The acting object's own type, every instance: the acting object switches and the loop ends.
        {4, -2, 2, true, guard, 2},
        // Nothing designated: a missing type, an instance that doesn't run, no object.
        {99, -2, 1, false, nullptr, 0},
        {2, 9999, 1, false, nullptr, 0},
        {-1, -2, 1, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.objectId << " / " << c.qualifier << " -> " << c.actionId);
        const int chooserBefore = play->currentAction(chooser);
        EXPECT_EQ(action->execActionActionExec(execAction(c.objectId, c.qualifier, c.actionId)), c.ends);
        if (c.switched) {
            EXPECT_EQ(play->currentAction(c.switched), c.expectedAction);
        } else {
            EXPECT_EQ(play->currentAction(chooser), chooserBefore);
        }
    }
    EXPECT_FALSE(action->execActionActionExec(nullptr));
}

TEST_F(ObjectActionRun, CommandsAndConditionsNamingMissingTypesDoNothing) {
    rimo::Object* guard = object("Guard");
    ASSERT_NE(guard, nullptr);
    rimo::ObjectAction* action = guard->getCurrentObjectAction();
    EXPECT_EQ(action->getTargetObjectById(99, 2)->count(), 0);
    EXPECT_EQ(action->getSingleInstance(99, 2), nullptr);
    EXPECT_EQ(action->getTargetObjects(99, -1, 2)->count(), 0);
    auto* change = commandRecord<rimo::data::ObjectCommandSwitchVariableChangeData>(
        R"({"id": 1, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
            {"swtch": true, "switchObjectId": 99, "switchId": 2000, "switchQualifierId": -2, "switchValue": 0}})");
    action->execActionSwitchVariableChange(change);
    auto* timer = commandRecord<rimo::data::ObjectCommandTimerData>(
        R"({"id": 1, "commandType": 42, "ignored": false, "instanceConfigurable": false, "timer":
            {"start": true, "timerVariableObjectId": 99, "timerVariableId": 2000, "countUp": true, "secondType": 1,
             "second300": 300, "secondVariableObjectId": 98, "secondVariableId": 1}})");
    action->execActionTimer(timer);
    // A switch the type doesn't have ends the command: nothing else changes.
    auto* missingSwitch = commandRecord<rimo::data::ObjectCommandSwitchVariableChangeData>(
        R"({"id": 1, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
            {"swtch": true, "switchObjectId": -2, "switchId": 4321, "switchQualifierId": -1, "switchValue": 0}})");
    action->execActionSwitchVariableChange(missingSwitch);
    EXPECT_FALSE(play->objectSwitch(guard, 2000));
    play->step(2);
    EXPECT_EQ(play->currentAction(guard), 1);
}

TEST_F(ObjectActionRun, ACommonActionIsEnteredFromAnyActionFirstAndReturnsToWhereItWasEntered) {
    rimo::Object* commoner = object("Commoner");
    ASSERT_NE(commoner, nullptr);
    EXPECT_EQ(count(commoner), 1);
    // Both the link into the common action and the own link of the same priority hold: the common one
    // (a link from any action) wins.
    play->step(1);
    EXPECT_EQ(play->currentAction(commoner), 50);
    EXPECT_EQ(count(commoner), 101);
    EXPECT_FALSE(play->objectSwitch(commoner, 2001));
    // Its only way out leads back to the action it was entered from, which starts again.
    play->step(1);
    EXPECT_EQ(play->currentAction(commoner), 1);
    EXPECT_EQ(count(commoner), 102);
    play->step(1);
    EXPECT_EQ(play->currentAction(commoner), 2);
}

TEST_F(ObjectActionRun, APlacedInstanceRunsItsOwnVersionOfAConfigurableCommand) {
    rimo::Object* configured = object("Configured");
    ASSERT_NE(configured, nullptr);
    EXPECT_EQ(count(configured), 50);
}

TEST_F(ObjectActionRun, TheResetSwitchPutsTheWholePlayStateBackAndTurnsItselfOff) {
    rimo::Object* counter = object("Counter");
    ASSERT_NE(counter, nullptr);
    play->step(4);
    EXPECT_EQ(count(counter), 11);
    rimo::data::PlayData* common = GameManager::getInstance()->getPlayData();
    common->getCommonSwitchData(rimo::data::PlayData::InitId)->setValue(true);
    play->step(1);
    EXPECT_EQ(count(counter), 0);
    EXPECT_FALSE(play->commonSwitch(rimo::data::PlayData::InitId));
}

namespace object_action_test {

rimo::data::ObjectCommandTimerData* timerCommand(bool start, bool countUp, int second300) {
    return commandRecord<rimo::data::ObjectCommandTimerData>(
        R"({"id": 1, "commandType": 42, "ignored": false, "instanceConfigurable": false, "timer":
            {"start": )" + std::string(start ? "true" : "false") + R"(, "timerVariableObjectId": -2,
             "timerVariableId": 2000, "countUp": )" + std::string(countUp ? "true" : "false") + R"(,
             "secondType": 0, "second300": )" + std::to_string(second300) + "}}");
}

} // namespace object_action_test

TEST_F(ObjectActionRun, TheTimerCommandStartsAndEndsTheScenesVariableTimer) {
    rimo::Object* configured = object("Configured");
    ASSERT_NE(configured, nullptr);
    rimo::ObjectAction* action = configured->getCurrentObjectAction();
    struct Step {
        bool start, countUp;
        int second300;
        int frames;
        double expected;
    };
    const Step steps[] = {
        // Counting up from 1 s: one second of frames later it reads 2.
        {true, true, 300, 60, 2.0},
        // Stopped: the value stays where the timer left it.
        {false, true, 0, 30, 2.0},
        // Counting down from 0.5 s stops at 0.
        {true, false, 150, 30, 0.0},
        {true, false, 150, 60, 0.0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.start ? "start " : "end ") << (s.countUp ? "up " : "down ") << s.second300);
        action->execActionTimer(timerCommand(s.start, s.countUp, s.second300));
        play->step(s.frames);
        EXPECT_NEAR(count(configured), s.expected, 1e-3);
    }
    EXPECT_EQ(play->scene()->getVariableTimerList()->count(), 1);
    action->execActionTimer(timerCommand(false, true, 0));
    EXPECT_EQ(play->scene()->getVariableTimerList()->count(), 0);
}

TEST_F(ObjectActionRun, AnInvincibilitySwitchTurnedOnByACommandStartsTheDamageInvincibilityOnce) {
    rimo::Object* guard = object("Guard");
    ASSERT_NE(guard, nullptr);
    // The type keeps a damage invincibility for 10 s, so it runs on over several frames.
    guard->getObjectData()->setInvincibleOnDamaged(true);
    guard->getPlayObjectData()->setSystemVariableData(rimo::data::InvincibleDurationId, 10);
    rimo::ObjectDamageInvincible* damage = guard->getObjectVisible()->getObjectDamageInvincible();
    ASSERT_NE(damage, nullptr);
    auto setInvincible = [](bool on) {
        return commandRecord<rimo::data::ObjectCommandSwitchVariableChangeData>(
            R"({"id": 1, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
                {"swtch": true, "switchObjectId": -2, "switchId": 1, "switchQualifierId": -1, "switchValue": )" +
            std::to_string(on ? 0 : 1) + "}}");
    };
    rimo::ObjectAction* action = guard->getCurrentObjectAction();
    action->execActionSwitchVariableChange(setInvincible(false));
    EXPECT_FALSE(guard->isInvincible());
    action->execActionSwitchVariableChange(setInvincible(true));
    ASSERT_TRUE(play->objectSwitch(guard, rimo::data::InvincibleId));
    EXPECT_TRUE(guard->isInvincible());
    EXPECT_TRUE(damage->getSwitchDamageInvincible());
    play->step(3);
    const int elapsed = damage->getElapsed300();
    EXPECT_GT(elapsed, 0);
    // Switch commands while it runs don't start it again.
    action->execActionSwitchVariableChange(setInvincible(true));
    EXPECT_EQ(damage->getElapsed300(), elapsed);
    EXPECT_TRUE(guard->isInvincible());
}

TEST_F(ObjectActionRun, AVariableChangeTakesItsSourceFromTheNamedObjectOrChangesNothing) {
    // The guard adds a variable of another object to its own count; the waiter holds 7, the keeper (locked by
    // the guard) 3. A source that names no single object or no variable leaves the count as it was.
    rimo::Object* guard = object("Guard");
    rimo::Object* waiter = object("Waiter");
    rimo::Object* keeper = object("Keeper");
    ASSERT_TRUE(guard && waiter && keeper);
    rimo::ObjectAction* action = guard->getCurrentObjectAction();
    waiter->getPlayObjectData()->getVariableData(2000)->setValue(7);
    keeper->getPlayObjectData()->getVariableData(2000)->setValue(3);
    keeper->getPlayObjectData()->addLocking(guard->getInstanceId());
    struct Case {
        const char* what;
        int objectId, qualifier, variableId;
        double expected;
    };
    const Case cases[] = {
        {"its own count", -2, -1, 2000, 20},
        {"the waiter by its instance id", 3, waiter->getInstanceId(), 2000, 17},
        {"the waiter as the single instance", 3, -1, 2000, 17},
        {"every waiter names no single one", 3, -2, 2000, 10},
        {"an instance id nobody has", 3, 9999, 2000, 10},
        {"a type with no instance", 99, -1, 2000, 10},
        {"the first object it has locked", -5, -1, 2000, 13},
        {"a variable the waiter lacks", 3, -1, 4321, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        guard->getPlayObjectData()->getVariableData(2000)->setValue(10);
        action->execActionSwitchVariableChange(commandRecord<rimo::data::ObjectCommandSwitchVariableChangeData>(
            R"({"id": 1, "commandType": 31, "ignored": false, "instanceConfigurable": false, "switchVariableChange":
                {"swtch": false, "variableObjectId": -2, "variableId": 2000, "variableQualifierId": -1,
                 "variableAssignOperator": 1, "variableAssignValueType": 1, "assignVariableObjectId": )" +
            std::to_string(c.objectId) + R"(, "assignVariableQualifierId": )" + std::to_string(c.qualifier) +
            R"(, "assignVariableId": )" + std::to_string(c.variableId) + "}}"));
        EXPECT_EQ(count(guard), c.expected);
    }
}
