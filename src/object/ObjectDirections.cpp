// Which direction of its motion an object shows: the action's own direction, else the one serving the
// move direction, turning the display direction to match.
#include "app/GameManager.h"
#include "geometry/Helpers.h"
#include "object/Object.h"

namespace rimo {

namespace {

// Direction n is stored as bit n, so bit 0 is not looked at. Bits 4 and 6 together (16 + 64 = 80)
// give 4. A result of 0 means no direction is set, and getAnimDirectionId tests for it before
// turning the object.
int lowestDirection(int bits) {
    for (int n = 1; n <= 9; ++n) {
        if (bits & (1 << n)) return n;
    }
    return 0;
}

int directionCount(int bits) {
    int count = 0;
    for (int n = 1; n <= 9; ++n) {
        if (bits & (1 << n)) ++count;
    }
    return count;
}

// Compares pointers, so a record of another motion does not count even when it serves the same
// directions.
bool listHas(data::MotionData* motion, data::DirectionData* record) {
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(motion->getDirectionList(), element) {
        if (element->getObject() == record) return true;
    }
    return false;
}

} // namespace

// With a current record, a record made for a single wanted direction wins, then the current record
// itself, so that the picture does not jump between records that serve the direction equally well.
// Without one, or when neither fits, the motion's own lookup decides, and only there does dispBits
// count.
data::DirectionData* Object::getDirectionData(int bits, int dispBits, data::MotionData* motion,
                                              data::DirectionData* current) const {
    if (!motion) return nullptr;
    if (current && motion->getDirectionList()) {
        cocos2d::DictElement* element = nullptr;
        CCDICT_FOREACH(motion->getDirectionList(), element) {
            auto* record = static_cast<data::DirectionData*>(element->getObject());
            if (directionCount(record->getDirectionBit()) == 1 && (record->getDirectionBit() & bits)) return record;
        }
        // The current record may belong to another motion, and its id would then be wrong for this
        // one, hence the search in the list.
        if ((current->getDirectionBit() & bits) && listHas(motion, current)) return current;
    }
    return motion->getDirectionDataByDirectionBit(bits, dispBits);
}

// Besides returning an id this may turn the display direction, so calling it is not a mere query.
// A negative motionId means the action's motion; -1 comes back when the type, the motion or a
// fitting direction is missing.
int Object::getAnimDirectionId(data::ObjectData* type, data::ObjectActionData* action, int motionId) {
    if (!type) return -1;
    data::ProjectData* project = GameManager::getInstance()->getProjectData();
    data::AnimationData* animation = project ? project->getAnimationData(type->getAnimationId()) : nullptr;
    if (motionId < 0 && action) motionId = action->getAnimMotionId();
    data::MotionData* motion = animation ? animation->getMotionData(motionId) : nullptr;
    if (!motion) return -1;

    if (action && action->getAnimDirectionId() >= 0) {
        // An id that the motion does not have falls through to the choice by move direction below.
        if (data::DirectionData* named = motion->getDirectionData(action->getAnimDirectionId())) {
            const int d = lowestDirection(named->getDirectionBit());
            if (d > 0) setDispDirection(d);
            return static_cast<int>(named->getId());
        }
    }

    Player* player = getPlayer();
    data::DirectionData* current = player && getBasePlayer() ? player->getCurrentDirectionData() : nullptr;
    const int mb = getMoveDirectionBit();
    const int db = getDispDirectionBit();
    data::DirectionData* g = getDirectionData(mb, db, motion, current);
    data::ObjectMoveDispDirectionSettingData* setting = type->getMoveDispDirectionSetting();
    if (type->getMoveDispDirectionSettingFlag() && setting && action &&
        setting->checkExistsActionInfo(static_cast<int>(action->getId()))) {
        // For an action listed in the setting the display direction alone picks the record, and
        // the move direction turns nothing.
        g = getDirectionData(db, db, motion, current);
    } else if (getOwnParentObject() && type->getTakeoverDispDirection()) {
        g = getDirectionData(db, db, motion, current);
    } else if (g && ((g->getDirectionBit() & mb) || (g->getAutoGeneration() && getMoveDirection() > 0))) {
        setDispDirection(getMoveDirection());
    } else if (g && current && !(g->getDirectionBit() & db)) {
        // The record serves neither the move direction nor the shown one, so the object turns to
        // the record's lowest direction, and the record is picked again by the move bits alone.
        setDispDirection(lowestDirection(g->getDirectionBit()));
        g = getDirectionData(mb, mb, motion, current);
    }
    return g ? static_cast<int>(g->getId()) : -1;
}

int Object::getShownMotionId() const {
    BasePlayer* base = getPlayer() ? getBasePlayer() : nullptr;
    AnimationMotion* motion = base ? base->getCurrentAnimationMotion() : nullptr;
    data::MotionData* record = motion ? motion->getMotionData() : nullptr;
    return record ? static_cast<int>(record->getId()) : -1;
}

int Object::getCurrentDirectionBit() const {
    Player* player = getPlayer();
    data::DirectionData* record = player && getBasePlayer() ? player->getCurrentDirectionData() : nullptr;
    return record ? record->getDirectionBit() : 0;
}

bool Object::isAutoGeneration() const {
    Player* player = getPlayer();
    return player && getBasePlayer() && player->isAutoGeneration();
}

// The caller passes the heading it read before the movement's update; comparing it with the
// present one tells whether the vehicle turned in this frame.
void Object::updateTankCarDirections(const cocos2d::Vec2& previousHeading) {
    ObjectMovement* movement = getObjectMovement();
    const cocos2d::Vec2 heading = movement->getDirection();
    const int d = getDirectionFromDegree(getDegreeFromVector(heading));
    setDispDirection(d);
    const bool autoGeneration = isAutoGeneration();
    if (autoGeneration) setMoveDirection(0);
    const float inputY = movement->getInputDirection().y;
    if (inputY > 0.0f) setMoveDirection(d);
    else if (inputY < 0.0f) setMoveDirection(10 - d);
    ObjectAction* action = getCurrentObjectAction();
    if (heading != previousHeading && !autoGeneration && action)
        playAction(static_cast<int>(action->getObjectActionData()->getId()), d, -1);
}

} // namespace rimo
