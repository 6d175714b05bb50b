// A loop course: a vertical loop-the-loop track from an entrance point into a full circle and out to an
// exit point, sampled like a curve course, with twelve slopes along it for the track's surface. Objects
// that run into the entrance (or backwards into the exit) fast enough are carried round by their loop move.
#pragma once

#include "scene/Course.h"
#include "math/Geometry.h"

namespace rimo {

class Object;
class ObjectLoopMove;
class Slope;

class OthersLoopCourse : public OthersCourse {
public:
    static constexpr int kSlopeCount = 12;

    static OthersLoopCourse* create(int id, data::OthersLoopData* data, data::SceneData* sceneData);
    ~OthersLoopCourse() override;
    virtual bool init(int id, data::OthersLoopData* data, data::SceneData* sceneData);

    EnumCourseType getCourseType() const override { return EnumCourseType::Loop; }
    // Bounding box of the samples, scene coordinates.
    virtual cocos2d::Rect getRect() const { return _rect; }
    virtual bool getMoveToRightEnter() const { return _moveToRightEnter; }
    virtual bool getMoveToRightExit() const { return _moveToRightExit; }

    // One frame of travel for the run: timeScale x speed pixels along the track, forwards or (reverse move)
    // backwards; returns the engine position. angle: the rotation (degrees, clockwise) that lays the object's
    // x axis along the track; finished: the run reached the track's far end.
    cocos2d::Vec2 moveCourse(ObjectLoopMove* move, float timeScale, float speed, float& angle, bool& finished);
    // Whether the object, with its wall rectangle between the two engine corners, runs into the entrance
    // (or backwards into the exit) this frame.
    bool checkHitEnter(Object* object, cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight);
    bool checkHitExit(Object* object, cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight);
    // Whether the wall rectangle touches a track slope that holds the object back from the side it came
    // from (a slope it may pass from that side does not count). position (engine) and flag tell the caller
    // where to keep the object out of the track: flag set, standing on it (position as it is); flag clear,
    // below it or held back from a steep part (the caller lowers position by 7).
    bool checkHit(Object* object, cocos2d::Vec2& position, cocos2d::Vec2 lowerLeft, cocos2d::Vec2 upperRight,
                  bool& flag);

    RIMO_PROPERTY(data::OthersLoopData*, loopData, LoopData)
    RIMO_PROPERTY(cocos2d::__Array*, slopeList, SlopeList)

private:
    // The entry test at one end: `from` and `next` give the direction the track leaves that end, `boxFar`
    // the sample that spans the end's box with `from`.
    bool checkHitEnd(Object* object, const cocos2d::Vec2& lowerLeft, const cocos2d::Vec2& upperRight, int from,
                     int next, int boxFar, bool& moveToRight);
    Slope* slopeAt(int j) const;

    cocos2d::Rect _rect;
    bool _moveToRightEnter = false;
    bool _moveToRightExit = false;
};

} // namespace rimo
