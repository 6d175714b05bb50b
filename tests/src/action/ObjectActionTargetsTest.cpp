// Command targets looked up by layer kind on the menu-layers fixture: Ground in the scene's layer, Frame and
// Badge in the shown menu layers (the menu's instance ids count apart from the scene's). All are of group 1.
#include <vector>

#include "../scene/SceneFixture.h"
#include "action/ObjectAction.h"

namespace object_action_targets_test {

class CommandTargets : public SceneFixture {
protected:
    void SetUp() override {
        ASSERT_NE(startFixture("menu-layers"), nullptr);
        ground = play->findObject("Ground");
        frame = play->findObject("Frame");
        badge = play->findObject("Badge");
        ASSERT_TRUE(ground && frame && badge);
        ASSERT_TRUE(ground->getCurrentObjectAction() && frame->getCurrentObjectAction());
    }
    static std::vector<rimo::Object*> list(cocos2d::__Array* array) {
        std::vector<rimo::Object*> out;
        cocos2d::Ref* item = nullptr;
        CCARRAY_FOREACH(array, item) {
            out.push_back(static_cast<rimo::Object*>(item));
        }
        return out;
    }

    rimo::Object* ground = nullptr;
    rimo::Object* frame = nullptr;
    rimo::Object* badge = nullptr;
};

} // namespace object_action_targets_test
using namespace object_action_targets_test;

TEST_F(CommandTargets, EachLookupSearchesTheLayerKindItIsGiven) {
    using Objects = std::vector<rimo::Object*>;
    rimo::ObjectAction* onScene = ground->getCurrentObjectAction();
    rimo::ObjectAction* onMenu = frame->getCurrentObjectAction();
    // Scene layers, menu layers, both; a negative kind is the acting object's own.
    EXPECT_EQ(list(onScene->getTargetObjectByGroup(-1, 0)), Objects({ground}));
    EXPECT_EQ(list(onScene->getTargetObjectByGroup(-1, 1)), Objects({frame, badge}));
    EXPECT_EQ(list(onScene->getTargetObjectByGroup(-1, 2)), Objects({ground, frame, badge}));
    EXPECT_EQ(list(onScene->getTargetObjectByGroup(-1, -1)), Objects({ground}));
    EXPECT_EQ(list(onMenu->getTargetObjectByGroup(-1, -1)), Objects({frame, badge}));
    EXPECT_EQ(list(onScene->getTargetObjectByGroup(1, 2)), Objects({ground, frame, badge}));
    EXPECT_EQ(list(onScene->getTargetObjectByGroup(0, 2)), Objects());

    EXPECT_EQ(list(onScene->getTargetObjectById(4, 0)), Objects());
    EXPECT_EQ(list(onScene->getTargetObjectById(4, 2)), Objects({badge}));
    EXPECT_EQ(list(onMenu->getTargetObjectById(4, -1)), Objects({badge}));
    // -1 and -2 mean nothing special here: no type has those ids.
    EXPECT_EQ(list(onScene->getTargetObjectById(-2, 2)), Objects());
    EXPECT_EQ(list(onScene->getTargetObjectById(-1, 2)), Objects());

    const int frameId = frame->getInstanceId();
    EXPECT_EQ(onScene->getTargetObjectInstanceId(frameId, 0), nullptr);
    EXPECT_EQ(onScene->getTargetObjectInstanceId(frameId, 1), frame);
    EXPECT_EQ(onScene->getTargetObjectInstanceId(frameId, 2), frame);
    EXPECT_EQ(onMenu->getTargetObjectInstanceId(frameId, -1), frame);
    EXPECT_EQ(onMenu->getTargetObjectInstanceId(ground->getInstanceId(), -1), nullptr);
    EXPECT_EQ(onScene->getTargetObjectInstanceId(9999, 2), nullptr);
}
