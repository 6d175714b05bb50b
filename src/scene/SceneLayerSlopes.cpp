// The layer's slopes: made from its slope parts when the layer is built, linked where end points meet.
#include "data/project/OthersData.h"
#include "data/project/SceneData.h"
#include "data/project/ScenePartData.h"
#include "scene/LayerCollisionQueries.h"
#include "scene/SceneLayer.h"
#include "scene/Slope.h"

using cocos2d::__Array;
using cocos2d::Vec2;

namespace rimo {

// The list and the scene data must be there before this runs; without either, no slope is made.
void SceneLayer::createSlopes() {
    __Array* slopes = getSlopeList();
    data::SceneData* sceneData = getSceneData();
    if (!slopes || !sceneData) return;
    // Layer ids count from 1 while the part lists count from 0, so layer 1 reads list 0.
    __Array* parts = sceneData->getScenePartOthersList(getLayerId() - 1);
    for (ssize_t i = 0; parts && i < parts->count(); ++i) {
        auto* part = dynamic_cast<data::ScenePartOthersData*>(parts->getObjectAtIndex(i));
        if (!part || part->getOthersType() != data::ScenePartOthersData::OthersType::Slope) continue;
        auto* slopeData = dynamic_cast<data::OthersSlopeData*>(part->getPart());
        if (!slopeData) continue;
        if (Slope* slope = Slope::create(slopeData, getLayerId(), sceneData)) {
            // Node and array each retain the slope, so taking it out of one does not free it while
            // the other holds it.
            addChild(slope);
            slopes->addObject(slope);
        }
    }
    // Linking waits until the list is complete, because checkConnect searches the whole list for
    // partners: run inside the loop above, it would miss slopes made later. A lone slope has no
    // partner, hence the return below two.
    updateSlopes();
    if (slopes->count() < 2) return;
    for (ssize_t i = 0; i < slopes->count(); ++i)
        static_cast<Slope*>(slopes->getObjectAtIndex(i))->checkConnect(slopes);
}

void SceneLayer::updateSlopes() {
    __Array* slopes = getSlopeList();
    for (ssize_t i = 0; slopes && i < slopes->count(); ++i) {
        if (auto* slope = dynamic_cast<Slope*>(slopes->getObjectAtIndex(i))) slope->updateWorldSpaceRect();
    }
}

__Array* SceneLayer::getCollisionSlopeList(Vec2 lowerLeft, Vec2 upperRight, Vec2 move) {
    return LayerCollisionQueries::getCollisionSlopeList<Slope>(getSlopeList(), lowerLeft, upperRight, move);
}

} // namespace rimo
