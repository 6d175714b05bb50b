// Attacks on tile walls: the tiles under the owner's attack areas whose group the owner's attacks hit are
// marked as touched by an attack, for the tiles' own trigger conditions.
#include "collision/CollisionQueries.h"
#include "collision/AreaBounds.h"
#include "collision/ObjectCollision.h"
#include "data/project/TileData.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"
#include "scene/Tile.h"

namespace rimo {

using cocos2d::Vec2;

void ObjectCollision::checkAttackHitWall(int tileGroupBits) {
    Object* owner = getOwner();
    if (!owner || tileGroupBits == 0) return;
    SceneLayer* layer = owner->getSceneLayer();
    cocos2d::__Array* areas = owner->getAreaArray(2);
    if (!layer || !areas || areas->count() == 0) return;
    Vec2 centre, first, far;
    calcAreaNodeBounds(areas, centre, first, far);
    cocos2d::__Array* tiles =
        getSweptCollisionTileList(layer->getType(), layer->getLayerId(), owner, first, far, Vec2::ZERO);
    if (!tiles) return;
    for (ssize_t i = 0; i < tiles->count(); ++i) {
        auto* tile = dynamic_cast<Tile*>(tiles->getObjectAtIndex(i));
        if (!tile) break;
        const data::TileData* data = tile->getTileData();
        if (data && (data->getGroupBit() & tileGroupBits) != 0) tile->setTouchAttackBox(true);
    }
}

} // namespace rimo
