// An object's collision component. Every object owns two: the hit/attack component (attack candidates,
// touched portals, the wall-hit records of this and the previous frame, the attack and portal pass) and
// the wall component (objects whose walls may stop the owner, and what the wall update of one move found:
// the objects that stopped it on each side, the position it was pushed back to, whether it is buried).
#pragma once

#include <vector>

#include "base/Array.h"
#include "base/Ref.h"
#include "collision/WallHitInfo.h"
#include "data/Record.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

namespace rimo {

class Object;

class ObjectCollision : public cocos2d::Ref {
public:
    // One attack contact, kept in the object's contact lists: the other object and the sides touched.
    class ObjectWallIntersectTemp : public cocos2d::Ref {
    public:
        static ObjectWallIntersectTemp* create(Object* object, cocos2d::__Array* wallIntersectList);
        ~ObjectWallIntersectTemp() override;
        virtual bool init(Object* object, cocos2d::__Array* wallIntersectList);
        virtual Object* getObject() const { return _object; }
        RIMO_PROPERTY(cocos2d::__Array*, wallIntersectList, WallIntersectList)

    private:
        Object* _object = nullptr; // retained
    };

    // The rectangle and points the slope tests of the wall resolution use.
    class SlopeCheckRect : public cocos2d::Ref {
    public:
        static SlopeCheckRect* create();
        virtual bool init();
        virtual cocos2d::Rect getRect() const { return _rect; }
        virtual void setRect(const cocos2d::Rect& rect) { _rect = rect; }
        virtual std::vector<cocos2d::Vec2> getPointList() const { return _pointList; }
        virtual void setPointList(const std::vector<cocos2d::Vec2>& points) { _pointList = points; }
        // Grows rect upwards to the top of every record's box moved by move, stores it, and lists each
        // record's minimum corner relative to the rectangle's origin, plus the move.
        void setWallHitInfoList(cocos2d::Rect& rect, const std::vector<WallHitInfo>& list, const cocos2d::Vec2& move);

    private:
        cocos2d::Rect _rect;
        std::vector<cocos2d::Vec2> _pointList;
    };

    static ObjectCollision* create(Object* owner);
    ~ObjectCollision() override = default;
    virtual bool init(Object* owner);

    Object* getOwner() const { return _owner; }

    // Wall component: objects of the same layer whose walls may stop the owner.
    RIMO_PROPERTY(cocos2d::__Array*, objectList, ObjectList)
    // Hit/attack component: attack candidates from the layer's group detection.
    RIMO_PROPERTY(cocos2d::__Array*, hitObjectList, HitObjectList)
    // Hit/attack component: rough wall contacts; only ever emptied.
    RIMO_PROPERTY(cocos2d::__Array*, wallObjectList, WallObjectList)
    // Hit/attack component: portals holding the owner's position this frame; emptied by update().
    RIMO_PROPERTY(cocos2d::__Array*, portalList, PortalList)
    RIMO_PROPERTY(WallHitInfoGroup*, oldWallHitInfoGroup, OldWallHitInfoGroup)
    RIMO_PROPERTY(SlopeCheckRect*, slopeCheckRect, SlopeCheckRect)
    RIMO_PROPERTY(WallHitInfoGroup*, wallHitInfoGroup, WallHitInfoGroup)
    // Wall component: where the last wall update pushed the owner back to; (0, 0) after reset().
    RIMO_PROPERTY(cocos2d::Vec2, returnedPos, ReturnedPos)
    RIMO_PROPERTY(bool, buriedInWallFlag, BuriedInWallFlag)
    // Wall component: objects whose walls stopped the owner on each side during the last wall update.
    RIMO_PROPERTY(cocos2d::__Array*, leftWallObjectList, LeftWallObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, rightWallObjectList, RightWallObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, upWallObjectList, UpWallObjectList)
    RIMO_PROPERTY(cocos2d::__Array*, downWallObjectList, DownWallObjectList)

public:
    // Empties the current wall-hit group, the returned position, the buried flag, the four side lists and
    // the object, hit and wall lists. The portal list, the previous group and the slope record stay.
    void reset();

