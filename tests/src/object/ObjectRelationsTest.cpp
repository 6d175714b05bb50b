/*
 * Checks what happens to the links between game objects when one is made, attached to another or
 * removed. Each test starts a scene through the fixture, gets objects from it by name or makes
 * one, changes them by direct calls and then reads lists, counts and variables back. Bookkeeping
 * such as instance counts is read straight after the call, while following a parent and taking
 * over its effects are read only after stepping frames. Object lists, the scene's counts and the
 * shared play data must agree after such a change.
 */
#include "object/Object.h"

#include "../scene/SceneFixture.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "animation/Player.h"
#include "effects/Shader.h"

using cocos2d::RefPtr;
using cocos2d::Vec2;

class ObjectRelations : public SceneFixture {};

// The links are built in both directions, hero to others and others to hero, so that one removal
// has to undo them from either side. The hero is kept alive past its removal so its own lists can
// be read too, and only then is it let go to see that nothing else still holds it.
TEST_F(ObjectRelations, RemovalLeavesNoReferenceBehind) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* hero = play->findObject("Hero");
    rimo::Object* crate = play->findObject("Crate B");
    rimo::Object* other = play->findObject("Crate A");
    // The crate hangs from the hero, shows in the other objects' lists and is drawn beside the hero.
    hero->addChildObject(crate, Vec2(4, 0), -1);
    hero->addChildObject(crate, Vec2(9, 9), -1); // a second time changes nothing
    EXPECT_EQ(hero->getChildrenObjectList()->count(), 1);
    EXPECT_EQ(crate->getParentFollowPosOffset(), Vec2(4, 0));
    // Two attack contacts naming the hero, a hit by it, and the candidate lists of both components.
    using Contact = rimo::ObjectCollision::ObjectWallIntersectTemp;
    // Two separate contacts name the same hero, so a removal that stopped at the first match would
    // leave a count of 1 below.
    other->getCollisionAttackHitList()->addObject(Contact::create(hero, cocos2d::__Array::create()));
    other->getCollisionAttackHitList()->addObject(Contact::create(hero, cocos2d::__Array::create()));
    other->getCollisionHitAttackList()->addObject(Contact::create(hero, cocos2d::__Array::create()));
    // The same object is put in twice here as well; the later containsObject check fails if even
    // one of the two entries is left.
    other->getAttackObjectList()->addObject(hero);
    other->getAttackObjectList()->addObject(hero);
    other->getObjectCollision()->addHitObject(hero);
    other->getObjectCollision()->addWallObject(hero);
    other->getObjectWallCollision()->addObject(hero);
    other->getObjectWallCollision()->getLeftWallObjectList()->addObject(hero);
    // And the hero's own lists name the other.
    hero->getObjectCollision()->addHitObject(other);
    hero->getCollisionHitAttackList()->addObject(Contact::create(other, cocos2d::__Array::create()));
    other->addConnectObjectDispPriority(hero, true);

    // Without this reference the removal could free the hero, and the reads of its parent and
    // lists below would touch freed memory.
    RefPtr<rimo::Object> held(hero);
    const int before = rimo::Object::_objectCount;
    hero->removeSelf(false, true);
    EXPECT_EQ(hero->getParent(), nullptr);
    EXPECT_EQ(crate->getOwnParentObject(), nullptr);
    EXPECT_EQ(hero->getChildrenObjectList()->count(), 0);
    EXPECT_EQ(other->getCollisionAttackHitList()->count(), 0);
    EXPECT_EQ(other->getCollisionHitAttackList()->count(), 0);
    EXPECT_FALSE(other->getAttackObjectList()->containsObject(hero));
    EXPECT_EQ(other->getObjectCollision()->getHitObjectList()->count(), 0);
    EXPECT_EQ(other->getObjectCollision()->getWallObjectList()->count(), 0);
    EXPECT_EQ(other->getObjectWallCollision()->getObjectList()->count(), 0);
    EXPECT_EQ(other->getObjectWallCollision()->getLeftWallObjectList()->count(), 0);
    EXPECT_EQ(hero->getObjectCollision()->getHitObjectList()->count(), 0);
    EXPECT_EQ(hero->getCollisionHitAttackList()->count(), 0);
    EXPECT_EQ(other->getConnectObjectDispPriorityList()->count(), 0);
    EXPECT_FALSE(play->scene()->getSceneLayer(2)->getObjectList()->containsObject(hero));
    EXPECT_FALSE(play->scene()->getSceneLayer(2)->getCreateObjectList()->containsObject(hero));
    // Removed without a reappear record; the type's count follows.
    EXPECT_EQ(play->scene()->getSceneLayer(2)->getDeleteObjectList()->count(), 0);
    EXPECT_EQ(play->scene()->getObjectInstanceCount(1), 0);

    // From here the hero pointer may dangle, so the object is looked up only by name. The pool is
    // cleared before the count is read because an autoreleased object keeps its pending reference
    // until then.
    held = nullptr;
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // Exactly one less: the hero is gone, while the crate that hung from it lives on without a
    // parent.
    EXPECT_EQ(rimo::Object::_objectCount, before - 1);
    play->step(2); // the frame goes on without it
    EXPECT_EQ(play->findObject("Hero"), nullptr);
}

