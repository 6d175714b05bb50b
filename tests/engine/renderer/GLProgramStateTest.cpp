#include <gtest/gtest.h>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

// A texture uniform holds its texture until it is given another one, a plain GL name or the state goes.
TEST(GLProgramStateTest, TextureUniformsReleaseTheirTextureOnce) {
    auto* program = new GLProgram();
    ASSERT_TRUE(program->initWithByteArrays("void main() {}", "void main() {}"));
    auto* texture = new Texture2D();
    const unsigned char px[4] = {1, 2, 3, 4};
    ASSERT_TRUE(texture->initWithData(px, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));

    texture->retain(); // a spare hold, so that a release too many shows as a count, not a crash
    auto* state = GLProgramState::create(program);
    state->retain();
    state->setUniformTexture("u_mask", texture);
    EXPECT_EQ(texture->getReferenceCount(), 3u);
    state->setUniformTexture("u_mask", 7u); // a raw GL name replaces the texture
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    state->setUniformTexture("u_mask", texture);
    state->setUniformTexture("u_mask", texture);
    EXPECT_EQ(texture->getReferenceCount(), 3u);
    state->setUniformTexture("u_mask", 7u);
    state->release(); // gone: nothing more is released
    EXPECT_EQ(texture->getReferenceCount(), 2u);

    texture->release();
    texture->release();
    program->release();
}

// Values set on a state can be read back by name, whatever their kind, before any GL context exists.
TEST(GLProgramStateTest, UniformValuesReadBackByNameAndKind) {
    auto* program = new GLProgram();
    ASSERT_TRUE(program->initWithByteArrays("void main() {}", "void main() {}"));
    auto* state = GLProgramState::create(program);
    auto* texture = new Texture2D();
    const unsigned char px[4] = {1, 2, 3, 4};
    ASSERT_TRUE(texture->initWithData(px, 4, Texture2D::PixelFormat::RGBA8888, 1, 1, Size(1, 1)));
    state->setUniformFloat("f", 0.5f);
    state->setUniformVec3("v", Vec3(1, 2, 3));
    state->setUniformInt("i", 4);
    state->setUniformTexture("t", texture);
    EXPECT_EQ(state->getUniformFloats("f"), std::vector<float>{0.5f});
    EXPECT_EQ(state->getUniformFloats("v"), (std::vector<float>{1, 2, 3}));
    EXPECT_TRUE(state->getUniformFloats("i").empty());
    EXPECT_TRUE(state->getUniformFloats("t").empty());
    EXPECT_TRUE(state->getUniformFloats("missing").empty());
    EXPECT_EQ(state->getUniformTexture("t"), texture);
    EXPECT_EQ(state->getUniformTexture("f"), nullptr);
    state->setUniformFloat("f", 2.0f); // the newest value replaces the old
    EXPECT_EQ(state->getUniformFloats("f"), std::vector<float>{2.0f});
    texture->release();
    program->release();
}
