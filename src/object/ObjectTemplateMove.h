// A ready-made movement pattern of an object (back and forth, bouncing, wandering, towards or away from the
// nearest player object, stop). It never moves the object itself: it sets the movement's forced direction
// and replays the current action when the direction id changes.
#pragma once

#include "base/Ref.h"
#include "data/Record.h"
#include "data/object/ObjectCommandData.h"
#include "math/Vec2.h"
#include "timing/EventTimer.h"

namespace rimo {

class Object;
class SceneLayer;

class ObjectTemplateMove : public cocos2d::Ref {
public:
    enum EnumState : int { kStateNone = 0, kStateStart = 1, kStateMove = 2, kStateEnd = 3 };

    static ObjectTemplateMove* create(Object* object);
    ~ObjectTemplateMove() override;

    virtual void update(float dt);
    virtual bool init(Object* object);

    RIMO_PROPERTY(data::ObjectCommandTemplateMoveData*, objCommand, ObjCommand)
    RIMO_PROPERTY(EnumState, state, State)
    RIMO_PROPERTY(EventTimer*, moveTimer, MoveTimer)
    RIMO_PROPERTY(bool, boundColliedWall, BoundColliedWall)
    RIMO_PROPERTY(bool, fallFromStepFlag, FallFromStepFlag)

public:
    void start(data::ObjectCommandTemplateMoveData* command);
    void end() { setState(kStateEnd); }
    bool isIgnoredObjectWall() const;
    bool isIgnoredTileWall() const;
    bool isBoundMove() const;
    // The command's move type; 7 without a command.
    int getMoveType() const;
    SceneLayer* getSceneLayer() const;

    float getDegree() const { return _degree; }
    cocos2d::Vec2 getDirection() const { return _direction; }
    int getFrameCount() const { return _frameCount; }
    bool getSideFlag() const { return _sideFlag; }

    // The nearest player object of the mover's kind of layer; locked-on ones first when prior is set.
    Object* getNearPlayer(bool prior) const;

private:
    void updateHorizontal(float dt);
    void updateVertical(float dt);
    void updateBound();
    void updateRandom(float dt);
    void updateNearPlayer(bool apart);
    void updateStop(float dt);

    void restartLeg(float seconds, float dt);
    bool isLegOver() const;
    void finish(bool endTimer);
    float calcBoundStartAngle() const;
    void playDirectionMove(double degree);
    float setDegree(float degree);
    cocos2d::Vec2 setDirection(const cocos2d::Vec2& direction);

    Object* _object = nullptr;
    bool _sideFlag = false;
    float _degree = 0.0f;
    float _degreeOld = 0.0f;
    cocos2d::Vec2 _direction;
    cocos2d::Vec2 _directionOld;
    int _frameCount = 0;
};

} // namespace rimo
