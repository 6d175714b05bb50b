// Particles against slopes and walls on the sample's first stage with a stepped wall (tests/fixtures/scenes/
// stepped-wall: the pillar tile spans x 96..128, engine y 168..200; the hill runs from engine (704, 40) up to
// (832, 104)): a particle finds a slope from the first frame, rests one radius from a slope on the side it
// came from, and slides down a wall on either side of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "data/JsonReader.h"
#include "effects/ParticleManager.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

namespace particle_collision_test {

using cocos2d::Vec2;

// One particle of size 4 (radius 2) thrown at `speed` px/s towards `direction` (degrees clockwise from up),
// falling with `gravity` px/s², colliding, losing its velocity at a touch.
rimo::data::AnimeParticleData* thrown(int direction, int speed, int gravity) {
    std::map<std::string, std::string> fields = {
        {"id", "1"}, {"playSe", "false"}, {"playSeId", "-1"}, {"playVoice", "false"}, {"playVoiceId", "-1"},
        {"duration300", "300"}, {"loop", "false"}, {"emitVolume", "1"}, {"instantEmit", "true"},
        {"previousEmit", "false"}, {"lifetime300", "30000"}, {"lifetimeDispersion", "0"},
        {"direction", std::to_string(direction)}, {"directionDispersion", "0"}, {"speed", std::to_string(speed)},
        {"speedDispersion", "0"}, {"startSize", "4"}, {"startSizeDispersion", "0"}, {"endSize", "4"},
        {"endSizeDispersion", "0"}, {"addMode", "false"}, {"emitterMode", "0"}, {"gravityDirection", "180"},
        {"gravity", std::to_string(gravity)}, {"x", "0"}, {"y", "0"}, {"startAlpha", "255"}, {"startR", "255"},
        {"startG", "255"}, {"startB", "255"}, {"middlePercent", "50"}, {"endAlpha", "255"}, {"endR", "255"},
        {"endG", "255"}, {"endB", "255"}, {"templateId", "-1"}, {"check", "true"}, {"touchDisappear", "false"},
        {"disappearCount", "0"}, {"touchBound", "false"}, {"repulsion", "0"}};
    std::string text = "{";
    for (const auto& [key, value] : fields) text += "\"" + key + "\":" + value + ",";
    text.back() = '}';
    static rimo::data::JsonDocument doc; // the record copies what it reads
    EXPECT_TRUE(rimo::data::JsonReader::parse(text, doc));
    return rimo::data::AnimeParticleData::create(doc);
}

class ParticleCollision : public SceneFixture {
protected:
    void SetUp() override { ASSERT_NE(startFixture("stepped-wall"), nullptr); }
    // The one particle of a group on layer 1 at an engine position.
    rimo::Particle* emitAt(Vec2 engine, rimo::data::AnimeParticleData* settings) {
        const Vec2 scene(engine.x, play->scene()->getSceneSize().y - engine.y);
        auto* list = cocos2d::__Dictionary::create();
        list->setObject(settings, 1);
        rimo::ParticleGroup* group =
            rimo::ParticleManager::getInstance()->addParticle(nullptr, 1, 1, 77, scene, 0, 0.0f, true, list);
        return group ? group->getParticle(0) : nullptr;
    }
    static Vec2 at(rimo::Particle* emitter) {
        const auto& p = emitter->getLiveParticle(0);
        return p.startPos + p.pos;
    }
    // Signed distance of p from the line through a and b, positive on its left (above a rising line).
    static float above(Vec2 a, Vec2 b, Vec2 p) {
        const Vec2 along = (b - a).getNormalized();
        return (p - a).dot(Vec2(-along.y, along.x));
    }
};

TEST_F(ParticleCollision, AParticleDroppedOnTheHillRestsOneRadiusAboveItFromTheStart) {
    // Dropped 30 px above the hill's middle (engine y 72 at x 768) before any object came near the hill.
    const Vec2 a(704, 40), b(832, 104);
    rimo::Particle* emitter = emitAt(Vec2(768, 102), thrown(0, 0, 600));
    ASSERT_NE(emitter, nullptr);
    float lowest = 1e9f;
    for (int f = 0; f < 30; ++f) {
        play->step(1);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        lowest = std::min(lowest, above(a, b, at(emitter)));
    }
    // Landed after some 19 frames; every touch since puts it back at one radius.
    EXPECT_NEAR(above(a, b, at(emitter)), 2.0f, 0.2f);
    EXPECT_GT(lowest, 1.5f);
}

TEST_F(ParticleCollision, AParticleThrownAtAWallSlidesDownItOnEitherSide) {
    struct Case {
        const char* what;
        Vec2 start;
        int direction;
        float restX; // the centre at one radius from the pillar's side
    };
    const Case cases[] = {
        {"wall on its right", Vec2(90, 190), 90, 94.0f},
        {"wall on its left", Vec2(134, 190), 270, 130.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rimo::Particle* emitter = emitAt(c.start, thrown(c.direction, 60, 600));
        ASSERT_NE(emitter, nullptr);
        // It reaches the side within 4 frames, then falls along it: past the pillar's foot (engine y 168)
        // within 30 frames, as a free fall from there would.
        play->step(30);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        EXPECT_NEAR(at(emitter).x, c.restX, 0.01f);
        EXPECT_LT(at(emitter).y, 160.0f);
        rimo::ParticleManager::getInstance()->removeAllParticles();
    }
}

TEST_F(ParticleCollision, ARisingParticleStopsOneRadiusBelowASlopePassableOnlyFromAbove) {
    // A flat slope at engine y 250 from x 1050 to 1150, passable from above only; a particle rises into it
    // at 2 px a frame from y 210.25, is first within its radius at 248.25 and is put back to one radius
    // below the line (not towards it). One passable from below lets it by.
    rimo::SceneLayer* layer = play->scene()->getSceneLayer(1);
    ASSERT_NE(layer, nullptr);
    const float sceneY = play->scene()->getSceneSize().y - 250.0f;
    for (bool fromBelow : {false, true}) {
        SCOPED_TRACE(fromBelow ? "passable from below" : "passable from above");
        rimo::Slope* slope = rimo::Slope::create(Vec2(1050, sceneY), Vec2(1150, sceneY), !fromBelow, fromBelow);
        ASSERT_NE(slope, nullptr);
        layer->addChild(slope);
        layer->getSlopeList()->addObject(slope);
        rimo::Particle* emitter = emitAt(Vec2(1100, 210.25f), thrown(0, 120, 0));
        ASSERT_NE(emitter, nullptr);
        play->step(40);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        if (fromBelow) {
            EXPECT_GT(at(emitter).y, 260.0f);
        } else {
            EXPECT_NEAR(at(emitter).y, 248.0f, 0.01f);
        }
        rimo::ParticleManager::getInstance()->removeAllParticles();
        layer->getSlopeList()->removeObject(slope);
        slope->removeFromParent();
    }
}

// An object's wall stops a particle one radius from the box round its wall areas, as the object's wall node
// spans it, whether or not the object is turned.
TEST_F(ParticleCollision, AParticleThrownAtAnObjectStopsOneRadiusFromItsWallBox) {
    play->step(30);
    rimo::Object* object = nullptr;
    for (rimo::Object* candidate : play->objects())
        if (!object && candidate->getAreaNode(rimo::Player::EnumTimelineType::Wall)) object = candidate;
    ASSERT_NE(object, nullptr);
    for (float rotation : {0.0f, 90.0f}) {
        SCOPED_TRACE(rotation);
        object->setRotation(rotation);
        play->step(1);
        const rimo::NodeCorners box =
            rimo::getNodeCorners(object->getAreaNode(rimo::Player::EnumTimelineType::Wall));
        float left = box[0].x, bottom = box[0].y, top = box[0].y;
        for (const Vec2& corner : box) {
            left = std::min(left, corner.x);
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
        rimo::Particle* emitter = emitAt(Vec2(left - 12.0f, (bottom + top) * 0.5f), thrown(90, 60, 0));
        ASSERT_NE(emitter, nullptr);
        play->step(20);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        EXPECT_NEAR(at(emitter).x, left - 2.0f, 0.01f);
        rimo::ParticleManager::getInstance()->removeAllParticles();
    }
}

} // namespace particle_collision_test

namespace particle_collision_test {

// The distance from p to the outline of the box with these corners (named top-left, top-right, bottom-right,
// bottom-left before the turn, placed counter-clockwise from the top-right one).
float distanceToOutline(const rimo::NodeCorners& c, Vec2 p) {
    const size_t round[] = {0, 1, 3, 2};
    float nearest = 1e9f;
    for (size_t k = 0; k < 4; ++k) {
        const Vec2 a = c[round[k]], b = c[round[(k + 1) % 4]];
        const float t = std::clamp((p - a).dot(b - a) / std::max((b - a).lengthSquared(), 1e-6f), 0.0f, 1.0f);
        nearest = std::min(nearest, p.distance(a + (b - a) * t));
    }
    return nearest;
}

// A particle meets an object's wall where the object is in that frame: moved, turned, flipped, grown or gone
// since the walls were last taken. Another emitter, stepped first in each frame and far from the object, has
// the walls taken before this particle comes near them.
TEST_F(ParticleCollision, AParticleMeetsAnObjectsWallWhereTheObjectIsNow) {
    play->step(30);
    rimo::Object* object = nullptr;
    for (rimo::Object* candidate : play->objects())
        if (!object && candidate->getAreaNode(rimo::Player::EnumTimelineType::Wall)) object = candidate;
    ASSERT_NE(object, nullptr);
    auto wallOf = [&] {
        return rimo::getNodeCorners(object->getAreaNode(rimo::Player::EnumTimelineType::Wall));
    };
    const float sceneWidth = play->scene()->getSceneSize().x;
    const Vec2 start = object->getPosition();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool gone;
    };
    const std::vector<Case> cases = {
        {"moved", [&] { object->setPosition(start + Vec2(240.0f, 0.0f)); }, false},
        {"turned", [&] { object->setRotation(30.0f); }, false},
        {"flipped", [&] { object->setScale(Vec2(-1.0f, 1.0f)); }, false},
        {"grown", [&] { object->setScale(Vec2(2.0f, 2.0f)); }, false},
        {"removed", [&] { object->removeSelf(false, false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rimo::NodeCorners before = wallOf();
        c.change();
        play->step(1);
        // Aimed at the wall as it is now (as it was, for the removal), near its top: a grown wall reaches into
        // the ground.
        const rimo::NodeCorners aim = c.gone ? before : wallOf();
        float left = aim[0].x, right = aim[0].x, top = aim[0].y;
        for (const Vec2& corner : aim) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::max(top, corner.y);
        }
        rimo::Particle* emitter = emitAt(Vec2(left - 12.0f, top - 6.0f), thrown(90, 60, 0));
        ASSERT_NE(emitter, nullptr);
        const float farX = left < sceneWidth * 0.5f ? sceneWidth - 40.0f : 40.0f;
        rimo::Particle* far = emitAt(Vec2(farX, top + 200.0f), thrown(0, 10, 0));
        ASSERT_NE(far, nullptr);
        play->step(40);
        ASSERT_EQ(emitter->getParticleCount(), 1);
        if (c.gone) {
            EXPECT_GT(at(emitter).x, left + 10.0f);
        } else {
            EXPECT_NEAR(distanceToOutline(aim, at(emitter)), 2.0f, 0.05f);
            EXPECT_LT(at(emitter).x, (left + right) * 0.5f);
        }
        rimo::ParticleManager::getInstance()->removeAllParticles();
        play->step(1);
    }
}

} // namespace particle_collision_test
