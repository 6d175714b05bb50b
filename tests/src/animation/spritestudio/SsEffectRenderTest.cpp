#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/spritestudio/SsEffectRender.h"
#include "data/DataLog.h"

namespace {

// An emitter node whose basic element has these settings; more elements may follow.
std::unique_ptr<ss::SsEffectNode> emitterNode(int index, int parent, int maxParticles, int interval, int perEmission,
                                              int lifetime, int lifespan = 10) {
    auto node = std::make_unique<ss::SsEffectNode>();
    node->index = index;
    node->parentIndex = parent;
    node->kind = ss::SsEffectNode::kKindEmitter;
    node->behavior.cell.cellIndex = 0;
    auto basic = std::make_shared<ss::ParticleElementBasic>();
    basic->maximumParticle = maxParticles;
    basic->interval = interval;
    basic->attimeCreate = perEmission;
    basic->lifetime = lifetime;
    basic->lifespanMin = basic->lifespanMax = lifespan;
    basic->speedMin = basic->speedMax = 2;
    node->behavior.elements.push_back(basic);
    return node;
}

std::unique_ptr<ss::SsEffectNode> plainNode(int index, int parent, int kind) {
    auto node = std::make_unique<ss::SsEffectNode>();
    node->index = index;
    node->parentIndex = parent;
    node->kind = kind;
    return node;
}

ss::SsEffectModel modelWith(std::vector<std::unique_ptr<ss::SsEffectNode>> emitters) {
    ss::SsEffectModel model;
    model.name = "test";
    model.fps = 30;
    model.nodes.push_back(plainNode(0, -1, 0));
    for (auto& e : emitters)
        model.nodes.push_back(std::move(e));
    return model;
}

std::vector<ss::SsEffectParticle> particlesAt(ss::SsEffectRenderV2& effect, float frame) {
    effect.setFrame(frame);
    effect.play();
    effect.update();
    std::vector<ss::SsEffectParticle> out;
    effect.forEachParticle([&](const ss::SsEffectEmitter&, const ss::SsEffectParticle& p) { out.push_back(p); });
    return out;
}

ss::EmitterParameters applied(const std::vector<std::shared_ptr<ss::SsEffectElementBase>>& elements, int* seed = nullptr) {
    ss::EmitterParameters p;
    int emitterSeed = 1;
    ss::EmitterSetup setup{p, emitterSeed};
    for (const auto& e : elements)
        ss::EffectFuncBase::forKind(e->getKind())->setupEmitter(*e, setup);
    if (seed) *seed = emitterSeed;
    return p;
}

} // namespace

TEST(SsEffectElements, BasicSettingsAndTheGroupsTheyReset) {
    auto basic = std::make_shared<ss::ParticleElementBasic>();
    basic->angle = 0;
    basic->angleVariance = 30;
    basic->speedMin = 1;
    basic->speedMax = 4;
    basic->lifespanMin = 10;
    basic->lifespanMax = 25;
    auto gravity = std::make_shared<ss::ParticleElementGravity>();
    gravity->gravityY = -3;
    ss::EmitterParameters p = applied({gravity, basic});
    EXPECT_FLOAT_EQ(p.direction, 3.14159265f / 2);
    EXPECT_FLOAT_EQ(p.spread, 0.5235988f);
    EXPECT_EQ(p.speedRange, 3);
    EXPECT_EQ(p.lifespanRange, 15);
    EXPECT_FALSE(p.useGravity); // the basic element undoes what came before it
    p = applied({basic, gravity});
    EXPECT_TRUE(p.useGravity);
    EXPECT_EQ(p.gravityY, -3);
}

