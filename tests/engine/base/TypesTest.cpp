/*
 * Pins down the blend factor constants and the conversions between the byte and float colour
 * types. Floats become bytes by scaling with 255 and cutting off the fraction, with values outside
 * the range clamped first.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <limits>

#include "base/Types.h"

using namespace cocos2d;

TEST(Types, BlendFunctionsUseTheGLFactors) {
    struct Case {
        const char* name;
        BlendFunc f;
        GLenum src, dst;
    } cases[] = {
        {"disable", BlendFunc::DISABLE, GL_ONE, GL_ZERO},
        {"premultiplied", BlendFunc::ALPHA_PREMULTIPLIED, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {"non-premultiplied", BlendFunc::ALPHA_NON_PREMULTIPLIED, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"additive", BlendFunc::ADDITIVE, GL_SRC_ALPHA, GL_ONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.f.src, c.src) << c.name;
        EXPECT_EQ(c.f.dst, c.dst) << c.name;
    }
}

TEST(Types, ColourConversions) {
    EXPECT_EQ(Color4F(Color3B(255, 0, 51)), Color4F(1, 0, 0.2f, 1));
    // 0.5 * 255 is 127.5 and becomes 127, not 128.
    EXPECT_EQ(Color4B(Color4F(1, 0.5f, 0.2f, 1)), Color4B(255, 127, 51, 255));
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_EQ(Color4B(Color3B::ORANGE), Color4B::ORANGE);
    // Every byte survives the trip through floats.
    for (int v = 0; v < 256; ++v) {
        // Because fractions are cut off, a product landing just below its whole number would lose
        // one, which is why each byte value is tried.
        const auto b = static_cast<GLubyte>(v);
        ASSERT_EQ(Color4B(Color4F(Color4B(b, b, b, b))), Color4B(b, b, b, b)) << v;
    }
    // A colour with an alpha below opaque is not the plain colour.
    EXPECT_TRUE(Color3B::RED == Color4B::RED);
    EXPECT_FALSE(Color3B::RED == Color4B(255, 0, 0, 128));
}

// Converting a float that doesn't fit the byte type is undefined in C++, so the clamp must come
// before the cast. NaN compares false with everything and needs a defined result too, here 0.
// 0.999 * 255 is 254.745, which gives 254.
TEST(Types, OutOfRangeFloatColoursClampToBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        GLubyte out;
    } cases[] = {{-0.5f, 0}, {1.5f, 255}, {1e30f, 255}, {-1e30f, 0}, {nan, 0}, {0.999f, 254}};
    for (const Case& c : cases) {
        EXPECT_EQ(Color4B(Color4F(c.in, c.in, c.in, c.in)), Color4B(c.out, c.out, c.out, c.out)) << c.in;
        EXPECT_EQ(Color3B(Color4F(c.in, 0, 0, 1)).r, c.out) << c.in;
    }
}
