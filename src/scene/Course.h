// Movement courses: a polyline through points (line course), a natural cubic spline through them (curve
// course) or an ellipse (circle course), sampled once at creation into points in engine coordinates (y up).
// Travellers keep their own state in an ObjectCourseMove; the course advances them by arc length along the
// samples (pixels), at the move speed of the course point most recently passed (pixels per frame), and
// runs a point's switch and variable assignments when a traveller passes it.
#pragma once

#include "2d/Node.h"
#include "base/Array.h"
#include "data/Record.h"
#include "data/project/OthersData.h"
#include "math/Vec2.h"

namespace rimo {

class ObjectCourseMove;

namespace data {
class SceneData;
} // namespace data

class OthersCourse : public cocos2d::Node {
public:
    enum class EnumCourseType : int { Base = 0, Line = 1, Curve = 2, Circle = 3, Loop = 4 };

    // One sample of the course.
    class CoursePoint : public cocos2d::Ref {
    public:
        static CoursePoint* create();

        // The course point the sample belongs to, and the one after it.
        int id = -1;
        int nextId = -1;
        float lengthToNext = 0.0f;
        float lengthFromPrev = 0.0f;
        cocos2d::Vec2 position;
    };

    // Samples per course point of curve, circle and loop courses.
    static constexpr int CURVE_DIVS = 8;

    // One frame of travel for the traveller; the position in engine coordinates. finished: an open course
    // sent the traveller back to its start.
    cocos2d::Vec2 moveCourse(ObjectCourseMove* move, float scale, bool& finished);
    // Recomputes the sample distances and the length.
    void CalcLength();

    virtual void changeSwitchVariable(int) {}
    virtual float getMoveSpeed(int) { return 0.0f; }
    virtual EnumCourseType getCourseType() const { return EnumCourseType::Base; }
    virtual int getId() const { return _id; }
    RIMO_PROPERTY(cocos2d::__Array*, coursePointList, CoursePointList)
public:
    virtual float getLength() const { return _length; }
    virtual bool getLoopUnlimited() const { return _loopUnlimited; }
    virtual int getLoopCount() const { return _loopCount; }
    virtual bool getReverseMove() const { return _reverseMove; }
    virtual bool getConnectEndStart() const { return _connectEndStart; }

protected:
    OthersCourse() = default;
    CoursePoint* pointAt(ssize_t i) const;
    // The point t of the way from a to b; per axis the later coordinate when both are equal, so a straight
    // stretch stays exactly straight.
    static cocos2d::Vec2 blend(const cocos2d::Vec2& a, const cocos2d::Vec2& b, float t);
    // The first sample whose stretch to the next holds the distance d along the course, or -1; position is
    // the point at d and direction the stretch's.
    ssize_t sampleAhead(float d, cocos2d::Vec2& position, cocos2d::Vec2& direction) const;
    // Searching back from the end: the sample that starts the stretch holding d (0 at the distance 0), or -1.
    ssize_t sampleBehind(float d, cocos2d::Vec2& position, cocos2d::Vec2& direction) const;
    // Appends a sample at a scene position.
    void addSample(const cocos2d::Vec2& scenePosition, int id, int nextId, const data::SceneData* sceneData);
    // Speed and assignments of the course points (the definition's point list).
    static float pointMoveSpeed(cocos2d::__Array* points, int pointId);
    static void runPointAssignments(cocos2d::__Array* points, int pointId);

    int _id = 0;
    float _length = 0.0f;
    bool _loopUnlimited = false;
    int _loopCount = 0;
    bool _reverseMove = false;
    bool _connectEndStart = false;
};

class OthersLineCourse : public OthersCourse {
public:
    static OthersLineCourse* create(int id, data::OthersLineCourseData* data, data::SceneData* sceneData);
    virtual bool init(int id, data::OthersLineCourseData* data, data::SceneData* sceneData);

    void changeSwitchVariable(int pointId) override;
    float getMoveSpeed(int pointId) override;
    EnumCourseType getCourseType() const override { return EnumCourseType::Line; }
    RIMO_PROPERTY(data::OthersLineCourseData*, courseData, CourseData)
};

class OthersCurveCourse : public OthersCourse {
public:
    static OthersCurveCourse* create(int id, data::OthersCurveCourseData* data, data::SceneData* sceneData);
    virtual bool init(int id, data::OthersCurveCourseData* data, data::SceneData* sceneData);

    void changeSwitchVariable(int pointId) override;
    float getMoveSpeed(int pointId) override;
    EnumCourseType getCourseType() const override { return EnumCourseType::Curve; }
    RIMO_PROPERTY(data::OthersCurveCourseData*, courseData, CourseData)
};

class OthersCircleCourse : public OthersCourse {
public:
    static OthersCircleCourse* create(int id, data::OthersCircleCourseData* data, data::SceneData* sceneData);
    virtual bool init(int id, data::OthersCircleCourseData* data, data::SceneData* sceneData);

    void changeSwitchVariable(int pointId) override;
    float getMoveSpeed(int pointId) override;
    EnumCourseType getCourseType() const override { return EnumCourseType::Circle; }
    RIMO_PROPERTY(data::OthersCircleCourseData*, courseData, CourseData)
};

} // namespace rimo
