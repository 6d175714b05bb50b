// What an object draws for its layer's capture, drawn into a texture and read back: the after-image trail,
// the silhouette over what covers the character, and the window cut around it. The hero of the camera stage
// (1920 x 720) shows the walker's animation; the texture spans engine x 0..640, y 0..360 of that stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "data/JsonReader.h"
#include "data/object/ObjectData.h"
#include "data/object/PlayObjectData.h"
#include "engine/gl/GLTestView.h"
#include "object/Object.h"
#include "object/ObjectAfterImage.h"
#include "platform/Image.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "support/PlayHarness.h"

using namespace cocos2d;
namespace data = rimo::data;

namespace object_drawing_gl_test {

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Picture {
    std::vector<unsigned char> rgba;
    // The pixel at engine coordinates (x right, y up).
    Color4B at(int x, int y) const {
        const unsigned char* p = &rgba[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    bool ok() const { return rgba.size() == static_cast<size_t>(kWidth) * kHeight * 4; }
};

// Runs draw between begin and end of a texture cleared to transparent black, then reads the texture back.
Picture capture(const std::function<void(Renderer*)>& draw) {
    Renderer* renderer = Renderer::getInstance();
    RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
    Picture picture;
    if (!rt) return picture;
    rt->retain();
    rt->beginWithClear(0, 0, 0, 0);
    draw(renderer);
    rt->end();
    CustomCommand read;
    read.init(0);
    read.func = [&] {
        if (Image* image = rt->newImage(true)) {
            picture.rgba.assign(image->getData(), image->getData() + image->getDataLen());
            image->release();
        }
    };
    renderer->addCommand(&read);
    renderer->render();
    rt->release();
    return picture;
}

// An opaque rectangle of one colour from (x, y), engine coordinates.
void drawCover(Renderer* renderer, Color4B colour, int x, int y, int w, int h) {
    Sprite* cover = Sprite::createWithTexture(rimo_test::solidTexture(colour, w, h));
    cover->setAnchorPoint(Vec2::ZERO);
    cover->setPosition(static_cast<float>(x), static_cast<float>(y));
    cover->visit(renderer, Mat4::IDENTITY, 0);
}

// The columns of the picture that hold a pixel the test counts.
std::vector<int> columnsWhere(const Picture& p, const std::function<bool(Color4B)>& counts) {
    std::vector<int> columns;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (counts(p.at(x, y))) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

// Splits sorted columns into runs of neighbours: one run per drawn figure when the figures stand apart.
std::vector<std::pair<int, int>> runs(const std::vector<int>& columns) {
    std::vector<std::pair<int, int>> out;
    for (int x : columns) {
        if (out.empty() || x > out.back().second + 1) out.emplace_back(x, x);
        else out.back().second = x;
    }
    return out;
}

class ObjectDrawingGL : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.load(std::string(RIMO_TEST_FIXTURES) + "/scenes/camera-parts")) << play.error();
        ASSERT_TRUE(play.openWindow());
        ASSERT_TRUE(play.start()) << play.error();
        hero = play.findObject("Hero");
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->getPlayer(), nullptr);
    }

    rimo::test::PlayHarness play;
    rimo::Object* hero = nullptr;
};

data::ObjectAroundCharacterViewSettingData* viewSetting(int viewType, bool multiply) {
    data::JsonDocument doc;
    data::JsonReader::parse(R"({"tileOn": true, "objectOn": false, "viewType": )" + std::to_string(viewType) +
                                R"(, "multiplyFill": )" + (multiply ? "true" : "false") +
                                R"(, "fillA": 255, "fillR": 0, "fillG": 255, "fillB": 0,
                                    "transparency": 75, "width": 40, "height": 30})",
                            doc);
    return data::ObjectAroundCharacterViewSettingData::create(doc);
}

} // namespace object_drawing_gl_test
using namespace object_drawing_gl_test;

