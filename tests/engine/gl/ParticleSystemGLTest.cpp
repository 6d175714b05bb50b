// Particle systems drawn into the window: normal against additive blending over a grey background, and one
// draw call for all the quads of a system.
#include <gtest/gtest.h>

#include "2d/ParticleSystemQuad.h"
#include "engine/gl/GLTestView.h"

using namespace cocos2d;
using rimo_test::near;

namespace {

// One still particle of 40 px at (x, y), coloured (1, 0.25, 0, 0.5), on a white straight-alpha texture.
ParticleSystemQuad* spot(float x, float y, bool additive) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    system->setTexture(rimo_test::solidTexture(Color4B(255, 255, 255, 255)));
    system->setBlendAdditive(additive);
    system->setPositionType(ParticleSystem::PositionType::RELATIVE);
    system->setEmissionRate(100.0f);
    system->setLife(10.0f);
    system->setStartSize(40.0f);
    system->setEndSize(40.0f);
    const Color4F color(1.0f, 0.25f, 0.0f, 0.5f);
    system->setStartColor(color);
    system->setMiddleColor(color);
    system->setEndColor(color);
    system->setPosition(x, y);
    system->update(0.1f);
    return system;
}

} // namespace

TEST(ParticleSystemGL, AdditiveAddsLightWhereNormalBlendsOverTheBackground) {
    REQUIRE_VIEW();
    rimo_test::beginFrame(Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    Node* root = Node::create();
    root->addChild(spot(40, 60, false));
    root->addChild(spot(120, 60, true));
    root->visit(Renderer::getInstance(), Mat4::IDENTITY, 0);
    Renderer::getInstance()->render();
    const rimo_test::Frame frame = rimo_test::readFrame();
    // Normal: colour x 0.5 + grey x 0.5. Additive: colour x 0.5 + grey.
    EXPECT_TRUE(near(frame.at(40, 60), Color4B(192, 96, 64, 255))) << int(frame.at(40, 60).g);
    EXPECT_TRUE(near(frame.at(120, 60), Color4B(255, 160, 128, 255))) << int(frame.at(120, 60).g);
    // Outside the quads the background is untouched.
    EXPECT_TRUE(near(frame.at(80, 60), Color4B(128, 128, 128, 255)));
}

TEST(ParticleSystemGL, ASystemDrawsAllItsParticlesInOneCall) {
    REQUIRE_VIEW();
    rimo_test::beginFrame();
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(200);
    system->setTexture(rimo_test::solidTexture(Color4B(255, 255, 255, 255)));
    system->setEmissionRate(1000.0f);
    system->setLife(5.0f);
    system->setStartSize(3.0f);
    system->setEndSize(3.0f);
    system->setSpeed(40.0f);
    system->setAngleVar(180.0f);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setMiddleColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 1, 1, 1));
    system->setPosition(80, 60);
    for (int f = 0; f < 20; ++f) system->update(1.0f / 60);
    ASSERT_EQ(system->getParticleCount(), 200);
    system->visit(Renderer::getInstance(), Mat4::IDENTITY, 0);
    Renderer::getInstance()->render();
    EXPECT_EQ(Renderer::getInstance()->getDrawnBatches(), 1);
}
