// What every animation player offers its owner, whatever made the animation: the motions and the current
// one, and the layout values the motions produce (offset, centre, inner scale and rotation) combined with
// the values the owner asks for (position, scale, rotation). The concrete players are sprites that never
// move their own node: they hand the combined ("real") values to the owner through three callbacks, and
// the owner places the node that is really drawn.
//
// real position = (position.x + origin.x + offset.x + center.x, position.y + origin.y - offset.y - center.y)
// real scale    = inner scale x scale, per axis
// real rotation = rotation + inner rotation (degrees)
#pragma once

#include <functional>

#include "animation/AnimationMotion.h"
#include "data/project/AnimationData.h"

namespace cocos2d {
class Node;
}

namespace rimo {

class BasePlayer {
public:
    enum class Type : int { None = 0, Image = 1, SpriteStudio = 2, Gif = 3 };

    // The name of the optional child that frames the player for debugging.
    static constexpr const char* DebugDisplayName = "DebugDisplay";

    virtual ~BasePlayer();

    // Makes motionId current and starts its direction directionId, skipping seekSeconds ahead; frames
    // play no sound while ignoreSound is set. A motion id the player doesn't have keeps the current one.
    virtual void play(int motionId, int directionId, float seekSeconds, bool ignoreSound) = 0;

    virtual void setOffset(float x, float y);
    virtual void setOffset(const cocos2d::Vec2& offset) { setOffset(offset.x, offset.y); }
    virtual cocos2d::Vec2 getOffset() const { return _offset; }
    virtual void setOrigin(float x, float y);
    virtual void setOrigin(const cocos2d::Vec2& origin) { setOrigin(origin.x, origin.y); }
    virtual cocos2d::Vec2 getOrigin() const { return _origin; }
    virtual void setCenter(float x, float y);
    virtual void setCenter(const cocos2d::Vec2& center) { setCenter(center.x, center.y); }
    virtual cocos2d::Vec2 getCenter() const { return _center; }
    virtual void setOriginOffset(cocos2d::Vec2 offset) { _originOffset = offset; }
    virtual void setInnerScale(float x, float y);
    virtual void setInnerScale(const cocos2d::Vec2& scale) { setInnerScale(scale.x, scale.y); }
    virtual cocos2d::Vec2 getInnerScale() const { return _innerScale; }
    virtual void setInnerRotation(float rotation);
    virtual float getInnerRotation() const { return _innerRotation; }
    virtual int getFrameNo() const { return _frameNo; }
    virtual void setFrameNo(int frameNo) { _frameNo = frameNo; }
    virtual Type getType() const { return _type; }
    virtual void setType(Type type) { _type = type; }

    RIMO_PROPERTY(data::AnimationData*, animationData, AnimationData)
    // Null before the first play.
    RIMO_PROPERTY(AnimationMotion*, currentAnimationMotion, CurrentAnimationMotion)
    // AnimationMotion by motion id.
    RIMO_PROPERTY(cocos2d::__Dictionary*, animationMotionList, AnimationMotionList)

public:
    virtual cocos2d::Vec2 getOriginOffset() const { return _originOffset; }
    void setOriginOffset(float x, float y) { setOriginOffset(cocos2d::Vec2(x, y)); }

    // Freezing the current motion; a negative argument releases the freeze and resumes at the end of the
    // frame that was frozen. Nothing without a current motion.
    void setFixedFrameNo(int index);
    // The frozen frame index plus 1; -1 without a current motion.
    int getFixedFrameNo() const;
    void setFixedFrame(int frame);
    int getFixedFrame() const;
    bool isNowPlaying(int motionId, int directionId) const;

    // The owner's side: where the real values go, and the node whose anchor point follows the motion's
    // centre (not retained).
    void setPositionFunc(const std::function<void(float, float)>& func) { _positionFunc = func; }
    void setScaleFunc(const std::function<void(float, float)>& func) { _scaleFunc = func; }
    void setRotationFunc(const std::function<void(float)>& func) { _rotationFunc = func; }
    void setAnchorNode(cocos2d::Node* node) { _anchorNode = node; }
    cocos2d::Node* getAnchorNode() const { return _anchorNode; }
    // The anchor point the player gives its node at play: (0, 1), the top-left corner.
    const cocos2d::Vec2& getPlayerAnchorPoint() const { return _playerAnchorPoint; }

    cocos2d::Vec2 getRealPosition() const;
    cocos2d::Vec2 getRealScale() const;
    float getRealRotation() const;

protected:
    BasePlayer() = default;

    void updateRealPosition();
    void updateRealScale();
    void updateRealRotation();
    // Builds one motion per motion of animation, all cut from resourceInfo's image.
    static cocos2d::__Dictionary* createMotionList(data::AnimationData* animation,
                                                   data::ResourceInfoData* resourceInfo);
    // Steps 1 and 4-5 of every play: the pause passes from the old current motion to motion, which takes
    // ignoreSound and becomes current.
    void makeCurrent(AnimationMotion* motion, bool ignoreSound);
    // The layout callbacks 5 to 8 of motion bound to this player; the centre moves the anchor node's anchor
    // point by a frame of frameSize.
    void installLayoutCallbacks(AnimationMotion* motion, const std::function<cocos2d::Size()>& frameSize);

    // What the owner asked for through the node's setPosition, setScale and setRotation.
    cocos2d::Vec2 _requestedPosition;
    cocos2d::Vec2 _requestedScale = cocos2d::Vec2(1.0f, 1.0f);
    float _requestedRotation = 0.0f;
    cocos2d::Vec2 _playerAnchorPoint = cocos2d::Vec2(0.0f, 1.0f);

private:
    std::function<void(float, float)> _positionFunc;
    std::function<void(float, float)> _scaleFunc;
    std::function<void(float)> _rotationFunc;
    int _frameNo = 0;
    cocos2d::Vec2 _offset;
    cocos2d::Vec2 _origin;
    cocos2d::Vec2 _center;
    cocos2d::Vec2 _innerScale = cocos2d::Vec2(1.0f, 1.0f);
    float _innerRotation = 0.0f;
    Type _type = Type::None;
    cocos2d::Vec2 _originOffset;
    cocos2d::Node* _anchorNode = nullptr;
};

} // namespace rimo