TEST(SsEffectElements, ColoursSeedsAndRotationChange) {
    auto color = std::make_shared<ss::ParticleElementInitColor>();
    color->colorMin = ss::ElementColor::fromArgb(0xFF0000FF); // opaque blue
    color->colorMax = ss::ElementColor::fromArgb(0x80FF0000); // half-transparent red
    auto seed = std::make_shared<ss::ParticleElementRndSeedChange>();
    seed->seed = 5;
    auto turn = std::make_shared<ss::ParticleElementRotationTrans>();
    turn->endLifeTimePer = 50;
    int emitterSeed = 0;
    ss::EmitterParameters p = applied({color, seed, turn}, &emitterSeed);
    const int min[4] = {0, 0, 0, 128}, range[4] = {255, 0, 255, 127};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(p.colorMin[c], min[c]);
        EXPECT_EQ(p.colorRange[c], range[c]);
    }
    EXPECT_EQ(emitterSeed, 7578);
    EXPECT_TRUE(p.userOverrideRSeed);
    EXPECT_FLOAT_EQ(p.endLifeTimePer, 0.5f);
    EXPECT_EQ(ss::EffectFuncBase::forKind(0), nullptr);
    EXPECT_EQ(ss::EffectFuncBase::forKind(18), nullptr);
}

TEST(SsEffectRender, PrecalculationTablesAndBirthOffsets) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 5, 1, 1, 30));
    nodes.push_back(emitterNode(2, 0, 10, 4, 2, 30));
    auto delay = std::make_shared<ss::ParticleElementDelay>();
    delay->delayTime = 3;
    nodes.back()->behavior.elements.push_back(delay);
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    const auto& emitters = effect.getEmitters();
    ASSERT_EQ(emitters.size(), 3u);
    EXPECT_EQ(emitters[0], nullptr);
    EXPECT_EQ(emitters[1]->patterns.size(), 64u);
    EXPECT_EQ(emitters[1]->seedTable.size(), 15u);
    EXPECT_EQ(emitters[2]->patterns.size(), 80u);
    EXPECT_EQ(emitters[2]->birthOffsets, (std::vector<int>{3, 3, 7, 7, 11, 11, 15, 15, 19, 19}));
    EXPECT_EQ(emitters[2]->cycle, 20);
    EXPECT_EQ(emitters[2]->particle.lifetime, 33); // end of emission: lifetime + delay
    EXPECT_EQ(effect.getLength(), 10 + 33);
}

// A zero particle count or cycle used to divide by zero.
TEST(SsEffectRender, EmittersThatCantCycleAreLeftOut) {
    rimo::data::setLogSink([](const char*) {});
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 0, 1, 1, 30));
    nodes.push_back(emitterNode(2, 0, 4, 0, 1, 30));
    nodes.push_back(emitterNode(3, 0, -3, 1, 1, 30));
    nodes.push_back(emitterNode(4, 0, 100000, 1, 1, 30));
    nodes.push_back(emitterNode(5, 0, 2, 1, 1, 30));
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    rimo::data::setLogSink(nullptr);
    const auto& emitters = effect.getEmitters();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(emitters[static_cast<size_t>(i)], nullptr) << i;
    ASSERT_NE(emitters[5], nullptr);
    EXPECT_EQ(particlesAt(effect, 5).size(), 2u);
}

TEST(SsEffectRender, TheSameFrameGivesTheSameParticlesHoweverItIsReached) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 8, 2, 1, 60, 12));
    auto& basic = static_cast<ss::ParticleElementBasic&>(*nodes.back()->behavior.elements[0]);
    basic.angleVariance = 180;
    basic.speedMax = 6;
    auto color = std::make_shared<ss::ParticleElementInitColor>();
    color->colorMax = ss::ElementColor::fromArgb(0xFFFFFFFF);
    nodes.back()->behavior.elements.push_back(color);
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 a, b;
    a.setModel(&model);
    b.setModel(&model);
    a.setSeed(42);
    b.setSeed(42);
    a.rebuild();
    b.rebuild();
    for (int f = 0; f <= 50; ++f)
        particlesAt(a, static_cast<float>(f));
    const auto stepped = particlesAt(a, 50);
    const auto again = particlesAt(a, 50);
    const auto jumped = particlesAt(b, 50);
    ASSERT_FALSE(stepped.empty());
    ASSERT_EQ(stepped.size(), jumped.size());
    ASSERT_EQ(stepped.size(), again.size());
    for (size_t i = 0; i < stepped.size(); ++i) {
        EXPECT_EQ(stepped[i].x, jumped[i].x);
        EXPECT_EQ(stepped[i].y, again[i].y);
        EXPECT_EQ(stepped[i].r, jumped[i].r);
    }
    // Another seed scatters them differently.
    b.setSeed(43);
    b.rebuild();
    const auto other = particlesAt(b, 50);
    ASSERT_EQ(other.size(), stepped.size());
    EXPECT_NE(other[0].x, stepped[0].x);
}

