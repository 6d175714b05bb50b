// Filter effects on the acting object, screen effects on the scene background and layers, turning and mirroring the
// view, the camera's display area and the shake, run by Mover of the scene-commands fixture.
#include "SceneCommandsFixture.h"
#include "effects/Shader.h"
#include "scene/Camera.h"
#include "scene/SceneBackground.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"

using rimo::Shader;
using rimo::data::ObjectCommandData;

namespace {

using ViewCommands = SceneCommandsScene;

// The builders below turn raw JSON members into command records that the tests hand to run(). The
// fields come without outer braces, because sceneCommand puts them under the key and adds the
// braces itself.
ObjectCommandData* objectEffect(const std::string& fields) {
    return sceneCommand<rimo::data::ObjectCommandObjectFilterEffectData>(17, "objectFilterEffect", fields);
}

// Each effect type has its own bit, 1 shifted left by the type: monochrome is type 2 and leaves by
// 0x4, colour fill is type 9 and leaves by 0x200. Several kinds can be joined in one mask. The
// duration is fixed at 0, so the tests need only a few frames to see the result.
ObjectCommandData* objectEffectRemove(int bits) {
    return sceneCommand<rimo::data::ObjectCommandObjectFilterEffectRemoveData>(
        18, "objectFilterEffectRemove", R"("duration300": 0, "removeBit": )" + std::to_string(bits));
}

// The index -2 means the background alone, -1 the background and every layer, and from 0 up it is
// one less than the layer's number, so 1 means layer 2. The effect's members sit one level deeper
// than in objectEffect, so the inner braces are closed here and the outer ones by sceneCommand.
ObjectCommandData* sceneEffect(int layerIndex, const std::string& effect) {
    return sceneCommand<rimo::data::ObjectCommandSceneEffectData>(
        19, "sceneEffect", R"("layerIndex": )" + std::to_string(layerIndex) + R"(, "filterEffect": {)" + effect + "}");
}

// Takes the same layer indexes as sceneEffect and the same bits as objectEffectRemove. A removal
// reaches just the targets its index names, so an effect laid with -1 can be taken off one target
// or off all of them.
ObjectCommandData* sceneEffectRemove(int layerIndex, int bits) {
    return sceneCommand<rimo::data::ObjectCommandSceneEffectRemoveData>(
        20, "sceneEffectRemove",
        R"("duration300": 0, "layerIndex": )" + std::to_string(layerIndex) + R"(, "removeBit": )" + std::to_string(bits));
}

// One command carries turns, flips and the reset. A caller names only the members it needs, and
// those left out fall to whatever the record takes for an absent member.
ObjectCommandData* rotateFlip(const std::string& fields) {
    return sceneCommand<rimo::data::ObjectCommandSceneRotateFlipData>(23, "sceneRotateFlip", fields);
}

} // namespace

