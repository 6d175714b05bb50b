/*
 * Checks filter shaders through their getters and the uniform values in their program states; no
 * test here draws a frame. The usual path is create, setIgnored(false), setIntensity, then update,
 * after which the getters and the uniforms are compared. Uniforms are read by name through two
 * helpers, so a uniform that was not set can be told from one set to zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "effects/Shader.h"
#include "engine/support/RuntimeTest.h"

using namespace cocos2d;
using rimo::Shader;

namespace shader_test {
class ShaderTest : public RuntimeTest {};

// The first value the shader's program state holds for the uniform (NaN for none).
float uniform(Shader* shader, const std::string& name, size_t index = 0) {
    std::vector<float> values = shader->getProgramState()->getUniformFloats(name);
    // An index past the end gives NaN as well. NaN equals nothing, so EXPECT_FLOAT_EQ fails on a
    // missing or shorter uniform instead of matching an expected 0.
    return index < values.size() ? values[index] : std::nanf("");
}
// A uniform counts as present once the state holds at least one float for it, so a stored 0 still
// counts.
bool hasUniform(Shader* shader, const std::string& name) {
    return !shader->getProgramState()->getUniformFloats(name).empty();
}
} // namespace shader_test
using namespace shader_test;

TEST_F(ShaderTest, KindsOutsideTheEnumerationMakeNoShader) {
    EXPECT_EQ(Shader::create(Size(8, 8), static_cast<Shader::ShaderKind>(18)), nullptr);
    EXPECT_EQ(Shader::create(Size(8, 8), static_cast<Shader::ShaderKind>(-1)), nullptr);
    for (int kind = 0; kind < Shader::kKindCount; ++kind) {
        SCOPED_TRACE(kind);
        Shader* s = Shader::create(Size(8, 8), static_cast<Shader::ShaderKind>(kind));
        // ASSERT, not EXPECT: the test must end here on null, because the next lines use the
        // pointer.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getKind(), kind);
        // A new shader starts ignored and at intensity 0, which is why other tests call
        // setIgnored(false) before they expect a value.
        EXPECT_TRUE(s->getIgnored());
        EXPECT_FLOAT_EQ(s->getIntensity(), 0.0f);
    }
}

TEST_F(ShaderTest, KindsShareOneProgramAndKeepTheirOwnUniforms) {
    Shader* a = Shader::create(Size(8, 8), Shader::ColorDark);
    Shader* b = Shader::create(Size(8, 8), Shader::ColorDark);
    EXPECT_EQ(a->getGLProgram(), b->getGLProgram());
    // The program is shared, so the values have to live in separate states. With one state, b's
    // 0.25 would overwrite a's 0.5, and both shaders are updated before either is read to show
    // that.
    EXPECT_NE(a->getProgramState(), b->getProgramState());
    a->setIgnored(false);
    b->setIgnored(false);
    a->setIntensity(0.5f, 0);
    b->setIntensity(0.25f, 0);
    a->update(0);
    b->update(0);
    EXPECT_FLOAT_EQ(uniform(a, "Intensity"), 0.5f);
    EXPECT_FLOAT_EQ(uniform(b, "Intensity"), 0.25f);
}

TEST_F(ShaderTest, DefaultsFollowTheKindAndAZeroSizeMeansTheVisibleSize) {
    // One zero side replaces the whole size: the height of 64 is dropped too, and resolution reads
    // 480 x 320.
    Shader* blur = Shader::create(Size(0, 64), Shader::Blur);
    EXPECT_FLOAT_EQ(uniform(blur, "blurRadius"), 5.0f);
    EXPECT_FLOAT_EQ(uniform(blur, "sampleNum"), 5.0f);
    EXPECT_FLOAT_EQ(uniform(blur, "resolution", 0), 480.0f);
    EXPECT_FLOAT_EQ(uniform(blur, "resolution", 1), 320.0f);
    Shader* mosaic = Shader::create(Size(40, 30), Shader::Mosaic);
    EXPECT_FLOAT_EQ(uniform(mosaic, "u_mosaicLevel"), 10.0f);
    EXPECT_FLOAT_EQ(uniform(mosaic, "u_texSize", 1), 30.0f);
    Shader* shift = Shader::create(Size(40, 30), Shader::ColorChromaticAberration);
    EXPECT_FLOAT_EQ(uniform(shift, "Shift"), 5.0f);
    Shader* solid = Shader::create(Size(8, 8), Shader::ColorSolidColor);
    EXPECT_FLOAT_EQ(uniform(solid, "SolidColor", 0), 1.0f);
    Shader* after = Shader::create(Size(8, 8), Shader::ParticleAfterimage);
    // Index 3 is the colour's alpha, which starts at 0, while the separate Alpha uniform starts at
    // 1.
    EXPECT_FLOAT_EQ(uniform(after, "RgbaColor", 3), 0.0f);
    EXPECT_FLOAT_EQ(uniform(after, "Alpha"), 1.0f);
    // This factory gives a bare program state without a Shader around it; its Alpha has to start
    // at 1 as well.
    GLProgramState* particles = Shader::createShaderParticleAfterimage();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getUniformFloats("Alpha"), std::vector<float>{1.0f});
}

TEST_F(ShaderTest, ColourSettersActOnlyOnTheirKinds) {
    Shader* rgba = Shader::create(Size(8, 8), Shader::ColorRgba);
    rgba->setIgnored(false);
    rgba->setIntensity(0.5f, 0);
    rgba->update(0);
    rgba->setShaderRgbaColor(Color4B(200, 100, 50, 255));
    // The getter scales the colour by the current intensity and drops fractions: 200 x 0.5 = 100,
    // and 255 x 0.5 = 127.5 reads as 127. Ignoring the shader makes the intensity 0 and so the
    // whole colour 0.
    EXPECT_EQ(rgba->getShaderRgbaColor(), Color4B(100, 50, 25, 127));
    rgba->setIgnored(true);
    EXPECT_EQ(rgba->getShaderRgbaColor(), Color4B(0, 0, 0, 0));

    Shader* gray = Shader::create(Size(8, 8), Shader::ColorGray);
    gray->setShaderRgbaColor(Color4B(1, 2, 3, 4));
    gray->setShaderSolidColor(Color3B(1, 2, 3));
    gray->setShaderAlpha(0.5f);
    // Gray takes none of the three setters. Its getter gives plain white although its intensity is
    // 0, so the scaling seen above does not apply to this kind.
    EXPECT_EQ(gray->getShaderRgbaColor(), Color4B(255, 255, 255, 255));
    EXPECT_FALSE(hasUniform(gray, "RgbaColor"));
    EXPECT_FALSE(hasUniform(gray, "SolidColor"));
    EXPECT_FALSE(hasUniform(gray, "Alpha"));

    Shader* silhouette = Shader::create(Size(8, 8), Shader::ColorShilhouetteimage);
    silhouette->setShaderRgbaColor(Color4B(0, 255, 0, 51));
    silhouette->setShaderAlpha(0.25f);
    EXPECT_FLOAT_EQ(uniform(silhouette, "RgbaColor", 1), 1.0f);
    // Bytes become shares of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(uniform(silhouette, "RgbaColor", 3), 0.2f);
    EXPECT_FLOAT_EQ(uniform(silhouette, "Alpha"), 0.25f);
}

TEST_F(ShaderTest, MaskTexturesReachOnlyTheMaskKinds) {
    Texture2D* mask = Sprite::getWhiteTexture();
    Shader* gray = Shader::create(Size(8, 8), Shader::ColorGray);
    gray->setMaskTexture(mask);
    EXPECT_EQ(gray->getMaskTexture(), nullptr);
    Shader* alphaMask = Shader::create(Size(8, 8), Shader::AlphaMask);
    // A null mask is accepted before a mask was ever set and leaves the getter at null.
    alphaMask->setMaskTexture(nullptr);
    EXPECT_EQ(alphaMask->getMaskTexture(), nullptr);
    alphaMask->setMaskTexture(mask);
    EXPECT_EQ(alphaMask->getMaskTexture(), mask);
    EXPECT_EQ(alphaMask->getProgramState()->getUniformTexture("maskTexture"), mask);
}

TEST_F(ShaderTest, PauseStopsTheClockAndTheFadeUntilResumed) {
    Shader* s = Shader::create(Size(8, 8), Shader::CRTMonitor);
    s->setIgnored(false);
    s->setIntensity(1.0f, 1.0f);
    // The fade runs from 0 to 1 in one second, so this step brings both the intensity and the
    // clock to 0.25.
    s->update(0.25f);
    EXPECT_FLOAT_EQ(s->getIntensity(), 0.25f);
    s->pause();
    s->update(0.25f);
    s->update(0.25f);
    EXPECT_FALSE(s->isRunning());
    EXPECT_FLOAT_EQ(s->getIntensity(), 0.25f);
    EXPECT_FLOAT_EQ(s->getTime(), 0.25f);
    EXPECT_FLOAT_EQ(uniform(s, "Time"), 0.25f);
    // The later request wins.
    s->resume();
    s->pause();
    s->update(0.25f);
    EXPECT_FALSE(s->isRunning());
    s->pause();
    s->resume();
    // Of the steps since the first pause, this one alone counts: 0.25 + 0.25 = 0.5. The three
    // paused steps are not caught up later.
    s->update(0.25f);
    EXPECT_TRUE(s->isRunning());
    EXPECT_FLOAT_EQ(s->getIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(uniform(s, "Time"), 0.5f);
}

TEST_F(ShaderTest, TheIntensityUniformFollowsOnlyWhileAMoveRuns) {
    Shader* s = Shader::create(Size(8, 8), Shader::ColorDark);
    s->setIgnored(false);
    s->setIntensity(0.5f, 0);
    s->update(0.1f);
    s->update(0.1f); // the move has ended
    EXPECT_FLOAT_EQ(uniform(s, "Intensity"), 0.5f);
    s->setIgnored(true); // an idle shader keeps the uniform until the next move
    EXPECT_FLOAT_EQ(uniform(s, "Intensity"), 0.5f);
    // A new move makes the uniform follow again, but the shader is ignored now, so 0 is written
    // instead of 1.
    s->setIntensity(1.0f, 0);
    s->update(0.1f);
    EXPECT_FLOAT_EQ(uniform(s, "Intensity"), 0.0f);
}

TEST_F(ShaderTest, AShaderKindGoesToTheNodeAndItsChildrenDownToTheDepth) {
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);
    // Depth 1 covers the root and its direct children; the grandchild keeps its own state. Depth
    // -1 below reaches the grandchild too.
    Shader* s = Shader::createShaderKind(root, Size(8, 8), Shader::ColorGray, 1);
    EXPECT_EQ(s->getTargetNode(), root);
    EXPECT_EQ(root->getGLProgramState(), s->getProgramState());
    EXPECT_EQ(child->getGLProgramState(), s->getProgramState());
    EXPECT_NE(grandchild->getGLProgramState(), s->getProgramState());
    Shader* all = Shader::createShaderKind(root, Size(8, 8), Shader::ColorNega, -1);
    EXPECT_EQ(grandchild->getGLProgramState(), all->getProgramState());
}
