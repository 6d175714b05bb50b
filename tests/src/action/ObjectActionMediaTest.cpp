// The objects at which the text, effect and particle commands start and from which they remove effects, for
// Mover of the scene-commands fixture (Near, Far and Away are of group 2; Away is of type 3).
#include "SceneCommandsFixture.h"

namespace {

using MediaTargets = SceneCommandsScene;

} // namespace

TEST_F(MediaTargets, TextEffectsAndParticlesFindTheirObjects) {
    auto names = [](cocos2d::__Array* objects) { return namesOf(objects); };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(action()->getMediaBaseObjects(0)), Names{"Mover"});
    EXPECT_EQ(names(action()->getMediaBaseObjects(1)), Names{});
    EXPECT_EQ(names(action()->getMediaBaseObjects(2)), Names{});
    far->getPlayObjectData()->getLockingObjectIdList()->addObject(cocos2d::__Integer::create(mover->getInstanceId()));
    far->getPlayObjectData()->setLockTarget(true);
    EXPECT_EQ(names(action()->getMediaBaseObjects(1)), Names{"Far"});

    struct Target {
        int targetting, objectId, group;
        Names expected;
    } const targets[] = {
        {0, 0, -1, {"Mover", "Near", "Far", "Away"}},
        {0, 0, 2, {"Near", "Far", "Away"}},
        {1, -2, 0, {"Mover"}},
        {1, -3, 0, {"Near", "Far", "Away"}},
        {1, 3, 0, {"Away"}},
        {1, -1, 0, {}},
        {5, 0, 0, {"Mover", "Near", "Far", "Away"}},
        {2, 0, -1, {}},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(std::to_string(t.targetting) + " " + std::to_string(t.objectId));
        EXPECT_EQ(names(action()->getMediaRemoveTargets(t.targetting, t.objectId, t.group)), t.expected);
    }
}