TEST_F(ObjectDrawingGL, AfterImagesTrailTheHeroSpacedByItsMoveAndFadeByAge) {
    // Three red snapshots, one every 6 frames, each 15 frames on screen, fading from 25/300 s on.
    data::ObjectData* type = hero->getObjectData();
    type->setAfterimageCount(3);
    type->setAfterimageInterval(0.1);
    type->setAfterimageDuration300(75);
    type->setFillAfterimage(true);
    type->setFillAfterimageR(255);
    type->setFillAfterimageG(0);
    type->setFillAfterimageB(0);
    type->setFillAfterimageA(255);
    type->setFadeoutAfterimage(true);
    type->setFadeoutAfterimageStart300(25);
    hero->setObjectAfterImage(rimo::ObjectAfterImage::create(hero));
    hero->getPlayObjectData()->getSwitchData(data::DisplayAfterimageId)->setValue(true);

    // The hero runs right 16 px a frame: snapshots taken 6 frames apart stand 96 px apart.
    for (int frame = 1; frame <= 20; ++frame) {
        hero->setPosition(40.0f + 16.0f * frame, 600.0f);
        play.step(1);
    }
    // Started at frames 6, 12 and 18; their last updates saw 65, 35 and 5 of their 75: alpha 0.2, 0.8, 1.
    Picture trail = capture([&](Renderer* r) {
        Mat4 view = Mat4::IDENTITY;
        hero->getObjectAfterImage()->drawAfterimage(r, view);
    });
    ASSERT_TRUE(trail.ok());
    const auto figures = runs(columnsWhere(trail, [](Color4B c) { return c.a > 0; }));
    ASSERT_EQ(figures.size(), 3u);
    const float alphas[] = {0.2f, 0.8f, 1.0f};
    for (size_t i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE("snapshot " + std::to_string(i));
        if (i > 0) {
            EXPECT_EQ(figures[i].first - figures[i - 1].first, 96);
            EXPECT_EQ(figures[i].second - figures[i - 1].second, 96);
        }
        // The most opaque pixel of a figure carries the snapshot's alpha, in the fill colour.
        Color4B strongest(0, 0, 0, 0);
        for (int x = figures[i].first; x <= figures[i].second; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (trail.at(x, y).a > strongest.a) strongest = trail.at(x, y);
        EXPECT_NEAR(strongest.a, alphas[i] * 255, 3);
        EXPECT_NEAR(strongest.r, alphas[i] * 255, 3);
        EXPECT_EQ(strongest.g, 0);
        EXPECT_EQ(strongest.b, 0);
    }

    // With the switch off every snapshot goes at the next update and nothing is drawn.
    hero->getPlayObjectData()->getSwitchData(data::DisplayAfterimageId)->setValue(false);
    play.step(1);
    Picture none = capture([&](Renderer* r) {
        Mat4 view = Mat4::IDENTITY;
        hero->getObjectAfterImage()->drawAfterimage(r, view);
    });
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(columnsWhere(none, [](Color4B c) { return c.a > 0 || c.r > 0; }).empty());
}

TEST_F(ObjectDrawingGL, TheSilhouetteShowsOnlyWhereTheCoverHidesTheHero) {
    hero->setPosition(200, 600);  // engine (200, 120)
    data::ObjectData* type = hero->getObjectData();
    type->setAroundCharacterViewSettingFlag(true);
    const Color4B grey(100, 100, 100, 255);
    const auto green2 = [](Color4B c) { return c.g > 200 && c.r < 30 && c.b < 30; };

    struct Case {
        const char* name;
        bool multiply;
        // Where the hero is covered: grey times green, or green laid over it.
        Color4B covered;
    };
    const Case cases[] = {
        {"laid over", false, Color4B(0, 255, 0, 255)},
        {"multiplied", true, Color4B(0, 100, 0, 255)},
    };
    // The hero's figure: the laid-over silhouette on an empty texture colours it without giving it alpha.
    type->setAroundCharacterViewSetting(viewSetting(0, false));
    hero->setUpArroundCharacterView();
    ASSERT_TRUE(hero->getSilhouetteEnabled());
    play.step(1);
    hero->setOverlapFlags(rimo::Object::OVERLAP_EFFECT_TARGET_TILE);
    const Picture figure = capture([&](Renderer* r) {
        hero->drawSilhouette(r, Mat4::IDENTITY, rimo::Object::OVERLAP_EFFECT_TARGET_TILE);
    });
    ASSERT_TRUE(figure.ok());
    const auto columns = runs(columnsWhere(figure, green2));
    ASSERT_EQ(columns.size(), 1u);
    const int left = columns[0].first;
    const int right = columns[0].second;
    const int middle = (left + right) / 2;
    ASSERT_GT(right - left, 8);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->setAroundCharacterViewSetting(viewSetting(0, c.multiply));
        hero->setSilhouetteNode(nullptr);
        hero->setUpArroundCharacterView();
        ASSERT_TRUE(hero->getSilhouetteEnabled());
        hero->setOverlapFlags(rimo::Object::OVERLAP_EFFECT_TARGET_TILE);

        // A grey block covers the left half of the figure.
        const Picture drawn = capture([&](Renderer* r) {
            drawCover(r, grey, 0, 0, middle, kHeight);
            hero->drawSilhouette(r, Mat4::IDENTITY, rimo::Object::OVERLAP_EFFECT_TARGET_TILE);
        });
        ASSERT_TRUE(drawn.ok());
        int coveredPixels = 0;
        for (int x = left; x <= right; ++x) {
            for (int y = 0; y < kHeight; ++y) {
                const bool inFigure = green2(figure.at(x, y));
                const Color4B got = drawn.at(x, y);
                if (x < middle && inFigure) {
                    ++coveredPixels;
                    ASSERT_TRUE(rimo_test::near(got, c.covered)) << x << "," << y;
                    ASSERT_EQ(got.a, 255) << x << "," << y;
                } else if (x < middle) {
                    ASSERT_TRUE(rimo_test::near(got, grey)) << x << "," << y;
                } else {
                    // Out in the open the texture keeps no alpha: nothing shows there.
                    ASSERT_EQ(got.a, 0) << x << "," << y;
                }
            }
        }
        EXPECT_GT(coveredPixels, 20);
    }
}

