// Snapping an object to the tile grid: the corner of its wall area (or hit area) nearest to a tile corner
// is put on it. Corners are taken in scene coordinates (x right, y down from the top of the scene) with the
// project's tile size; a corner within half a tile before a grid line goes back to it, one further on
// goes forward to the next.
#include <climits>
#include <cstdlib>

#include "animation/BasePlayer.h"
#include "data/object/PlayVariableData.h"
#include "data/project/ProjectData.h"
#include "object/Object.h"
#include "scene/Scene.h"

namespace rimo {

using cocos2d::Vec2;

namespace {

// How far the whole-pixel coordinate v is from its nearest grid line of the given spacing.
float toGrid(float v, int spacing) {
    const int t = static_cast<int>(v) % spacing;
    const int adjust = std::abs(t) >= spacing / 2 ? (t < 0 ? -spacing : spacing) : 0;
    return static_cast<float>(adjust - t);
}

} // namespace

void Object::absorbToTileCorners() {
    cocos2d::Node* area = getAreaNode(Player::EnumTimelineType(0));
    auto empty = [](const cocos2d::Node* node) {
        return !node || node->getContentSize().width == 0.0f || node->getContentSize().height == 0.0f;
    };
    if (empty(area)) area = getAreaNode(Player::EnumTimelineType(1));
    if (!area) return;
    data::ProjectData* project = data::ProjectData::getCurrent();
    if (!project || project->getTileWidth() <= 0 || project->getTileHeight() <= 0) return;
    const int w = project->getTileWidth();
    const int h = project->getTileHeight();

    // The area where the current animation frame draws it.
    const Vec2 saved = area->getPosition();
    if (BasePlayer* base = getBasePlayer()) {
        const Vec2 offset = base->getOffset();
        area->setPosition(saved.x + offset.x, saved.y - offset.y);
    }
    const cocos2d::Size s = area->getContentSize();
    // Top left, top right, bottom right, bottom left; of equally near corners the first wins.
    const Vec2 corners[4] = {area->convertToWorldSpace(Vec2(0, s.height)),
                             area->convertToWorldSpace(Vec2(s.width, s.height)),
                             area->convertToWorldSpace(Vec2(s.width, 0)), area->convertToWorldSpace(Vec2(0, 0))};
    area->setPosition(saved);

    long long best = INT_MAX;
    Vec2 shift;
    for (const Vec2& corner : corners) {
        const float dx = toGrid(corner.x, w);
        // Rows of tiles count from the top of the scene, which may be several screens high.
        const float dy = toGrid(Scene::getPositionSceneFromCocos2d(corner, getSceneData()).y, h);
        const float d2 = dx * dx + dy * dy;
        if (d2 < static_cast<float>(best)) {
            best = static_cast<long long>(d2);
            shift = Vec2(dx, dy);
        }
    }
    setPosition(getPosition() + shift);
    setOldPosition(getPosition());
    // The position variables show the snapped place (a value the game wrote since keeps its say).
    if (data::PlayObjectData* play = getPlayObjectData()) {
        const Vec2 p = getPosition();
        if (data::PlayVariableData* x = play->getVariableData(data::XId)) x->setExternalValue(p.x);
        if (data::PlayVariableData* y = play->getVariableData(data::YId)) y->setExternalValue(p.y);
    }
}

} // namespace rimo
