// The particle system stepped by hand: births per frame from the rate, the total and the duration; gravity
// and radius motion; colours through the middle colour; the seeded generator; emission pauses, reset and
// auto-removal.
#include <cmath>

#include <gtest/gtest.h>

#include "2d/ParticleSystemQuad.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;

namespace particle_system_test {

constexpr float kFrame = 1.0f / 60.0f;

// A system with no spread at all: every value is the one set.
ParticleSystemQuad* plainSystem(int total, float rate, float life, unsigned int /*seed*/ = 1) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    system->setEmissionRate(rate);
    system->setLife(life);
    system->setDuration(ParticleSystem::DURATION_INFINITY);
    system->setPositionType(ParticleSystem::PositionType::RELATIVE);
    return system;
}

class ParticleSystemTest : public RuntimeTest {};

} // namespace particle_system_test
using namespace particle_system_test;

TEST_F(ParticleSystemTest, BirthsPerFrameFollowRateTotalAndDuration) {
    struct Case {
        const char* what;
        int total;
        float rate;
        float duration;
        std::vector<int> counts; // live particles after frames 1, 2, ...
    };
    const Case cases[] = {
        {"one a frame at 60 per second", 100, 60.0f, -1.0f, {1, 2, 3, 4, 5}},
        {"one and a half a frame carry over", 100, 90.0f, -1.0f, {1, 3, 4, 6, 7, 9}},
        {"the total caps the live count", 3, 60.0f, -1.0f, {1, 2, 3, 3, 3}},
        // 0.21 s: the 13th frame's birth comes before its elapsed time passes the duration.
        {"the duration ends emission", 100, 60.0f, 0.21f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemQuad* system = plainSystem(c.total, c.rate, 10.0f);
        system->setDuration(c.duration);
        for (size_t f = 0; f < c.counts.size(); ++f) {
            system->update(kFrame);
            EXPECT_EQ(system->getParticleCount(), c.counts[f]) << "frame " << f + 1;
        }
        EXPECT_EQ(system->isActive(), c.duration < 0.0f);
    }
}

TEST_F(ParticleSystemTest, GravityAndRadiusModesMoveByHand) {
    // Gravity: 60 px/s to the right, gravity 120 px/s² down; each step adds gravity to the velocity and
    // then moves by it, so after n frames x = n and y = -(1 + ... + n) * 2 / 60.
    ParticleSystemQuad* gravity = plainSystem(1, 60.0f, 10.0f);
    gravity->setSpeed(60.0f);
    gravity->setAngle(0.0f);
    gravity->setGravity(Vec2(0.0f, -120.0f));
    // Radius: 20 px out, turning 90 degrees a second from angle 0; the position is -(cos, sin) * radius.
    ParticleSystemQuad* radius = plainSystem(1, 60.0f, 10.0f);
    radius->setEmitterMode(ParticleSystem::Mode::RADIUS);
    radius->setStartRadius(20.0f);
    radius->setEndRadius(ParticleSystem::START_RADIUS_EQUAL_TO_END_RADIUS);
    radius->setRotatePerSecond(90.0f);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        gravity->update(kFrame);
        radius->update(kFrame);
        const ParticleSystem::LiveParticle& g = gravity->getLiveParticle(0);
        EXPECT_TRUE(g.gravityMode);
        EXPECT_NEAR(g.pos.x, n, 1e-4);
        EXPECT_NEAR(g.pos.y, -n * (n + 1) / 60.0, 1e-4);
        const ParticleSystem::LiveParticle& r = radius->getLiveParticle(0);
        EXPECT_FALSE(r.gravityMode);
        const double a = n * 1.5 * M_PI / 180.0;
        EXPECT_NEAR(r.pos.x, -20.0 * std::cos(a), 1e-4);
        EXPECT_NEAR(r.pos.y, -20.0 * std::sin(a), 1e-4);
        // The position before the step is kept.
        if (n > 1) {
            EXPECT_NEAR(g.prevPos.x, n - 1, 1e-4);
        }
    }
}

