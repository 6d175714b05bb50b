/*
 * Turns the project's tile records into cocos2d sprites, animates them and gives them their walls.
 * Tile::init ties a sprite to its tileset and settings record, then either cuts one rectangle from
 * the texture or builds four Subtile children and hides its own picture. Each update adds to the
 * running time, cuts the same rectangles again for the current animation frame and ends in
 * updateGimmick, which reads that time too. setupPhysicsBody needs a finished init, because it
 * measures the content size and reads the settings.
 */
#include "scene/Tile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "base/Director.h"
#include "data/project/ProjectData.h"
#include "data/project/SceneData.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsShape.h"

namespace rimo {

using cocos2d::Rect;
using cocos2d::Size;
using cocos2d::Vec2;

namespace {

// Tile walls in the physics world.
constexpr int kTileWallGroup = -2;
constexpr int kContactTestAll = 0x7fffffff;

// A colour channel or opacity from the project, held to 0 to 255.
uint8_t toByte(int value) {
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The settings' colour and opacity on a sprite.
void applyTint(cocos2d::Sprite* sprite, const data::TileData* settings) {
    sprite->setOpacity(toByte(settings->getA()));
    sprite->setColor(cocos2d::Color3B(toByte(settings->getR()), toByte(settings->getG()), toByte(settings->getB())));
}

float contentScale() {
    return cocos2d::Director::getInstance()->getContentScaleFactor();
}

} // namespace

// ---- tiles

Tile::Tile() {
    setTilesetId(-1);
    setPhysicsMargedTileX(-1);
    setPhysicsMargedTileY(-1);
}

Tile* Tile::create(data::Tile* tile, cocos2d::Texture2D* texture, const TileLayerInfo& layer, Size span) {
    return data::finishCreate(new (std::nothrow) Tile(),
                              [&](Tile* t) { return t->init(tile, texture, layer, span); });
}

const data::TilesetData* Tile::tileset() const {
    return _projectData ? _projectData->getTilesetData(getTilesetId()) : nullptr;
}

// With 8 tiles per row, column 3 of row 2 gives 2 * 8 + 3 = 19. The product is taken in 64 bits so
// that large project values reach the range test unwrapped. Without a tileset the result is just
// x, so callers look at the tileset as well.
int Tile::getPictureIndex() const {
    const data::TilesetData* set = tileset();
    const long long index =
        static_cast<long long>(getY()) * (set ? set->getHorzTileCount() : 0) + static_cast<long long>(getX());
    // Columns and rows come from the project: an index past the int range names no picture.
    return index < 0 || index > INT_MAX ? -1 : static_cast<int>(index);
}

bool Tile::init(data::Tile* tile, cocos2d::Texture2D* texture, const TileLayerInfo& layer, Size span) {
    if (!tile || !initWithTexture(texture)) return false;
    _projectData = layer.projectData;
    setsceneId(layer.sceneId);
    setLayerId(layer.layerId);
    // The tileset id and the picture's column and row go in before tileset() and getPictureIndex()
    // below, which read them to find the settings.
    setTilesetId(tile->getTilesetId());
    setX(tile->getX());
    setY(tile->getY());
    setTileX(static_cast<int>(tile->getPosition().x));
    setTileY(static_cast<int>(tile->getPosition().y));
    setAnchorPoint(Vec2::ZERO);

    const data::TilesetData* set = tileset();
    setTileData(set ? set->getTileData(getPictureIndex()) : nullptr);
    const Size size = layer.projectData ? layer.projectData->getTileSize() : Size::ZERO;
    setTileSize(size);
    const float s = contentScale();
    const float w = size.width;
    const float h = size.height;
    data::TileData* settings = getTileData();

    // The first quarter's column alone picks the form: negative means one whole picture. With 32 x
    // 32 tiles, scale 1, picture (3, 2) and a span of 0.5 x 1, the rectangle is (96, 64, 16, 32).
    if (tile->getSubtileX(0, 0) < 0) {
        // A tile cut by the scene's right or lower edge shows the left or upper part of its picture.
        setTextureRect(Rect(static_cast<float>(getX()) * w * s, static_cast<float>(getY()) * h * s,
                            span.width * w * s, span.height * h * s));
        if (settings) applyTint(this, settings);
    } else {
        // Drawn only by its four quarters: upper row first, left before right.
        _quarterBuilt = true;
        // Opacity is not passed on to children by default in cocos2d, so the quarters stay
        // visible. The content size is set by hand because initWithTexture left that of the whole
        // texture, and the wall and rectangle methods measure by it.
        setOpacity(0);
        setContentSize(size);
        for (int k = 0; k < 2; ++k) {
            for (int i = 0; i < 2; ++i) {
                Subtile* quarter = Subtile::create(tile, texture, 0);
                if (!quarter) continue;
                quarter->setTilesetId(getTilesetId());
                quarter->setX(tile->getSubtileX(i, k));
                quarter->setY(tile->getSubtileY(i, k));
                quarter->setAnchorPoint(Vec2::ZERO);
                quarter->setPosition(static_cast<float>(i) * w * s / 2, static_cast<float>(1 - k) * h * s / 2);
                quarter->setTextureRect(Rect(static_cast<float>(quarter->getX()) * w * s / 2,
                                             static_cast<float>(quarter->getY()) * h * s / 2, w * s / 2, h * s / 2));
                if (settings) applyTint(quarter, settings);
                addChild(quarter);
                quarter->unscheduleUpdate();
            }
        }
    }
    setChangeState(false);
    return true;
}

void Tile::update(float dt) {
    data::TileData* settings = getTileData();
    if (!settings) return;
    // The sum is left unwrapped because the gimmick's time condition needs the full time; the
    // animation below takes its remainder in a local.
    setDelta(getDelta() + dt);
    cocos2d::__Array* frames = settings->getTileAnimationData();
    const int total = settings->getTileAnimationMaxFrame300();
    if (frames && total > 0 && frames->count() > 0) {
        // Time counts in 300ths of a second. After 0.5 s that is 150; with a total of 120 it
        // leaves t = 30, inside a first frame of 60. A frame owns its start but not its end, so t
        // = 60 shows the second. Where no frame covers t, the picture stays.
        const double elapsed300 = std::floor(static_cast<double>(getDelta()) * 300.0);
        const long long t = static_cast<long long>(std::fmod(elapsed300, static_cast<double>(total)));
        long long sum = 0;
        data::TileAnimationData* current = nullptr;
        for (ssize_t i = 0; i < frames->count(); ++i) {
            auto* frame = static_cast<data::TileAnimationData*>(frames->getObjectAtIndex(i));
            if (!frame) break;
            if (sum <= t && t < sum + frame->getFrame300()) {
                current = frame;
                break;
            }
            sum += frame->getFrame300();
        }
        if (current) {
            // Frame rectangles are in texture pixels, so they take the content scale as the tile's own do.
            const float s = contentScale();
            const float w = getTileSize().width * s;
            const float h = getTileSize().height * s;
            if (_quarterBuilt && getChildrenCount() > 1) {
                // Quarters keep their own columns and rows and move by the frame's distance from
                // the first frame, doubled because they count in half tiles. From frame column 3
                // to 5, dx is 4, and a quarter at column 7 is cut at 11.
                auto* first = static_cast<data::TileAnimationData*>(frames->getObjectAtIndex(0));
                // In floats: the frames' columns and rows come from the project.
                const float dx = 2.0f * (static_cast<float>(current->getX()) - static_cast<float>(first->getX()));
                const float dy = 2.0f * (static_cast<float>(current->getY()) - static_cast<float>(first->getY()));
                int seen = 0;
                for (cocos2d::Node* child : getChildren()) {
                    if (seen++ >= 4) break;
                    auto* quarter = dynamic_cast<Subtile*>(child);
                    if (!quarter) continue;
                    quarter->setTextureRect(Rect((static_cast<float>(quarter->getX()) + dx) * w / 2,
                                                 (static_cast<float>(quarter->getY()) + dy) * h / 2, w / 2, h / 2));
                }
            } else {
                setTextureRect(Rect(static_cast<float>(current->getX()) * w, static_cast<float>(current->getY()) * h, w, h));
            }
        }
    }
    updateGimmick();
}

void Tile::setupPhysicsBody(int wallBits) {
    cocos2d::PhysicsMaterial material(0.1f, 1.0f, 0.5f);
    if (data::TileData* settings = getTileData()) {
        material.restitution = static_cast<float>(settings->getPhysicsRepulsion());
        material.friction = static_cast<float>(settings->getPhysicsFriction());
    }
    cocos2d::PhysicsBody* body = cocos2d::PhysicsBody::create();
    if (!body) return;
    // Half extents shrink by one unit so the edges lie inside the tile: 32 gives 16, then 15.
    // Extents of 1 or less are left alone, which keeps them from reaching zero or below.
    const Size& size = getContentSize();
    float hw = size.width * 0.5f;
    float hh = size.height * 0.5f;
    if (hw > 1) hw -= 1;
    if (hh > 1) hh -= 1;
    auto edge = [&](Vec2 a, Vec2 b) { body->addShape(cocos2d::PhysicsShapeEdgeSegment::create(a, b, material, 1.0f)); };
    if (wallBits & 1) edge(Vec2(-hw, hh), Vec2(hw, hh));
    if (wallBits & 2) edge(Vec2(-hw, -hh), Vec2(-hw, hh));
    if (wallBits & 4) edge(Vec2(hw, hh), Vec2(hw, -hh));
    if (wallBits & 8) edge(Vec2(hw, -hh), Vec2(-hw, -hh));
    if (wallBits == kAllWalls)
        body->addShape(cocos2d::PhysicsShapeBox::create(Size(size.width - 2, size.height - 2), material));
    body->setDynamic(false);
    // The shapes are laid around the tile's centre; the node's anchor is its lower-left corner.
    body->setPositionOffset(Vec2(size.width * 0.5f, size.height * 0.5f));
    // cocos2d passes the group and the masks on to shapes already in the body, so these calls must
    // follow addShape. Shapes that share a negative group do not collide with each other, so walls
    // ignore other walls.
    body->setGroup(kTileWallGroup);
    body->setContactTestBitmask(kContactTestAll);
    const int layerBit = 1 << ((getLayerId() - 1) & 31);
    body->setCategoryBitmask(layerBit);
    body->setCollisionBitmask(layerBit);
    setPhysicsBody(body);
    // update expects time already scaled by the game speed, which the engine's own scheduler would
    // not supply.
    unscheduleUpdate();
}

// The answer follows the tile's stored column and row; animation frames change only the texture
// rectangle, so they leave the walls as they are.
int Tile::getWallBit() const {
    if (getType() == EnumType::Limit) return kAllWalls;
    const data::TilesetData* set = tileset();
    return set ? set->getWallSetting(getPictureIndex()) : 0;
}

Vec2 Tile::getAnchoredPosition() const {
    const Size& size = getContentSize();
    const Vec2& anchor = getAnchorPoint();
    return getPosition() + Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);
}

void Tile::convertToLayerSpaceVertex4(Vertex4& quad) const {
    const Vec2& p = getPosition();
    const Size& size = getContentSize();
    quad[0] = Vec2(p.x, p.y + size.height);
    quad[1] = Vec2(p.x + size.width, p.y + size.height);
    quad[2] = Vec2(p.x + size.width, p.y);
    quad[3] = p;
}

// ---- quarters

Subtile::Subtile() {
    setTilesetId(-1);
}

Subtile* Subtile::create(data::Tile* tile, cocos2d::Texture2D* texture, int unused) {
    return data::finishCreate(new (std::nothrow) Subtile(),
                              [&](Subtile* s) { return s->init(tile, texture, unused); });
}

// Only the texture is used. The sprite shows all of it until Tile::init sets the quarter's
// rectangle.
bool Subtile::init(data::Tile*, cocos2d::Texture2D* texture, int) {
    return initWithTexture(texture);
}

} // namespace rimo
