// A tile layer drawn into the window and read back: its tiles at the right pixels, in one draw call per
// tileset, and an animated tile showing its next picture; captured into a render texture outside a
// camera's visit (as a layer's capture does), only the tiles the texture shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "platform/Image.h"

#include "src/scene/TileTestProject.h"

#include "engine/gl/GLTestView.h"

using cocos2d::Color4B;
using rimo_test::near;
using rimo_test::pictureColour;

TEST(TileMapGL, DrawsItsTilesWhereTheyBelongAndAnimatesThem) {
    REQUIRE_VIEW();
    cocos2d::AutoreleasePool pool;
    rimo_test::TileProjectSettings s;
    s.tileWidth = 16;
    s.tileHeight = 16;
    s.screenWidth = rimo_test::kViewWidth;
    s.screenHeight = rimo_test::kViewHeight;
    // Row 0: picture (0, 0), picture (2, 0) (animated), nothing, tileset 2. Row 7, half below the scene: a floor.
    s.tiles = rimo_test::tilesFromAscii({"#o B", "", "", "", "", "", "", "##########"});
    s.tileData = R"({"2": {"a": 255, "r": 255, "g": 255, "b": 255, "tileAnimation": [[2, 0, 30], [1, 1, 30]],
                           "changeTileType": 1}})";
    rimo_test::TileTestProject p("gl", s);
    rimo::TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);

    auto draw = [&] {
        rimo_test::beginFrame();
        map->visit(cocos2d::Renderer::getInstance(), cocos2d::Mat4::IDENTITY, 0);
        cocos2d::Renderer::getInstance()->render();
        return rimo_test::readFrame();
    };
    rimo_test::Frame f = draw();
    ASSERT_EQ(f.width, rimo_test::kViewWidth);
    // Two tilesets: two draw calls for 14 tiles.
    EXPECT_EQ(cocos2d::Renderer::getInstance()->getDrawnBatches(), 2);
    struct Probe {
        const char* what;
        int x, y;
        Color4B colour;
    };
    const Probe probes[] = {
        {"top-left tile", 8, 112, pictureColour(1, 0, 0)},
        {"its lower-left pixel", 0, 104, pictureColour(1, 0, 0)},
        {"animated tile, first picture", 24, 112, pictureColour(1, 2, 0)},
        {"empty cell", 40, 112, Color4B(0, 0, 0, 255)},
        {"tileset 2", 56, 112, pictureColour(2, 0, 0)},
        {"floor (lowest row, cut by the scene's edge)", 100, 4, pictureColour(1, 0, 0)},
        {"between", 100, 60, Color4B(0, 0, 0, 255)},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.what);
        EXPECT_TRUE(near(f.at(probe.x, probe.y), probe.colour));
    }

    // 0.15 s later the animated tile shows picture (1, 1).
    map->update(0.15f);
    f = draw();
    EXPECT_TRUE(near(f.at(24, 112), pictureColour(1, 1, 1)));
    EXPECT_TRUE(near(f.at(8, 112), pictureColour(1, 0, 0)));
}

TEST(TileMapGL, ACaptureIntoARenderTextureDrawsOnlyTheTilesTheTextureShows) {
    REQUIRE_VIEW();
    cocos2d::AutoreleasePool pool;
    rimo_test::TileProjectSettings s;
    s.tileWidth = 16;
    s.tileHeight = 16;
    // A 320 x 320 scene full of tiles (20 x 20), captured into a 64 x 48 texture from its lower-left corner.
    const std::vector<std::string> rows(20, std::string(20, '#'));
    s.tiles = rimo_test::tilesFromAscii(rows);
    rimo_test::TileTestProject p("capture", s);
    rimo::TileMap* map = p.makeMap();
    ASSERT_NE(map, nullptr);
    rimo_test::beginFrame();
    cocos2d::RenderTexture* texture = cocos2d::RenderTexture::create(64, 48);
    ASSERT_NE(texture, nullptr);
    cocos2d::Renderer* renderer = cocos2d::Renderer::getInstance();
    for (const float shift : {0.0f, -200.0f}) {
        SCOPED_TRACE(testing::Message() << "map moved by " << shift);
        cocos2d::Mat4 moved;
        cocos2d::Mat4::createTranslation(shift, shift, 0.0f, &moved);
        renderer->clearDrawStats();
        texture->beginWithClear(0, 0, 0, 1);
        map->visit(renderer, moved, cocos2d::Node::FLAGS_TRANSFORM_DIRTY);
        texture->end();
        renderer->render();
        // 4 x 3 tiles show; a tile beside the view may come along, but not the other 388.
        EXPECT_GE(renderer->getDrawnVertices(), 4 * 3 * 6);
        EXPECT_LE(renderer->getDrawnVertices(), 5 * 4 * 6);
        // And they show as before.
        cocos2d::Image* image = texture->newImage();
        ASSERT_NE(image, nullptr);
        for (const auto& [x, y] : {std::pair<int, int>{8, 8}, {56, 40}, {33, 17}}) {
            const unsigned char* px = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
            EXPECT_TRUE(near(cocos2d::Color4B(px[0], px[1], px[2], px[3]), pictureColour(1, 0, 0))) << x << "," << y;
        }
        image->release();
    }
}