TEST_F(ParticleSystemTest, ColourPassesTheMiddleColourAtItsPercent) {
    ParticleSystemQuad* system = plainSystem(1, 100.0f, 1.0f);
    system->setStartColor(Color4F(1, 0, 0, 1));
    system->setMiddleColor(Color4F(0, 1, 0, 1));
    system->setEndColor(Color4F(0, 0, 1, 0.5f));
    system->setMiddlePercent(25.0f);
    struct Step {
        float dt;
        Color4F expected;
    };
    // Born and aged by the first step: an eighth of the life, half way to the middle.
    const Step steps[] = {{0.125f, Color4F(0.5f, 0.5f, 0, 1)},
                          {0.125f, Color4F(0, 1, 0, 1)},
                          {0.375f, Color4F(0, 0.5f, 0.5f, 0.75f)},
                          {0.375f - 1e-4f, Color4F(0, 0, 1, 0.5f)}};
    for (const Step& s : steps) {
        system->update(s.dt);
        ASSERT_EQ(system->getParticleCount(), 1);
        const Color4F& c = system->getLiveParticle(0).color;
        EXPECT_NEAR(c.r, s.expected.r, 1e-3);
        EXPECT_NEAR(c.g, s.expected.g, 1e-3);
        EXPECT_NEAR(c.b, s.expected.b, 1e-3);
        EXPECT_NEAR(c.a, s.expected.a, 1e-3);
    }
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticlesBitForBit) {
    auto run = [](unsigned int seed) {
        struct Seeded : ParticleSystemQuad {
            explicit Seeded(unsigned int s) : ParticleSystemQuad(s) {}
        };
        auto* system = new Seeded(seed);
        system->initWithTotalParticles(50);
        system->autorelease();
        system->setEmissionRate(100.0f);
        system->setLife(1.0f);
        system->setLifeVar(0.5f);
        system->setSpeed(40.0f);
        system->setSpeedVar(30.0f);
        system->setAngleVar(180.0f);
        system->setStartSize(8.0f);
        system->setStartSizeVar(4.0f);
        system->setPosVar(Vec2(10, 10));
        system->setStartColorVar(Color4F(0.5f, 0.5f, 0.5f, 0.5f));
        for (int f = 0; f < 30; ++f) system->update(kFrame);
        return system;
    };
    ParticleSystemQuad* a = run(42);
    ParticleSystemQuad* b = run(42);
    ParticleSystemQuad* c = run(43);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 10);
    bool differs = false;
    for (int i = 0; i < a->getParticleCount(); ++i) {
        const auto& p = a->getLiveParticle(i);
        const auto& q = b->getLiveParticle(i);
        EXPECT_EQ(p.pos, q.pos);
        EXPECT_EQ(p.velocity, q.velocity);
        EXPECT_EQ(p.color, q.color);
        EXPECT_EQ(p.size, q.size);
        EXPECT_EQ(p.timeToLive, q.timeToLive);
        if (i < c->getParticleCount()) differs = differs || !(c->getLiveParticle(i).pos == p.pos);
    }
    EXPECT_TRUE(differs);
}

TEST_F(ParticleSystemTest, PausedEmissionResetStopAndAutoRemoval) {
    Node* parent = Node::create();
    ParticleSystemQuad* system = plainSystem(10, 60.0f, 0.1f);
    system->setSpeed(60.0f);
    system->setDisappearCount(3);
    parent->addChild(system);
    system->update(kFrame);
    ASSERT_EQ(system->getParticleCount(), 1);
    EXPECT_EQ(system->getLiveParticle(0).touchCount, 3u);

    // Paused: nothing is born, the live particle still moves.
    system->pauseEmissions();
    const float x = system->getLiveParticle(0).pos.x;
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 1);
    EXPECT_GT(system->getLiveParticle(0).pos.x, x);
    system->resumeEmissions();
    system->update(kFrame);
    EXPECT_EQ(system->getParticleCount(), 2);

    // Reset ends every live particle at once and starts over.
    system->resetSystem();
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_TRUE(system->isActive());

    // Stopped with auto-removal: the system leaves its parent once its last particle has died.
    system->update(kFrame);
    system->setAutoRemoveOnFinish(true);
    system->stopSystem();
    for (int f = 0; f < 5; ++f) system->update(kFrame);
    EXPECT_EQ(system->getParent(), parent);
    for (int f = 0; f < 5; ++f) system->update(kFrame);
    EXPECT_TRUE(system->isFinish());
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, AdditiveBlendingSurvivesATextureChange) {
    ParticleSystemQuad* system = plainSystem(1, 1.0f, 1.0f);
    system->setBlendAdditive(true);
    system->setTexture(nullptr);
    EXPECT_TRUE(system->isBlendAdditive());
    system->setBlendAdditive(false);
    EXPECT_FALSE(system->isBlendAdditive());
}
