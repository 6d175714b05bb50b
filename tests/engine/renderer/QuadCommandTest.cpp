#include <vector>

#include <gtest/gtest.h>

#include "base/Types.h"
#include "renderer/QuadCommand.h"

using namespace cocos2d;

// A sprite queues one quad, then a long label queues thousands in the same frame: the sprite's command
// must still read valid indices when the renderer runs them.
TEST(QuadCommandTest, IndicesOfEarlierCommandsStayValidWhenLaterOnesAreLonger) {
    std::vector<V3F_C4B_T2F_Quad> quads(4096);
    QuadCommand small, large;
    small.init(0, static_cast<Texture2D*>(nullptr), nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quads.data(), 1,
               Mat4::IDENTITY, 0);
    large.init(0, static_cast<Texture2D*>(nullptr), nullptr, BlendFunc::ALPHA_PREMULTIPLIED, quads.data(),
               static_cast<ssize_t>(quads.size()), Mat4::IDENTITY, 0);

    const unsigned short expected[6] = {0, 1, 2, 3, 2, 1};
    ASSERT_EQ(small.getIndexCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(small.getIndices()[i], expected[i]) << i;
    ASSERT_EQ(large.getIndexCount(), 4096 * 6);
    const unsigned short* last = large.getIndices() + 4095 * 6;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(last[i], 4095 * 4 + expected[i]) << i;
}
