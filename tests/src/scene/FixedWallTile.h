// A tile with fixed wall sides at a layer rectangle, for the slope and sweep tests.
#pragma once

#include "math/Geometry.h"
#include "scene/Tile.h"

class FixedWallTile : public rimo::Tile {
public:
    static FixedWallTile* make(const cocos2d::Rect& rect, int walls) {
        auto* tile = new FixedWallTile();
        tile->autorelease();
        tile->cocos2d::Sprite::init();
        tile->setAnchorPoint(cocos2d::Vec2::ZERO);
        tile->setPosition(rect.origin);
        tile->setContentSize(rect.size);
        tile->_walls = walls;
        return tile;
    }
    int getWallBit() const override { return _walls; }

private:
    int _walls = 0;
};