    // Each adds the object once.
    void addObject(Object* object);
    void addHitObject(Object* object);
    void addWallObject(Object* object);
    void removeObject(Object* object);
    void removeHitObject(Object* object);
    void removeWallObject(Object* object);

    // The current group refilled from the owner's wall quads of this animation frame.
    void updateWallHitInfoGroup();
    // Both groups refilled from the owner's wall quads, or emptied when its type collides with no object
    // group and no tile group.
    void lateUpdateWallHitInfoGroup();

    // The attack and portal pass of the frame, on the hit/attack component: the owner's attack quads
    // (grown by 0.6) against each candidate's hit quads, then the portal the owner enters, if any.
    // Empties the portal list and stores whether anything was hit or entered in the owner's hit flag.
    void update();

    // The keypad direction bit a warped object leaves its arrival portal by: the display direction bit
    // for move type 0, otherwise the bit of the movement vector's eighth of the circle (1 for none).
    static int getPortalDirectionBit(int moveType, int dispDirectionBit, const cocos2d::Vec2& direction);

    // Attack quads grow by this on every side before they are tested against hit quads.
    static constexpr float kAttackMargin = 0.6f;

    // ---- loop courses (ObjectLoopCourses.cpp)
    // Starts the owner's run through a loop course whose entrance (or, backwards, exit) its wall areas run
    // into; an owner touching a loop's track otherwise is put 7 below where it is, its slope bit 1 (or
    // on it, bit 8, when the course says so). Nothing while a run is going on.
    void updateLoopCourse();

    // ---- push-out between objects (ObjectPushOut.cpp)
    // On the wall component of an object pushed back by objects: moves it out of the way of the pusher,
    // whose box (after its move) is pusherBox and whose push is push, as far as slopes, tiles and the
    // objects behind it allow, passing the push on to them.
    void pushObject(cocos2d::Vec2& push, cocos2d::Rect& pusherBox, Object* pusher);
    // On the hit/attack component of an object reached by a push: moves its box by push (changed to the
    // distance actually moved) as far as slopes, tiles and its own neighbours allow. visited: the objects
    // of this chain, never pushed again in it.
    void pushRect(cocos2d::Vec2& push, cocos2d::Rect& box, cocos2d::__Array* visited);
    // How much of a mover's motion along one axis the other object's box takes back: 0 when it is not in
    // the swept box or moved far enough, the overlap plus 0.6 when it cannot be pushed.
    float checkPushRect(float motion, bool horizontal, bool pushable, const cocos2d::Rect& moverBox,
                        cocos2d::Rect& otherBox, const cocos2d::Rect& swept, Object* other,
                        cocos2d::__Array* visited);

    // ---- attacks on tile walls (ObjectAttackTiles.cpp)
    // Marks the tiles under the owner's attack areas whose group is among tileGroupBits as touched by an
    // attack. Tiles without settings are never marked.
    void checkAttackHitWall(int tileGroupBits);

    // ---- single-pass wall update (ObjectWallHitUpdate.cpp)
    // Resolves one wall-hit record of the owner in one push-out, from its limits on each side and the
    // owner's travel since the last wall correction (x, y: the owner's engine position), then probes its
    // contacts: the sides touched within 1 px (all tile groups) to tileWallBit, within 2 px to
    // secondContactBit. sceneMove: the frame's move (y down); tiles: the candidate tiles. Returns the
    // correction applied to the record. The component is not reset.
    cocos2d::Vec2 updateWallHitInfo(float x, float y, WallHitInfo& record, int* tileWallBit, int* secondContactBit,
                                    cocos2d::Vec2 sceneMove, cocos2d::__Array* tiles);

private:
    // Not retained: the object owns its components.
    Object* _owner = nullptr;
};

} // namespace rimo
