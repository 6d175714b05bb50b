// The sample stage's player and walker, placed so that the walker's attack area meets the player's hit
// area (the walker attacks the player group; the player has no attack area while it stands).
#pragma once

#include <vector>

#include "../scene/SceneFixture.h"
#include "geometry/Vertex4.h"

namespace rimo::test {

// The union of the object's areas of one kind (0 wall, 1 hit, 2 attack) in layer space.
inline cocos2d::Rect unionOf(Object* object, int kind) {
    std::vector<Vertex4> quads;
    object->getTimelineList(kind, quads);
    return Vertex4::getRectMerge(quads);
}

// Moves the player onto the walker's line so that its hit area ends gap pixels left of the walker's attack
// area.
inline void placeLeftOf(Object* player, Object* walker, float gap) {
    const float shift = unionOf(walker, 2).getMinX() - gap - unionOf(player, 1).getMaxX();
    player->setPosition(player->getPosition().x + shift, walker->getPosition().y);
}

} // namespace rimo::test

class SampleContacts : public SceneFixture {
protected:
    bool start() {
        if (!startSample()) return false;
        player = play->findObject(1);
        walker = play->findObject("Walker");
        if (!player || !walker) return false;
        // The walker stands where it is: the contact tests measure gaps to a fraction of a pixel.
        walker->getPlayObjectData()->getVariableData(rimo::data::HorizontalMoveId)->setValue(0);
        return true;
    }
    // The walker's attack pass with the player beside it at gap.
    void walkerAttacks(float gap) {
        rimo::test::placeLeftOf(player, walker, gap);
        walker->getObjectCollision()->addHitObject(player);
        walker->getObjectCollision()->update();
    }
    rimo::Object* player = nullptr;
    rimo::Object* walker = nullptr;
};
