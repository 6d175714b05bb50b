/*
 * Builds a motion from its JSON record or from an effect animation, and chooses which of its
 * direction variants to show. Either way the variants go into directionList, which later lookups
 * search by id or by direction bits. The search by bits takes a drawn variant that fits before any
 * generated one, and falls back on a fixed table of neighbouring directions.
 */
#include "data/project/MotionData.h"

#include "data/project/AnimationData.h"
#include "data/project/RecordFields.h"

namespace rimo::data {

namespace {

// For a direction d: the directions shown that keep the current variant, and the neighbours tried in turn
// (as bits: direction n is bit n).
struct Neighbours {
    int direction;
    int keep;
    int first;
    int second;
};

// Turns a direction number into its mask, so that several directions fit in one int: bit(2) |
// bit(4) is 4 + 16 = 20.
constexpr int bit(int direction) {
    return 1 << direction;
}

// The numbers lie as on a numeric keypad around 5, which has no row, and each row names the two
// directions beside its own. In every row keep is first and second combined, so a change to one
// has to be made in the other.
const Neighbours kNeighbours[] = {
    {bit(1), bit(2) | bit(4), bit(4), bit(2)}, {bit(2), bit(1) | bit(3), bit(1), bit(3)},
    {bit(3), bit(2) | bit(6), bit(2), bit(6)}, {bit(4), bit(1) | bit(7), bit(7), bit(1)},
    {bit(6), bit(3) | bit(9), bit(3), bit(9)}, {bit(7), bit(4) | bit(8), bit(8), bit(4)},
    {bit(8), bit(7) | bit(9), bit(7), bit(9)}, {bit(9), bit(6) | bit(8), bit(6), bit(8)},
};

// The first variant whose bits share one with bits; generated variants count only when anyKind is set.
DirectionData* firstSharing(cocos2d::__Dictionary* list, int bits, bool anyKind) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* direction = static_cast<DirectionData*>(element->getObject());
        if ((anyKind || !direction->getAutoGeneration()) && (direction->getDirectionBit() & bits))
            return direction;
    }
    return nullptr;
}

} // namespace

MotionData* MotionData::create(const JsonValue& json) {
    return finishCreate(new (std::nothrow) MotionData(),
                        [&](MotionData* r) { return r->init(JsonReader(json)); });
}

MotionData* MotionData::create(AnimationData* animation) {
    return finishCreate(new (std::nothrow) MotionData(), [&](MotionData* r) { return r->init(animation); });
}

bool MotionData::init(const JsonReader& json) {
    readAllFields(json, "id", _id, "name", _name, "dispFrameCount300", _dispFrameCount300, "loopCount",
                  _loopCount, "infiniteLoop", _infiniteLoop, "reversePlay", _reversePlay);
    setDirectionList(readRecordList<DirectionData>(json["directionList"], "directionList"));
    return true;
}

// Fails on a null animation or when no DirectionData can be made from it. The dictionary holds
// that one variant under the variant's own id.
bool MotionData::init(AnimationData* animation) {
    if (!animation) return false;
    setId(1);
    setName(cocos2d::__String::create(animation->getName()));
    setDispFrameCount300(animation->getFrameCount300());
    setLoopCount(static_cast<unsigned int>(animation->getLoopCount()));
    setInfiniteLoop(animation->getInfiniteLoop());
    setReversePlay(animation->getReversePlay());
    DirectionData* direction = DirectionData::create(animation);
    if (!direction) return false;
    auto* directions = cocos2d::__Dictionary::create();
    directions->setObject(direction, static_cast<intptr_t>(direction->getId()));
    setDirectionList(directions);
    return true;
}

DirectionData* MotionData::getDirectionData(int id) const {
    // Going through unsigned int keeps a negative id from becoming a negative key: with 64-bit
    // pointers, -1 looks up 4294967295.
    return recordForKey<DirectionData>(getDirectionList(),
                                       static_cast<intptr_t>(static_cast<unsigned int>(id)));
}

DirectionData* MotionData::getDirectionDataByDirectionBit(int directionBit, int currentDirectionBit) const {
    cocos2d::__Dictionary* list = getDirectionList();
    if (!list) return nullptr;

    // An exact match among the drawn variants; the first drawn variant is the last resort.
    DirectionData* lastResort = nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(list, element) {
        auto* direction = static_cast<DirectionData*>(element->getObject());
        if (direction->getAutoGeneration()) continue;
        if (!lastResort) lastResort = direction;
        // One shared bit is enough, so a directionBit that combines several directions takes the
        // first drawn variant serving any of them.
        if (direction->getDirectionBit() & directionBit) return direction;
    }
    // A generated variant serves every direction.
    CCDICT_FOREACH(list, element) {
        auto* direction = static_cast<DirectionData*>(element->getObject());
        if (direction->getAutoGeneration()) return direction;
    }
    // A neighbour, unless the variant shown is already one.
    for (const Neighbours& row : kNeighbours) {
        if (!(directionBit & row.direction)) continue;
        // Leaving the loop lets the lookup by currentDirectionBit below keep what is shown. Moving
        // in direction 6 (64) while direction 3 (8) is shown: keep is 8 | 512, so 8 matches and
        // the variant for 3 stays.
        if (currentDirectionBit & row.keep) break;
        for (int tried : {row.first, row.second}) {
            if (DirectionData* direction = firstSharing(list, tried, false)) return direction;
        }
    }
    if (currentDirectionBit > 0) {
        if (DirectionData* direction = firstSharing(list, currentDirectionBit, true)) return direction;
    }
    // Null here only when the list is empty.
    return lastResort;
}

} // namespace rimo::data
