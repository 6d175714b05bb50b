// The objects that stand for each of the four players: one list of object ids per player.
#pragma once

#include "base/Array.h"
#include "base/Boxes.h"
#include "data/JsonReader.h"
#include "data/Record.h"

namespace rimo::data {

class PlayerCharacterData : public cocos2d::Ref {
public:
    static constexpr int PlayerMax = 4;

    // Reads the "playerCharacter" array: elements 0 to 3 are the players' lists. A missing element or one
    // that is not an array gives an empty list.
    static PlayerCharacterData* create(const JsonValue& json);

    RIMO_PROPERTY(cocos2d::__Array*, player1CharacterList, Player1CharacterList)
    RIMO_PROPERTY(cocos2d::__Array*, player2CharacterList, Player2CharacterList)
    RIMO_PROPERTY(cocos2d::__Array*, player3CharacterList, Player3CharacterList)
    RIMO_PROPERTY(cocos2d::__Array*, player4CharacterList, Player4CharacterList)

public:
    // The list of player index 0 to 3, null for any other index.
    cocos2d::__Array* getPlayerCharacterList(int player) const;
    // A new array of four integers: entry position of each player's list, or -1 where the list is shorter.
    cocos2d::__Array* getPlayerCharacterLine(int position) const;

protected:
    PlayerCharacterData() = default;
    virtual bool init(const JsonReader& json);
};

} // namespace rimo::data