TEST(SsEffectRender, ParticlesOfAnEmitterThatStoppedEmittingDieOut) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 4, 5, 1, 20, 10)); // cycle 20, emits until frame 20
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    // Births at 0, 5, 10, 15, each living 10 frames; nothing is born at 20 or later.
    EXPECT_EQ(particlesAt(effect, 0).size(), 1u);
    EXPECT_EQ(particlesAt(effect, 12).size(), 2u);
    EXPECT_EQ(particlesAt(effect, 24).size(), 1u);
    EXPECT_EQ(particlesAt(effect, 40).size(), 0u);
    EXPECT_EQ(particlesAt(effect, 200).size(), 0u);

    auto endless = std::make_shared<ss::ParticleInfiniteEmitEnabled>();
    const_cast<ss::SsEffectNode&>(*model.nodes[1]).behavior.elements.push_back(endless);
    effect.setModel(&model);
    EXPECT_TRUE(effect.hasEndlessEmitter());
    EXPECT_EQ(particlesAt(effect, 200).size(), 2u);
    EXPECT_EQ(particlesAt(effect, 212).size(), 2u);
}

TEST(SsEffectRender, ALoopingInstanceWrapsItsFrameAndSeed) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 1, 1, 1, 90, 15));
    static_cast<ss::ParticleElementBasic&>(*nodes.back()->behavior.elements[0]).lifespanMax = 30; // length 15 + 15 + 90
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    ASSERT_EQ(effect.getLength(), 120);
    effect.setLooping(true);
    effect.setFrame(250);
    effect.play();
    effect.update();
    EXPECT_EQ(effect.getDrawFrame(), 10);
    EXPECT_EQ(effect.seedOffset, 2);
    model.fixedSeedInUse = true;
    effect.seedOffset = 7;
    effect.update();
    EXPECT_EQ(effect.seedOffset, 0);
}

TEST(SsEffectRender, AnEleventhEmitterUnderOneParentIsLeftOut) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    for (int i = 1; i <= 11; ++i)
        nodes.push_back(emitterNode(i, 0, 2, 1, 1, 10));
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    EXPECT_TRUE(effect.hasTooManyEmitters());
    EXPECT_NE(effect.getEmitters()[10], nullptr);
    EXPECT_EQ(effect.getEmitters()[11], nullptr);
}

TEST(SsEffectRender, ChildEmittersFollowTheirCarrierParticles) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 1, 1, 1, 100, 50)); // one carrier moving at speed 2 straight up
    nodes.push_back(plainNode(2, 1, 2));                   // the particle node it carries
    nodes.push_back(emitterNode(3, 2, 1, 1, 1, 100, 50));
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    ASSERT_NE(effect.getEmitters()[3], nullptr);
    EXPECT_EQ(effect.getEmitters()[3]->parent, effect.getEmitters()[1].get());
    const auto particles = particlesAt(effect, 10);
    ASSERT_EQ(particles.size(), 2u);
    // The carrier at 10 frames; the child born where the carrier was at its start, then moving up itself.
    EXPECT_NEAR(particles[0].x, 0, 1e-3);
    EXPECT_NEAR(particles[0].y, 20, 1e-3);
    EXPECT_NEAR(particles[1].y, particles[0].y, 1e-3);
    EXPECT_EQ(particles[1].cycleKey, 0);
}

TEST(SsEffectRender, TurningToTheDirectionOfMovement) {
    std::vector<std::unique_ptr<ss::SsEffectNode>> nodes;
    nodes.push_back(emitterNode(1, 0, 1, 1, 1, 30, 20));
    auto turn = std::make_shared<ss::ParticleTurnToDirectionEnabled>();
    turn->rotation = 10;
    nodes.back()->behavior.elements.push_back(turn);
    ss::SsEffectModel model = modelWith(std::move(nodes));
    ss::SsEffectRenderV2 effect;
    effect.setModel(&model);
    const auto particles = particlesAt(effect, 5);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_NEAR(particles[0].direction, 3.14159265f + 10 * 0.017453292f, 1e-4);
}