TEST_F(ObjectRelations, RemovingTheSingleInstancePassesItsIdOn) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    rimo::data::PlayData* state = GameManager::getInstance()->getPlayData();
    // The record is fetched once and read again after each removal, so the new id has to be
    // written into this same record.
    rimo::data::PlayVariableData* single = state->getVariableData(2, rimo::data::SingleInstanceIDId);
    // The lowest instance id of the crates in both kinds of layer.
    EXPECT_EQ(single->getValue(), 10.0);
    play->findObject("Crate A")->removeSelf(false, true);
    // With the crate of id 10 gone, the id moves on to the remaining one, 13; once that is removed
    // too, it falls to 0.
    EXPECT_EQ(single->getValue(), 13.0);
    EXPECT_EQ(scene->getObjectInstanceCount(2), 1);
    EXPECT_EQ(play->objectVariable(play->findObject("Crate B"), rimo::data::InstanceCountId), 1.0);
    play->findObject("Crate B")->removeSelf(false, true);
    EXPECT_EQ(single->getValue(), 0.0);
}

TEST_F(ObjectRelations, AChildAtOnceFollowsItsParentsCentre) {
    ASSERT_NE(startFixture("two-layers"), nullptr);
    rimo::Object* hero = play->findObject("Hero");
    rimo::Object* crate = play->findObject("Crate B");
    // Set before the crate is attached, so the first step already works with this follow type.
    crate->getObjectData()->setFollowType(static_cast<rimo::data::ObjectData::EnumFollowType>(1));
    hero->addChildObject(crate, Vec2(5, -3), -1);
    // A single step is enough; the expected point already contains the offset (5, -3).
    play->step();
    // Without an animation the object's centre is its position.
    EXPECT_EQ(play->position(crate), Vec2(55, 57));
}

TEST_F(ObjectRelations, AnObjectMadeAtRunTimeTakesTheNextInstanceIdAndCounts) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    rimo::SceneLayer* layer = scene->getSceneLayer(1);
    rimo::Object* made = rimo::Object::create(layer, 1, -1, Vec2(30, 40), Vec2(1, 1), 0.0f, -1, -1, -1, -1);
    ASSERT_NE(made, nullptr);
    made->initialize(scene, layer);
    layer->addObject(made);
    EXPECT_EQ(made->getInstanceId(), 15);
    EXPECT_EQ(made->getId(), 2u); // the layer made two objects; the waiting ghost took no id
    // The hero and the new object make 2. This is read before any step, so the count must rise
    // while the object is made and added, not in a frame's update.
    EXPECT_EQ(scene->getObjectInstanceCount(1), 2);
    EXPECT_EQ(play->objectVariable(play->findObject("Hero"), rimo::data::InstanceCountId), 2.0);
    // The hero's id stays the single instance id: it was set first.
    EXPECT_EQ(GameManager::getInstance()->getPlayData()->getVariableData(1, rimo::data::SingleInstanceIDId)->getValue(),
              12.0);
    play->step();
    EXPECT_EQ(play->position(made), Vec2(30, 40));
    EXPECT_EQ(play->findObjectByInstance(15), made);
}

TEST_F(ObjectRelations, AnUnknownObjectTypeMakesNothing) {
    rimo::Scene* scene = startFixture("two-layers");
    ASSERT_NE(scene, nullptr);
    // A null return is how a caller learns that the type does not exist, so the result has to be
    // checked before initialize is called on it.
    EXPECT_EQ(rimo::Object::create(scene->getSceneLayer(1), 77, -1, Vec2(), Vec2(1, 1), 0.0f, -1, -1, -1, -1),
              nullptr);
}

TEST_F(ObjectRelations, AChildTakesItsParentsFilterEffectsOverlaysAndColourFill) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* parent = play->findObject("Player");
    rimo::Object* child = play->findObject("Walker");
    ASSERT_TRUE(parent && child && parent->getPlayer() && child->getPlayer());
    // The effects are expected on the child with this setting on; it is set before the two are
    // linked.
    child->getObjectData()->setTakeoverIntensity(true);
    parent->addChildObject(child, Vec2(0, 0), -1);
    rimo::Player* theirs = parent->getPlayer();
    rimo::Player* mine = child->getPlayer();
    theirs->setShader(rimo::Shader::ColorGray, 0.5f, 0.0f);
    // setShader returns the shader it set, which is where the fill colour goes.
    theirs->setShader(rimo::Shader::ColorRgba, 1.0f, 0.0f)->setShaderRgbaColor(cocos2d::Color4B(255, 0, 0, 128));
    theirs->setExecActionSprite(3, 200, 0.0f); // the sample's title picture
    // The parent's player brings its new intensities in with its own update.
    play->step(2);
    ASSERT_NE(mine->getShader(rimo::Shader::ColorGray), nullptr);
    EXPECT_FLOAT_EQ(mine->getShader(rimo::Shader::ColorGray)->getIntensity(), 0.5f);
    ASSERT_NE(mine->getShader(rimo::Shader::ColorRgba), nullptr);
    EXPECT_EQ(mine->getShader(rimo::Shader::ColorRgba)->getShaderRgbaColor(), cocos2d::Color4B(255, 0, 0, 128));
    // Exactly one overlay after two steps: taking it over again in the second frame must not add
    // another.
    ASSERT_EQ(mine->getExecActionSpriteList()->count(), 1);
    // Taken off the parent, they leave the child too.
    theirs->removeShader(rimo::Shader::ColorGray, 0.0f);
    theirs->removeShader(rimo::Shader::ColorRgba, 0.0f);
    // Waits at most 10 frames and only for the grey filter to leave the child. The colour fill is
    // not waited for, so it has to be gone by the same frame.
    for (int frame = 0; frame < 10 && mine->getShader(rimo::Shader::ColorGray); ++frame) play->step();
    EXPECT_EQ(theirs->getShader(rimo::Shader::ColorGray), nullptr);
    EXPECT_EQ(mine->getShader(rimo::Shader::ColorGray), nullptr);
    EXPECT_EQ(mine->getShader(rimo::Shader::ColorRgba), nullptr);
}
