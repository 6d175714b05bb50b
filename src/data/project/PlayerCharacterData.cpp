/*
 * Turns the per-player arrays of the project file into lists of integer objects and gives them
 * back by player or by position across the players. The lists sit in four separate properties, so
 * init builds them in a local array and the getter by index maps 0 to 3 onto the properties again.
 */
#include "data/project/PlayerCharacterData.h"

namespace rimo::data {

PlayerCharacterData* PlayerCharacterData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) PlayerCharacterData(),
                        [&](PlayerCharacterData* r) { return r->init(JsonReader(json)); });
}

bool PlayerCharacterData::init(const JsonReader& json) {
    // A change of PlayerMax needs the setters below and the switch in getPlayerCharacterList to
    // follow.
    cocos2d::__Array* lists[PlayerMax];
    for (int player = 0; player < PlayerMax; ++player) {
        JsonReader ids = json.at(static_cast<size_t>(player));
        lists[player] = cocos2d::__Array::createWithCapacity(static_cast<ssize_t>(ids.size()));
        for (size_t i = 0; i < ids.size(); ++i)
            lists[player]->addObject(cocos2d::__Integer::create(ids.at(i).toInt()));
    }
    setPlayer1CharacterList(lists[0]);
    setPlayer2CharacterList(lists[1]);
    setPlayer3CharacterList(lists[2]);
    setPlayer4CharacterList(lists[3]);
    return true;
}

cocos2d::__Array* PlayerCharacterData::getPlayerCharacterList(int player) const {
    switch (player) {
    case 0:
        return getPlayer1CharacterList();
    case 1:
        return getPlayer2CharacterList();
    case 2:
        return getPlayer3CharacterList();
    case 3:
        return getPlayer4CharacterList();
    default:
        return nullptr;
    }
}

cocos2d::__Array* PlayerCharacterData::getPlayerCharacterLine(int position) const {
    auto* line = cocos2d::__Array::createWithCapacity(PlayerMax);
    for (int player = 0; player < PlayerMax; ++player) {
        cocos2d::__Array* list = getPlayerCharacterList(player);
        // Relies on a null from getObjectAtIndex past the end. With lists of 3, 1, 0 and 2 ids,
        // position 1 gives an id for the first and last player and -1 for the two between.
        cocos2d::Ref* id = list && position >= 0 ? list->getObjectAtIndex(position) : nullptr;
        line->addObject(id ? id : cocos2d::__Integer::create(-1));
    }
    return line;
}

} // namespace rimo::data