TEST_F(ObjectDrawingGL, NothingIsDrawnWithoutCoverOrInAPassTheViewDoesNotTarget) {
    hero->setPosition(200, 600);
    data::ObjectData* type = hero->getObjectData();
    type->setAroundCharacterViewSettingFlag(true);
    struct Case {
        const char* name;
        int viewType;
        int overlapFlags;
        int pass;
        bool drawn;
    };
    // The setting targets tiles only.
    const Case cases[] = {
        {"silhouette, covered by tiles, tile pass", 0, rimo::Object::OVERLAP_EFFECT_TARGET_TILE, 1, true},
        {"silhouette, not covered", 0, 0, 1, false},
        {"silhouette, object pass", 0, rimo::Object::OVERLAP_EFFECT_TARGET_TILE, 2, false},
        {"window, covered by tiles, tile pass", 2, rimo::Object::OVERLAP_EFFECT_TARGET_TILE, 1, true},
        {"window, not covered", 2, 0, 1, false},
        {"window, object pass", 2, rimo::Object::OVERLAP_EFFECT_TARGET_TILE, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type->setAroundCharacterViewSetting(viewSetting(c.viewType, false));
        hero->setSilhouetteNode(nullptr);
        hero->setTransparentMaskNode(nullptr);
        hero->setUpArroundCharacterView();
        play.step(1);
        hero->setOverlapFlags(c.overlapFlags);
        // White everywhere: the silhouette tints it green, the window darkens it.
        const Picture p = capture([&](Renderer* r) {
            drawCover(r, Color4B::WHITE, 0, 0, kWidth, kHeight);
            hero->drawSilhouette(r, Mat4::IDENTITY, c.pass);
            hero->drawTransparentMaskNode(r, Mat4::IDENTITY, c.pass);
        });
        ASSERT_TRUE(p.ok());
        const auto changed = columnsWhere(p, [](Color4B px) { return !rimo_test::near(px, Color4B::WHITE); });
        EXPECT_EQ(!changed.empty(), c.drawn);
    }
}

TEST_F(ObjectDrawingGL, TheWindowDarkensTheCoverByItsOpacityAroundTheHero) {
    hero->setPosition(200, 600);
    data::ObjectData* type = hero->getObjectData();
    type->setAroundCharacterViewSettingFlag(true);
    type->setAroundCharacterViewSetting(viewSetting(2, false));  // 40 x 30, transparency 75
    hero->setUpArroundCharacterView();
    play.step(1);
    hero->setOverlapFlags(rimo::Object::OVERLAP_EFFECT_TARGET_TILE);
    const Picture p = capture([&](Renderer* r) {
        drawCover(r, Color4B::WHITE, 0, 0, kWidth, kHeight);
        hero->drawTransparentMaskNode(r, Mat4::IDENTITY, rimo::Object::OVERLAP_EFFECT_TARGET_TILE);
    });
    ASSERT_TRUE(p.ok());
    // Zero and source alpha: the cover keeps a quarter of itself inside the 40 x 30 window.
    int dark = 0;
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            const Color4B c = p.at(x, y);
            if (rimo_test::near(c, Color4B::WHITE)) continue;
            ASSERT_TRUE(rimo_test::near(c, Color4B(64, 64, 64, 255))) << x << "," << y;
            ++dark;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(dark, 40 * 30);
    EXPECT_EQ(maxX - minX + 1, 40);
    EXPECT_EQ(maxY - minY + 1, 30);
}
