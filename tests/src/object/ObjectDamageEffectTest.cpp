// The image overlay a damage or invincible setting's filter effect puts on the object's animation node.
#include "../scene/SceneFixture.h"

#include <string>

#include "animation/Player.h"
#include "animation/PlayerSprite.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "data/JsonReader.h"
#include "data/object/FilterEffect.h"

class ObjectDamageEffect : public SceneFixture {};

TEST_F(ObjectDamageEffect, TheImageOverlayShowsAtTheOpacityItsTransparencyLeaves) {
    ASSERT_NE(startSample(), nullptr);
    rimo::Object* hero = play->findObject("Player");
    ASSERT_TRUE(hero && hero->getPlayer());
    rimo::Player* player = hero->getPlayer();
    // Transparency in percent as the file gives it, the overlay's opacity once shown (0 to 255, never wrapped).
    struct Case {
        int transparency, opacity;
    } const cases[] = {{0, 255}, {25, 191}, {50, 127}, {100, 0}, {-50, 255}, {150, 0}, {-1000, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        rimo::data::JsonDocument doc;
        ASSERT_TRUE(rimo::data::JsonReader::parse(
            R"({"effectType": 8, "imageId": 3, "duration300": 0, "imageTransparency": )" +
                std::to_string(c.transparency) + "}",
            doc));
        cocos2d::RefPtr<rimo::data::FilterEffect> effect(rimo::data::FilterEffect::create(doc));
        ASSERT_NE(effect, nullptr);
        hero->applyDamageFilterEffect(effect, true);
        play->step(2);
        cocos2d::__Array* overlays = player->getExecActionSpriteList();
        const int shown = overlays->count() == 0
                              ? 0
                              : static_cast<rimo::PlayerSprite*>(overlays->getObjectAtIndex(0))->getOpacity();
        EXPECT_EQ(shown, c.opacity);
        // Taken off again, it fades out and leaves the node.
        hero->applyDamageFilterEffect(effect, false);
        play->step(2);
        EXPECT_EQ(overlays->count(), 0);
    }
}