// Opacity is what transparency leaves of 255, with the fraction dropped: 50 gives 127.5 and so
// 127, 25 gives 191.25 and so 191. Values outside 0 to 100 count as the nearer end.
TEST(ObjectActionView, ImageOverlayOpacityFollowsTheTransparency) {
    struct Case {
        // The last row guards the order of the steps: 100 minus -2147483647 doesn't fit in an int,
        // so the transparency has to be limited before it is subtracted.
        int transparency, opacity;
    } const cases[] = {{0, 255}, {50, 127}, {100, 0}, {25, 191}, {-50, 255}, {150, 0}, {-2147483647, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        EXPECT_EQ(rimo::ObjectAction::getImageOverlayOpacity(c.transparency), c.opacity);
    }
}

// Each kind is laid, kept through a removal with a foreign bit, then removed with its own, so the
// rows don't influence one another.
TEST_F(ViewCommands, ObjectFilterEffectsGoOnTheAnimationNodeAndLeaveByTheirBits) {
    rimo::Player* player = mover->getPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->getNodePlayer(), nullptr);
    struct Case {
        const char* name;
        std::string fields;
        int kind;
        // The percentage becomes a fraction, so monochrome 50 is expected as 0.5. A colour fill
        // has no percentage: its intensity is 1 and its strength stays in the alpha of the colour.
        float intensity;
        int removeBit;
    } const cases[] = {
        {"monochrome", R"("effectType": 2, "monochrome": 50, "duration300": 0)", Shader::ColorGray, 0.5f, 0x4},
        {"defocus", R"("effectType": 5, "defocus": 30, "duration300": 0)", Shader::Blur, 0.3f, 0x20},
        {"darkness", R"("effectType": 7, "darkness": 80, "duration300": 0)", Shader::ColorDark, 0.8f, 0x80},
        {"colour fill", R"("effectType": 9, "fillR": 10, "fillG": 20, "fillB": 30, "fillA": 40, "duration300": 0)",
         Shader::ColorRgba, 1.0f, 0x200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(objectEffect(c.fields));
        play->step(1);
        Shader* shader = player->getShader(c.kind);
        // Fatal, because the next line reads through the pointer.
        ASSERT_NE(shader, nullptr);
        EXPECT_FLOAT_EQ(shader->getIntensity(), c.intensity);
        // A bit of another kind leaves it.
        run(objectEffectRemove(0x1));
        // The wait is as long as the one after the right bit below. An effect wrongly matched by
        // bit 0x1 would therefore be gone by the check.
        play->step(3);
        EXPECT_NE(player->getShader(c.kind), nullptr);
        run(objectEffectRemove(c.removeBit));
        play->step(3);
        EXPECT_EQ(player->getShader(c.kind), nullptr);
    }
    // The loop has removed the fill again and looked only at its intensity, so it is laid once
    // more to check the colour. The four numbers arrive unscaled as red, green, blue and alpha.
    run(objectEffect(R"("effectType": 9, "fillR": 10, "fillG": 20, "fillB": 30, "fillA": 40, "duration300": 0)"));
    play->step(1);
    ASSERT_NE(player->getShader(Shader::ColorRgba), nullptr);
    EXPECT_EQ(player->getShader(Shader::ColorRgba)->getShaderRgbaColor(), cocos2d::Color4B(10, 20, 30, 40));
}

// Both ways of reaching the background are used, by -2 and by -1, and each removal must take just
// the effect whose bit and target it names.
TEST_F(ViewCommands, ScreenEffectsReachTheBackgroundAsLayerZero) {
    rimo::SceneBackground* background = play->scene()->getSceneBackground();
    ASSERT_NE(background, nullptr);
    // The background alone, then the background and every layer: darkness is the plain kind on the
    // background, never the layers' mask kind.
    run(sceneEffect(-2, R"("effectType": 3, "sepia": 100, "duration300": 0)"));
    run(sceneEffect(-1, R"("effectType": 7, "darkness": 60, "duration300": 0)"));
    // Layer 1 is not the background.
    run(sceneEffect(0, R"("effectType": 2, "monochrome": 100, "duration300": 0)"));
    play->step(1);
    ASSERT_NE(background->getShader(Shader::ColorSepia), nullptr);
    ASSERT_NE(background->getShader(Shader::ColorDark), nullptr);
    // The effect sent to everything still gets its full value here: darkness 60 becomes 0.6.
    EXPECT_FLOAT_EQ(background->getShader(Shader::ColorDark)->getIntensity(), 0.6f);
    EXPECT_EQ(background->getShader(Shader::ColorDarkMask), nullptr);
    EXPECT_EQ(background->getShader(Shader::ColorGray), nullptr);

    // Bit 0x80 is darkness, type 7. Sepia is type 3 with bit 0x8, so it has to survive this
    // removal although the index covers the background.
    run(sceneEffectRemove(-1, 0x80));
    play->step(3);
    EXPECT_EQ(background->getShader(Shader::ColorDark), nullptr);
    EXPECT_NE(background->getShader(Shader::ColorSepia), nullptr);
    // A layer's removal leaves the background's effects.
    run(sceneEffectRemove(0, 0x8));
    play->step(3);
    EXPECT_NE(background->getShader(Shader::ColorSepia), nullptr);
    run(sceneEffectRemove(-2, 0x8));
    play->step(3);
    EXPECT_EQ(background->getShader(Shader::ColorSepia), nullptr);

    // An image overlay at half transparency, at Mover's centre; a negative image id lays none.
    run(sceneEffect(-2, R"("effectType": 8, "imageId": -1, "duration300": 0)"));
    run(sceneEffect(-2, R"("effectType": 8, "imageId": 1, "imageTransparency": 50, "duration300": 0)"));
    // Two overlays were asked for, so a count of 1 shows that the one with the negative id added
    // no sprite. The check also has to stop the test before object 0 is read from an empty list.
    ASSERT_EQ(background->getSceneSpriteList()->count(), 1);
    auto* overlay = static_cast<rimo::SceneSprite*>(background->getSceneSpriteList()->getObjectAtIndex(0));
    // The target is read rather than the present opacity, because no frame has run since the
    // command. Transparency 50 gives 127, as in the first test.
    EXPECT_EQ(overlay->getOpacityTimer()->getTarget(), 127);
    EXPECT_EQ(overlay->getPosition(),
              rimo::Scene::getPositionCocos2dFromScene(mover->getCenterPosition(), play->scene()));
    // Removal starts a fade to 0 instead of deleting the sprite at once. With no step in between,
    // the overlay pointer can still be read on the next line.
    run(sceneEffectRemove(-1, 0x100));
    EXPECT_EQ(overlay->getOpacityTimer()->getTarget(), 0);
}

// The same commands as for the background, with two differences to keep: darkness takes another
// shader kind on layers, and a layer passes its fill colour on to a sub layer.
TEST_F(ViewCommands, ScreenEffectsReachSceneLayersWithDarknessAsTheirMaskKind) {
    rimo::SceneLayer* one = play->scene()->getSceneLayer(1);
    rimo::SceneLayer* two = play->scene()->getSceneLayer(2);
    rimo::SceneBackground* background = play->scene()->getSceneBackground();
    ASSERT_TRUE(one && two && background);
    // Index 0 is layer 1 alone; -1 is the background and every layer.
    run(sceneEffect(0, R"("effectType": 2, "monochrome": 100, "duration300": 0)"));
    run(sceneEffect(-1, R"("effectType": 7, "darkness": 60, "duration300": 0)"));
    run(sceneEffect(1, R"("effectType": 9, "fillR": 10, "fillG": 20, "fillB": 30, "fillA": 40, "duration300": 0)"));
    // A layer that doesn't exist changes nothing.
    run(sceneEffect(6, R"("effectType": 4, "negaPosiReverse": 100, "duration300": 0)"));
    play->step(1);
    ASSERT_NE(one->getShader(Shader::ColorGray), nullptr);
    EXPECT_EQ(two->getShader(Shader::ColorGray), nullptr);
    EXPECT_EQ(background->getShader(Shader::ColorGray), nullptr);
    // Both layers must show the darkness sent to -1. The missing negative effect shows that index
    // 6 was dropped and not moved to a layer that exists.
    for (rimo::SceneLayer* layer : {one, two}) {
        ASSERT_NE(layer->getShader(Shader::ColorDarkMask), nullptr);
        EXPECT_FLOAT_EQ(layer->getShader(Shader::ColorDarkMask)->getIntensity(), 0.6f);
        EXPECT_EQ(layer->getShader(Shader::ColorDark), nullptr);
        EXPECT_EQ(layer->getShader(Shader::ColorNega), nullptr);
    }
    EXPECT_NE(background->getShader(Shader::ColorDark), nullptr);
    // The fill colour reaches layer 2 and its sub layer.
    ASSERT_NE(two->getShader(Shader::ColorRgba), nullptr);
    ASSERT_NE(two->getShaderSub(Shader::ColorRgba), nullptr);
    EXPECT_EQ(two->getShader(Shader::ColorRgba)->getShaderRgbaColor(), cocos2d::Color4B(10, 20, 30, 40));
    EXPECT_EQ(two->getShaderSub(Shader::ColorRgba)->getShaderRgbaColor(), cocos2d::Color4B(10, 20, 30, 40));
    EXPECT_EQ(one->getShader(Shader::ColorRgba), nullptr);

    // Removal by bits: grey from layer 1 only; darkness everywhere fades to 0, the layers keep their mask.
    run(sceneEffectRemove(1, 0x4));
    play->step(3);
    // Index 1 is layer 2, which has no grey. The removal does nothing there and must not spill
    // over to layer 1.
    EXPECT_NE(one->getShader(Shader::ColorGray), nullptr);
    run(sceneEffectRemove(0, 0x4));
    // One mask takes off two kinds at once. Layer 1 never had the fill, so a bit without a
    // matching effect has to be harmless.
    run(sceneEffectRemove(-1, 0x80 | 0x200));
    play->step(3);
    EXPECT_EQ(one->getShader(Shader::ColorGray), nullptr);
    EXPECT_EQ(two->getShader(Shader::ColorRgba), nullptr);
    EXPECT_EQ(two->getShaderSub(Shader::ColorRgba), nullptr);
    EXPECT_EQ(background->getShader(Shader::ColorDark), nullptr);
    for (rimo::SceneLayer* layer : {one, two}) {
        ASSERT_NE(layer->getShader(Shader::ColorDarkMask), nullptr);
        // For layers the end of darkness is intensity 0 and not a null shader, so code that asks
        // whether a layer is dark can't go by the pointer alone.
        EXPECT_FLOAT_EQ(layer->getShader(Shader::ColorDarkMask)->getIntensity(), 0.0f);
    }

    // An image overlay on layer 2 at Mover's centre, faded out by bit 0x100.
    run(sceneEffect(1, R"("effectType": 8, "imageId": 1, "imageTransparency": 50, "duration300": 0)"));
    ASSERT_EQ(two->getSceneSpriteList()->count(), 1);
    EXPECT_EQ(one->getSceneSpriteList()->count(), 0);
    EXPECT_EQ(background->getSceneSpriteList()->count(), 0);
    auto* overlay = static_cast<rimo::SceneSprite*>(two->getSceneSpriteList()->getObjectAtIndex(0));
    EXPECT_EQ(overlay->getOpacityTimer()->getTarget(), 127);
    EXPECT_EQ(overlay->getPosition(),
              rimo::Scene::getPositionCocos2dFromScene(mover->getCenterPosition(), play->scene()));
    run(sceneEffectRemove(-1, 0x100));
    // Once the fade is over the sprite leaves the list, which may free it, so overlay isn't read
    // after this step.
    play->step(3);
    EXPECT_EQ(two->getSceneSpriteList()->count(), 0);
}

// The expected values depend on the order of the commands, since each turn starts from the angle
// the one before it left.
TEST_F(ViewCommands, TurnsAddUpFlipsWaitForTheRunningOneAndResetReturnsToZero) {
    rimo::Camera* camera = play->scene()->getCamera();
    ASSERT_NE(camera, nullptr);
    const std::string turn = R"("rotationFlag": true, "rotation": 90, "duration300": 30)";
    run(rotateFlip(turn));
    play->step(10);
    run(rotateFlip(turn));
    play->step(10);
    // A positive rotation lowers the camera's Z angle, and two turns of 90 add up to -180. Ten
    // frames are enough for a duration of 30 to finish.
    EXPECT_FLOAT_EQ(camera->getCameraRotationZ()->getValue(), -180.0f);
    run(rotateFlip(R"("rotationFlag": true, "rotation": 45, "absoluteRotation": true, "duration300": 30)"));
    play->step(10);
    // An absolute turn ignores the angle reached so far: a relative 45 would have ended at -225.
    EXPECT_FLOAT_EQ(camera->getCameraRotationZ()->getValue(), -45.0f);

    // The second flip comes while the first still runs: one flip in all.
    const std::string flip = R"("flipX": true, "duration300": 30)";
    run(rotateFlip(flip));
    // Two frames are fewer than the flip needs, so it is still running when the next one comes.
    // With a longer wait here the second flip would be a new one and the test would check
    // something else.
    play->step(2);
    run(rotateFlip(flip));
    play->step(10);
    EXPECT_FLOAT_EQ(camera->getCameraRotationY()->getValue(), 180.0f);
    run(rotateFlip(R"("flipY": true, "duration300": 0)"));
    play->step(1);
    // The axes are crossed: flipX turns the view about Y, and flipY turns it about X.
    EXPECT_FLOAT_EQ(camera->getCameraRotationX()->getValue(), 180.0f);

    // Type 0 is the reset. It needs no rotation or flip member and brings all three angles back to
    // 0 together, from -45, 180 and 180.
    run(rotateFlip(R"("type": 0, "duration300": 30)"));
    play->step(10);
    EXPECT_FLOAT_EQ(camera->getCameraRotationZ()->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(camera->getCameraRotationY()->getValue(), 0.0f);
    EXPECT_FLOAT_EQ(camera->getCameraRotationX()->getValue(), 0.0f);
}

// Whether a zoom runs is asked straight after each command, before any frame, so the decision to
// start one is made in the command itself.
TEST_F(ViewCommands, CameraAreaZoomsOnlyToANewZoom) {
    rimo::Camera* camera = play->scene()->getCamera();
    ASSERT_NE(camera, nullptr);
    const cocos2d::Vec2 before = camera->getZoom();
    // The same rate goes to both axes. std::to_string writes six decimals, so a starting zoom with
    // more digits would not come back as the same number.
    auto area = [](double rate) {
        return sceneCommand<rimo::data::ObjectCommandCameraAreaChangeData>(
            24, "cameraAreaChange",
            R"("duration300": 30, "xRate": )" + std::to_string(rate) + R"(, "yRate": )" + std::to_string(rate));
    };
    // The zoom the camera has starts nothing.
    run(area(before.x));
    EXPECT_FALSE(camera->isZooming());
    run(area(2.0));
    EXPECT_TRUE(camera->isZooming());
    play->step(10);
    EXPECT_FALSE(camera->isZooming());
    EXPECT_FLOAT_EQ(camera->getZoom().x, 2.0f * before.x);
    EXPECT_FLOAT_EQ(camera->getZoom().y, 2.0f * before.y);
}

// The view has to leave its place during the shake and be back at exactly zero afterwards, not
// stay at the last offset.
TEST_F(ViewCommands, ShakeMovesTheViewForItsDuration) {
    rimo::SceneShake* shake = play->scene()->getShake();
    ASSERT_NE(shake, nullptr);
    run(sceneCommand<rimo::data::ObjectCommandSceneShakeData>(
        43, "sceneShake", R"("duration300": 60, "interval300": 5, "height": 16, "heightDispersion": 0, "width": 8,
                             "widthDispersion": 0)"));
    bool moved = false;
    for (int i = 0; i < 6; ++i) {
        play->step(1);
        // The offset may be zero in a single frame, so one frame out of the six with a movement is
        // enough.
        moved = moved || shake->getMoveXY() != cocos2d::Vec2::ZERO;
    }
    EXPECT_TRUE(moved);
    play->step(30);
    EXPECT_EQ(shake->getMoveXY(), cocos2d::Vec2::ZERO);
}
