/*
 * Steers an object by a template command such as pacing, bouncing, wandering, or approaching or
 * avoiding a player. start stores the command, and each update runs the step for its move type
 * through a small state machine that usually ends in playDirectionMove, which turns the object and
 * forces its movement direction. Timed moves run in legs on one shared timer. Before a move is
 * made, updateMovementTemplateMove looks ahead for walls and ledges and ends that timer early,
 * which the next update takes as the end of the leg.
 */
#include "object/ObjectTemplateMove.h"

#include <algorithm>
#include <new>
#include <vector>

#include "animation/Player.h"
#include "base/Array.h"
#include "collision/AreaBounds.h"
#include "data/object/PlayObjectData.h"
#include "geometry/Helpers.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "object/TileWallTarget.h"
#include "scene/LimitTile.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "system/Random.h"

using cocos2d::Vec2;

namespace rimo {

namespace {

using Command = data::ObjectCommandTemplateMoveData;

// Wandering and bouncing pick one of the eight keypad angles.
float randomAngle() {
    static const float angles[] = {0, 45, 90, 135, 180, 225, 270, 315};
    // The divisor must match the number of angles in the table.
    return angles[rimo::rand() % 8];
}

// Tile wall sides: 1 up, 2 left, 4 right, 8 down.
constexpr int kWallUp = 1;
// The sides are single bits, so one value can report several contacts: 6 means left and right
// together.
constexpr int kWallLeft = 2;
constexpr int kWallRight = 4;
constexpr int kWallDown = 8;

} // namespace

ObjectTemplateMove* ObjectTemplateMove::create(Object* object) {
    auto* ret = new (std::nothrow) ObjectTemplateMove();
    if (ret && ret->init(object)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

ObjectTemplateMove::~ObjectTemplateMove() = default;

// Fails for a null object or when no timer could be made; create then deletes the instance and
// returns null.
bool ObjectTemplateMove::init(Object* object) {
    if (!object) return false;
    _object = object;
    setObjCommand(nullptr);
    setState(kStateNone);
    setMoveTimer(EventTimer::create());
    setBoundColliedWall(false);
    setFallFromStepFlag(false);
    return getMoveTimer() != nullptr;
}

// Only records the command; the first update after it begins the move. The timer isn't touched
// here, so each step that needs it starts its own leg.
void ObjectTemplateMove::start(data::ObjectCommandTemplateMoveData* command) {
    setObjCommand(command);
    setState(kStateStart);
    setBoundColliedWall(false);
    _frameCount = 0;
    _direction = Vec2::ZERO;
    _directionOld = Vec2::ZERO;
}

// Without a command, this and the two queries below answer false, so walls count as usual.
bool ObjectTemplateMove::isIgnoredObjectWall() const {
    return getObjCommand() && getObjCommand()->getIgnoreOtherObjectWallArea();
}

bool ObjectTemplateMove::isIgnoredTileWall() const {
    return getObjCommand() && getObjCommand()->getIgnoreWall();
}

bool ObjectTemplateMove::isBoundMove() const {
    return getObjCommand() && getObjCommand()->getMoveType() == Command::kMoveTypeBound;
}

int ObjectTemplateMove::getMoveType() const {
    return getObjCommand() ? static_cast<int>(getObjCommand()->getMoveType()) : 7;
}

SceneLayer* ObjectTemplateMove::getSceneLayer() const {
    return _object->getSceneLayer();
}

// Returns the previous value and also keeps it in _degreeOld; setDirection does the same for the
// vector.
float ObjectTemplateMove::setDegree(float degree) {
    const float old = _degree;
    _degreeOld = old;
    _degree = degree;
    return old;
}

Vec2 ObjectTemplateMove::setDirection(const Vec2& direction) {
    const Vec2 old = _direction;
    _directionOld = old;
    _direction = direction;
    return old;
}

void ObjectTemplateMove::update(float dt) {
    Command* command = getObjCommand();
    if (!command) return;
    // The command may be dropped by the pattern; keep it for the step.
    command->retain();
    switch (command->getMoveType()) {
    case Command::kMoveTypeHorizontal: updateHorizontal(dt); break;
    case Command::kMoveTypeVertical: updateVertical(dt); break;
    case Command::kMoveTypeBound: updateBound(); break;
    case Command::kMoveTypeRandom: updateRandom(dt); break;
    case Command::kMoveTypeNearPlayer: updateNearPlayer(false); break;
    case Command::kMoveTypeApartNearPlayer: updateNearPlayer(true); break;
    case Command::kMoveTypeStop: updateStop(dt); break;
    default: break;
    }
    command->release();
    // The ledge flag set by the look-ahead lasts for one update, whether or not the step used it.
    setFallFromStepFlag(false);
    // Counts updates since start or since the last replayed action; playDirectionMove depends on
    // it.
    ++_frameCount;
}

// Starts a leg and already counts the current dt towards it.
void ObjectTemplateMove::restartLeg(float seconds, float dt) {
    getMoveTimer()->start(seconds, nullptr);
    getMoveTimer()->update(dt);
}

// An idle timer counts as over too, so a leg that was never started doesn't block the next one.
bool ObjectTemplateMove::isLegOver() const {
    const EventTimer::EnumState s = getMoveTimer()->getState();
    return s == EventTimer::kStateEnd || s == EventTimer::kStateIdle;
}

// Ends the move: the forced direction is dropped, and with the command gone update returns at once
// until start is called again. With endTimer false the timer is left as it stands.
void ObjectTemplateMove::finish(bool endTimer) {
    if (ObjectMovement* movement = _object->getObjectMovement()) movement->resetDirectionForce();
    setObjCommand(nullptr);
    setState(kStateNone);
    if (endTimer) getMoveTimer()->end();
}

void ObjectTemplateMove::updateHorizontal(float dt) {
    Command* c = getObjCommand();
    const bool infinite = c->getHorizontalInfinite();
    // Durations are in 300ths of a second, so 450 gives 1.5 seconds. An endless leg gets a nominal
    // second that the zero step at the end of the method keeps from running out.
    const float s = infinite ? 1.0f : c->getHorizontalMoveDuration300() / 300.0f;
    switch (getState()) {
    case kStateStart:
        // _sideFlag is true while the object goes right, at 90 degrees, and false while it goes
        // left, at 270.
        _sideFlag = c->getHorizontalMoveStartRight();
        playDirectionMove(_sideFlag ? 90 : 270);
        restartLeg(s, dt);
        setState(kStateMove);
        break;
    case kStateMove:
        // A leg is over when its time is up or when the look-ahead ended the timer at a wall or
        // ledge. Either way the object turns round.
        if (isLegOver()) {
            // The angle is chosen from the old side before the flag flips: going right, it plays
            // 270 and the flag becomes false.
            playDirectionMove(_sideFlag ? 270 : 90);
            _sideFlag = !_sideFlag;
            restartLeg(s, dt);
        }
        break;
    case kStateEnd: finish(true); break;
    default: break;
    }
    // An endless leg advances by zero, so it can end only when something else ends the timer.
    getMoveTimer()->update(infinite ? 0.0f : dt);
}

void ObjectTemplateMove::updateVertical(float dt) {
    Command* c = getObjCommand();
    const bool infinite = c->getVerticalInfinite();
    const float s = infinite ? 1.0f : c->getVerticalMoveDuration300() / 300.0f;
    switch (getState()) {
    case kStateStart:
        // Here _sideFlag true means down, at 180 degrees, and false means up, at 0.
        _sideFlag = c->getVerticalMoveStartDown();
        playDirectionMove(_sideFlag ? 180 : 0);
        restartLeg(s, dt);
        setState(kStateMove);
        break;
    case kStateMove: {
        // Vertical legs also read the contacts directly, so the object turns at a ceiling or the
        // ground without waiting for its timer.
        const int bits = _object->getTileWallBit();
        const bool ceiling = (bits & kWallUp) != 0;
        const bool ground = (bits & kWallDown) != 0;
        // Objects above and below count for an object that is pushed back by objects and rides a lift.
        ObjectMovement* movement = _object->getObjectMovement();
        const bool onLift = _object->getObjectData()->getPushedbackByObject() && movement &&
                            movement->isMoveLift(nullptr);
        const bool above = onLift && _object->getUpWallObjectList()->count() > 0;
        const bool below = onLift && _object->getDownWallObjectList()->count() > 0;
        // An object above for which isMoveLift holds doesn't turn this one; otherwise a passenger
        // would send its own lift back down.
        const bool ridingAbove = movement && movement->isMoveLift(_object->getUpWallObjectList());
        // A contact sets a fixed side and doesn't flip the current one, so touching the same
        // ceiling for several updates keeps the object going down. The ceiling comes first: with
        // both ceiling and ground in contact it goes down. Only a leg that ends without contact
        // flips the side.
        if (isLegOver() || (above && !ridingAbove) || below || ceiling || ground) {
            if (ceiling)
                _sideFlag = true;
            else if (above && !ridingAbove)
                _sideFlag = true;
            else if (ground || below)
                _sideFlag = false;
            else
                _sideFlag = !_sideFlag;
            playDirectionMove(_sideFlag ? 180 : 0);
            restartLeg(s, dt);
        }
        break;
    }
    case kStateEnd: finish(true); break;
    default: break;
    }
    getMoveTimer()->update(infinite ? 0.0f : dt);
}

// Finds an angle to set off at: the current movement direction, else the previous one, else the
// object's move direction id, else a random angle. A negative id means there is none.
float ObjectTemplateMove::calcBoundStartAngle() const {
    Vec2 v;
    if (ObjectMovement* movement = _object->getObjectMovement()) {
        v = movement->getDirection();
        if (v == Vec2::ZERO) v = movement->getDirectionOld();
    }
    if (v != Vec2::ZERO) return getDegreeFromVector(v);
    const int id = _object->getMoveDirection();
    if (id >= 0) return getDegreeFromVector(getVectorFromDirection(id));
    return randomAngle();
}

// Bounces on contact and uses no timer. _direction holds the heading, and the wall flag marks a
// turn just made, so that the contact which caused it isn't answered again at once.
void ObjectTemplateMove::updateBound() {
    switch (getState()) {
    case kStateStart: {
        const float a = calcBoundStartAngle();
        setDegree(a);
        setDirection(getVectorFromDegree(a));
        playDirectionMove(a);
        // Set from the start, so an object that already touches a wall gets one update to get
        // clear of it.
        setBoundColliedWall(true);
        setState(kStateMove);
        break;
    }
    case kStateMove: {
        const int bits = _object->getTileWallBit();
        // Other objects' walls count as contact on any side, and turn the direction whichever way it goes.
        const int objectBits = _object->getObjectWallBit();
        const bool contact = bits != 0 || objectBits != 0;
        if (!contact) {
            // Once the object is clear, the next contact turns it without delay.
            setBoundColliedWall(false);
            break;
        }
        ObjectMovement* movement = _object->getObjectMovement();
        // A movement standing still on either axis no longer matches the stored heading. The
        // heading is read anew, and clearing the flag lets the turn happen in this same update.
        if (movement && (movement->getMoveX() == 0.0f || movement->getMoveY() == 0.0f)) {
            const float a = calcBoundStartAngle();
            setDegree(a);
            setDirection(getVectorFromDegree(a));
            setBoundColliedWall(false);
        }
        // A contact that goes on after a turn is passed over once: the object turns in one update,
        // skips the next and, if still touching, turns again in the third.
        if (getBoundColliedWall()) {
            setBoundColliedWall(false);
            break;
        }
        Vec2 d = _direction;
        bool turned = false;
        // Tile walls turn the object only when it heads into them: (1, 1) against a wall on the
        // right becomes (-1, 1), while (-1, 1) there stays as it is.
        if ((objectBits & (kWallLeft | kWallRight)) || (d.x < 0 && (bits & kWallLeft)) ||
            (d.x > 0 && (bits & kWallRight))) {
            d.x = -d.x;
            turned = true;
        }
        // The vector's y points up, so the wall below matters when y is negative and the one above
        // when it is positive.
        if ((objectBits & (kWallUp | kWallDown)) || (d.y < 0 && (bits & kWallDown)) || (d.y > 0 && (bits & kWallUp))) {
            d.y = -d.y;
            turned = true;
        }
        // At a ledge with no wall turning it, the object goes back the way it came: (1, 0) becomes
        // (-1, 0).
        if (getFallFromStepFlag() && !turned) d = -d;
        setDegree(getDegreeFromVector(d));
        setDirection(d);
        playDirectionMove(_degree);
        setBoundColliedWall(true);
        break;
    }
    case kStateEnd:
        if (ObjectMovement* movement = _object->getObjectMovement()) movement->resetDirectionForce();
        // Clears the heading as well, which finish doesn't do.
        setDegree(0);
        setDirection(Vec2::ZERO);
        setObjCommand(nullptr);
        setState(kStateNone);
        break;
    default: break;
    }
}

// Alternates walking legs at a random angle with standing legs. _sideFlag is false during a walk
// and true during a pause.
void ObjectTemplateMove::updateRandom(float dt) {
    Command* c = getObjCommand();
    switch (getState()) {
    case kStateStart:
        playDirectionMove(randomAngle());
        restartLeg(c->getRandomMoveDuration300() / 300.0f, dt);
        _sideFlag = false;
        setState(kStateMove);
        break;
    case kStateMove:
        if (isLegOver()) {
            float s;
            // The flag still names the leg that has just ended, so true means the pause is over
            // and a new walk begins.
            if (_sideFlag) {
                s = c->getRandomMoveDuration300() / 300.0f;
                playDirectionMove(randomAngle());
            } else {
                s = c->getRandomMoveStop300() / 300.0f;
                // Dropping the forced direction makes the pause; the command stays, so the next
                // leg can set a direction again.
                if (ObjectMovement* movement = _object->getObjectMovement()) movement->resetDirectionForce();
            }
            _sideFlag = !_sideFlag;
            restartLeg(s, dt);
        }
        break;
    case kStateEnd: finish(false); break;
    default: break;
    }
    getMoveTimer()->update(dt);
}

// Aims again at every moving update, so the object keeps to a player that moves. There are no legs
// here, and the first update after start only changes the state.
void ObjectTemplateMove::updateNearPlayer(bool apart) {
    Command* c = getObjCommand();
    switch (getState()) {
    case kStateStart: setState(kStateMove); break;
    case kStateMove: {
        Object* target =
            getNearPlayer(apart ? c->getApartNearPlayerLockedPlayerPrior() : c->getNearPlayerLockedPlayerPrior());
        if (!target) {
            // With no player to aim at the move ends, but the direction is dropped only by the
            // next update, which sees this state.
            setState(kStateEnd);
            break;
        }
        // Both centres are converted before they are subtracted, since the angle is worked out
        // with y pointing up. Swapping the two turns approach into retreat.
        const Vec2 t = Scene::getPositionCocos2dFromScene(target->getCenterPosition(), _object->getSceneData());
        const Vec2 o = Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), _object->getSceneData());
        playDirectionMove(getDegreeFromVector(apart ? o - t : t - o));
        break;
    }
    case kStateEnd: finish(false); break;
    default: break;
    }
}

void ObjectTemplateMove::updateStop(float dt) {
    // The first update after start already finishes the command, so this move amounts to dropping
    // the forced direction.
    if (getState() == kStateStart || getState() == kStateEnd) finish(false);
    getMoveTimer()->update(dt);
}

// Picks the closest object of the player group on layers of this type. With prior set, players
// locked onto this object come before nearer ones. Returns null without a scene or a candidate.
Object* ObjectTemplateMove::getNearPlayer(bool prior) const {
    SceneLayer* layer = _object->getSceneLayer();
    Scene* scene = layer ? layer->getScene() : nullptr;
    if (!scene) return nullptr;
    cocos2d::__Array* candidates = scene->getObjectAllObjGroup(data::ObjectData::kGroupPlayer, false, layer->getType());
    if (!candidates || candidates->count() == 0) return nullptr;
    // A lone candidate needs no sorting and is returned without looking at distance or lock.
    if (candidates->count() == 1) return dynamic_cast<Object*>(candidates->getObjectAtIndex(0));

    struct Entry {
        Object* object;
        float distance;
        bool locked;
    };
    std::vector<Entry> entries;
    const Vec2 centre = _object->getCenterPosition();
    const int instanceId = _object->getPlayObjectData() ? _object->getPlayObjectData()->getInstanceId() : -1;
    cocos2d::Ref* ref = nullptr;
    CCARRAY_FOREACH(candidates, ref) {
        auto* candidate = dynamic_cast<Object*>(ref);
        if (!candidate || candidate == _object) continue;
        const bool locked = candidate->getPlayObjectData() && candidate->getPlayObjectData()->isLocked(instanceId);
        entries.push_back({candidate, candidate->getCenterPosition().distance(centre), locked});
    }
    if (entries.empty()) return nullptr;
    // With prior, a locked player at 200 beats an unlocked one at 50; without it the one at 50
    // wins. The stable sort keeps the scene's order for equal distances.
    std::stable_sort(entries.begin(), entries.end(), [prior](const Entry& a, const Entry& b) {
        if (prior && a.locked != b.locked) return a.locked;
        return a.distance < b.distance;
    });
    return entries.front().object;
}

// Turns the object to the direction id for this angle and forces the movement along the angle
// itself, which may lie between the directions the object can show.
void ObjectTemplateMove::playDirectionMove(double degree) {
    const Vec2 v = getVectorFromDegree(degree);
    const int id = getDirectionFromDegree(degree);
    // The action is replayed only when the direction id changes; a change within the same id just
    // steers the movement.
    if (id != _object->getMoveDirection()) {
        // The update right after a replayed action keeps the direction it set.
        if (_frameCount == 1) return;
        if (ObjectAction* action = _object->getCurrentObjectAction())
            _object->playAction(action->getId(), id, -1);
        // update raises this to 1 at its end, so the next update finds 1 above and leaves a
        // differing direction alone. From the update after that, turning works again.
        _frameCount = 0;
    }
    if (ObjectMovement* movement = _object->getObjectMovement()) movement->setDirectionForce(v);
}

} // namespace rimo

