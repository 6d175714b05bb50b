/*
 * Reads a placed tile from its JSON value and its member name. Init takes the tileset fields and
 * the optional quarters from the value, then parses the name for the position in the layer and
 * refuses the tile if that fails. The quarter getters and the position ordering work on what init
 * stored.
 */
#include "data/project/Tile.h"

#include <cctype>
#include <cstring>
#include <new>

#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// The decimal integer (with an optional sign) at the start of text into *value; false when there is none.
bool leadingInteger(const char* text, int* value) {
    const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
    // A sign alone, as in "-", is no number. The cast is needed because isdigit is undefined for a
    // negative char.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
    *value = decimalKey(text);
    return true;
}

bool inQuarter(int column, int row) {
    return column >= 0 && column < 2 && row >= 0 && row < 2;
}

} // namespace

Tile::Tile() {
    // -1 marks a quarter as absent, and it stays unless init finds all four pairs.
    for (auto& row : _subtileX)
        for (int& quarter : row)
            quarter = -1;
    for (auto& row : _subtileY)
        for (int& quarter : row)
            quarter = -1;
}

Tile* Tile::create(const JsonValue& json, const char* name) {
    return finishCreate(new (std::nothrow) Tile(),
                        [&](Tile* r) { return r->init(JsonReader::anyNumberAsInt(json), name); });
}

bool Tile::init(const JsonReader& json, const char* name) {
    readAllFields(json, "tilesetId", _tilesetId, "x", _x, "y", _y);

    // Four [x, y] pairs: top-left, top-right, bottom-left, bottom-right. Anything shorter is not used.
    JsonReader quarters = json["subtileInfo"];
    if (quarters.size() >= 4) {
        bool complete = true;
        // All four pairs are checked before one is stored, so a tile never ends up with only some
        // of its quarters.
        for (size_t k = 0; k < 4; ++k)
            complete = complete && quarters.at(k).size() >= 2;
        for (size_t k = 0; complete && k < 4; ++k) {
            // The index k splits into row k / 2 and column k % 2: k = 2 gives row 1, column 0, the
            // bottom-left quarter.
            _subtileX[k / 2][k % 2] = quarters.at(k).at(0).toInt();
            _subtileY[k / 2][k % 2] = quarters.at(k).at(1).toInt();
        }
    }

    const char* text = name ? name : "";
    const char* comma = std::strchr(text, ',');
    int column = 0;
    int row = 0;
    // "3,7" gives column 3 and row 7. A name without a comma uses its number for both, so "5"
    // gives 5 and 5; this relies on column being parsed first.
    const bool readable = leadingInteger(text, &column) &&
                          (comma == nullptr ? (row = column, true) : leadingInteger(comma + 1, &row));
    if (!readable) {
        logLine("tile \"%s\": the name is not a column and a row", text);
        return false;
    }
    setPosition(cocos2d::Vec2(static_cast<float>(column), static_cast<float>(row)));
    auto* id = new (std::nothrow) cocos2d::__String(text);
    if (!id) return false;
    setId(id);
    // Drops the reference that came with new, leaving the string to the property.
    id->release();
    return true;
}

int Tile::getSubtileX(int column, int row) const {
    // The arrays are indexed row first, the reverse of the parameter order.
    return inQuarter(column, row) ? _subtileX[row][column] : -1;
}

int Tile::getSubtileY(int column, int row) const {
    return inQuarter(column, row) ? _subtileY[row][column] : -1;
}

bool Tile::compareTilesByPosition(const Tile* a, const Tile* b) {
    const cocos2d::Vec2 pa = a->getPosition();
    const cocos2d::Vec2 pb = b->getPosition();
    // Column 1, row 9 comes before column 2, row 0. Equal positions give false both ways, as a
    // sort's ordering requires.
    return pa.x < pb.x || (pa.x == pb.x && pa.y < pb.y);
}

} // namespace rimo::data