// ---- the movement's look-ahead for template moves

namespace rimo {

// Tests where this move would take the wall areas and ends the template's timer if it should turn.
// It decides nothing about the new direction; the template's next update does that.
void Object::updateMovementTemplateMove(const Vec2& move, const Vec2& gravity) {
    ObjectTemplateMove* templateMove = getObjectTemplateMove();
    Player* player = getPlayer();
    if (!templateMove || templateMove->getState() == ObjectTemplateMove::kStateNone || !player) return;
    // The wall areas where this frame's move would take them.
    std::vector<Vertex4> quads;
    const Vec2 at = player->getPosition();
    // The player is moved just long enough to read its areas at the new place. It must be put back
    // before anything else uses its position.
    player->setPosition(at + move, false);
    getTimelineList(0, quads);
    player->setPosition(at, false);
    if (quads.empty()) return;

    bool wall = false, floor = false;
    checkWallAndFloor(wall, floor, quads, move);
    bool hit = wall;
    if (Command* command = templateMove->getObjCommand()) {
        // A ledge matters only when there is gravity, the command doesn't allow falling and no
        // floor lies under the leading edge.
        const bool ledge = gravity != Vec2::ZERO && !command->getFallFromStep() && !floor;
        switch (command->getMoveType()) {
        case Command::kMoveTypeHorizontal:
            // Contacts the object already has count here too, on either side, besides the wall
            // found ahead.
            if ((getTileWallBit() & (kWallLeft | kWallRight)) != 0 || ledge) hit = true;
            break;
        case Command::kMoveTypeRandom:
        case Command::kMoveTypeNearPlayer:
        case Command::kMoveTypeApartNearPlayer:
            // The object has to be standing now. In the air, missing floor is no ledge and doesn't
            // stop it.
            if (getFloor() && ledge) {
                // The object stays at the ledge this frame.
                getObjectMovement()->setMoveX(0.0f);
                getObjectMovement()->setMoveY(0.0f);
                hit = true;
            }
            break;
        case Command::kMoveTypeBound:
            if (getFloor() && ledge) {
                // Bouncing doesn't read the timer, so the flag is what tells updateBound to
                // reverse.
                templateMove->setFallFromStepFlag(true);
                templateMove->getMoveTimer()->end();
            }
            break;
        default: break;
        }
    }
    // A wall ahead ends the leg whatever the move type; isLegOver then reports it at the next
    // update.
    if (hit) templateMove->getMoveTimer()->end();
}

// Tests the given areas against the layer's tiles: wall is set if their bounding box hits a wall
// tile, floor if a tile lies under the leading edge. Both are cleared first, so without a layer or
// tiles they come back false.
void Object::checkWallAndFloor(bool& wall, bool& floor, const std::vector<Vertex4>& quads, const Vec2& move) {
    wall = false;
    floor = false;
    Vec2 centre, min, max;
    calcWallVertexBounds(quads, centre, min, max);
    cocos2d::Rect box(min.x, min.y, max.x - min.x, max.y - min.y);
    SceneLayer* layer = getSceneLayer();
    if (!layer) return;
    cocos2d::__Array* tiles = layer->getCollisionTileList(min, max, Vec2::ZERO);
    if (!tiles) return;
    const bool ignoreWall = getObjectTemplateMove() && getObjectTemplateMove()->isIgnoredTileWall();

    cocos2d::Ref* ref = nullptr;
    // Ignoring tile walls skips this test alone; the floor is still looked for, so ledges keep
    // working.
    if (!ignoreWall) {
        CCARRAY_FOREACH(tiles, ref) {
            auto* tile = dynamic_cast<Tile*>(ref);
            if (!tile || !isTileWallTarget(this, tile, false)) continue;
            cocos2d::Rect r = tile->convertToLayerSpaceRect();
            // The tile is narrowed by 0.6 on each side across the move, so one that merely touches
            // along the way, such as the floor under a walking object, isn't taken for a wall. A
            // tile 32 high counts as 30.8.
            if (move.x != 0.0f) {
                r.origin.y += 0.6f;
                r.size.height -= 1.2f;
            }
            if (move.y != 0.0f) {
                r.origin.x += 0.6f;
                r.size.width -= 1.2f;
            }
            if (r.intersectsRect(box)) {
                wall = true;
                break;
            }
        }
    }

    // A strip under the leading edge of the box.
    if (move.x < 0.0f) {
        box.size.width = 1.0f;
    } else if (move.x > 0.0f) {
        // Moving right, a box from 10 to 42 is cut to the strip from 41 to 42. Without sideways
        // movement the full width stays, so floor under any part of the box will do.
        box.origin.x = box.getMaxX() - 1.0f;
        box.size.width = 1.0f;
    }
    // The tiles below are shrunk by 0.6, so a box resting on a tile reaches 1.0 into it: with the
    // top at 32, the tile ends at 31.4 and the box starts at 30.4. A gap of less than 1 still
    // counts as standing.
    box.origin.y -= 1.6f;
    const int group = getObjectData() ? static_cast<int>(getObjectData()->getGroup()) : -1;
    CCARRAY_FOREACH(tiles, ref) {
        auto* tile = dynamic_cast<Tile*>(ref);
        if (!tile) continue;
        // A limit tile counts as floor only if it applies to this object and its group; the group
        // is -1 without object data.
        if (auto* limit = dynamic_cast<LimitTile*>(tile); limit && !limit->isNeedCheck(this, group)) continue;
        cocos2d::Rect r = tile->convertToLayerSpaceRect();
        // Shrinking sideways as well means a tile that the strip barely grazes doesn't count as
        // floor.
        r.origin.x += 0.6f;
        r.origin.y += 0.6f;
        r.size.width -= 1.2f;
        r.size.height -= 1.2f;
        if (r.intersectsRect(box)) {
            floor = true;
            break;
        }
    }
}

} // namespace rimo
