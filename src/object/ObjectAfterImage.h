// The trail of after-images an object leaves while its "Display Afterimage" switch (11) is on.
//
// A fixed pool of snapshots, oldest first, is made with the object. Every interval the first idle snapshot
// (or the oldest when all are on screen) is restarted and moved to the end of the pool; each stays for the
// type's duration, may be tinted with the fill colour and may fade out from the fade start to its end.
// A snapshot of the object's own animation is a frozen copy of the object's pose; one of a separate motion
// animation plays on. Times whose names end in 300 are in 1/300 s as ints; dt is in seconds.
#pragma once

#include <memory>

#include "base/Array.h"
#include "base/Ref.h"
#include "base/RefPtr.h"
#include "data/Record.h"
#include "math/Mat4.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
class Renderer;
}  // namespace cocos2d

namespace rimo {

namespace data {
class AnimationData;
class ObjectData;
}  // namespace data

class Object;
class ParticleGroup;
class Player;

// What the after-images need of their object.
class AfterImageHost {
public:
    virtual ~AfterImageHost() = default;
    virtual data::ObjectData* getAfterImageObjectData() const = 0;
    virtual data::AnimationData* getAfterImageAnimation(int animationId) const = 0;
    // Switch 11 of the object.
    virtual bool isAfterImageSwitchOn() const = 0;
    // The object's own animation node; null without one.
    virtual Player* getAfterImageSourcePlayer() const = 0;
    // The node the copies hang from (the object).
    virtual cocos2d::Node* getAfterImageParent() const = 0;
    // The motion of the current action and its animation direction; -1 when unknown.
    virtual int getAfterImageMotionId() const = 0;
    virtual int getAfterImageDirectionId() const = 0;
    // Where particle snapshots start: the object's scene of first creation, its layer id (below 0: none)
    // and its scene position.
    virtual int getAfterImageSceneId() const { return 0; }
    virtual int getAfterImageLayerId() const { return -1; }
    virtual cocos2d::Vec2 getAfterImageScenePosition() const { return cocos2d::Vec2::ZERO; }
};

// Plays motion in direction on copy and, when both have a concrete player, gives the copy's current motion
// the frame source's current motion shows, with the time already spent in it. Shared by the after-images,
// the silhouette and the scene-loop copy, none of which advances its animation by itself.
void playObjectFrame(Player* copy, Player* source, int motionId, int directionId, bool ignoreSound);

class ObjectAfterImage : public cocos2d::Ref {
public:
    class AfterImage : public cocos2d::Ref {
    public:
        static AfterImage* create(AfterImageHost* host);
        ~AfterImage() override = default;
        virtual bool init(AfterImageHost* host);
        virtual bool getActive() const { return _active; }
        virtual void setActive(bool active) { _active = active; }

        void start();
        void update(float dt);
        void reset();
        void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform);

        Player* getCopy() const { return _copy; }
        int getRemaining300() const { return _remaining300; }
        // The last alpha of the fade, 1 before the fade starts.
        float getAlpha() const { return _alpha; }
        bool isCopyShown() const { return _copyShown; }
        ParticleGroup* getParticles() const { return _particles.get(); }

    private:
        // A particle snapshot: the animation's group at the object, with the after-image program.
        void startParticles(data::ObjectData* type);

        AfterImageHost* _host = nullptr;
        // Owned by the node tree (a hidden child of the object).
        Player* _copy = nullptr;
        int _motionId = -1;
        int _directionId = -1;
        int _remaining300 = 0;
        float _alpha = 1.0f;
        bool _copyShown = false;
        bool _effectKind = false;
        bool _particleKind = false;
        // The group of the current particle snapshot, held so that its address can't pass to a later group
        // while the manager is asked whether it still runs.
        cocos2d::RefPtr<ParticleGroup> _particles;
        bool _active = false;
    };

    // The host stays owned by the component.
    static ObjectAfterImage* create(Object* object);
    static ObjectAfterImage* create(std::unique_ptr<AfterImageHost> host);
    ~ObjectAfterImage() override;
    virtual bool init(std::unique_ptr<AfterImageHost> host);

    void update(float dt);
    void stop();
    void drawAfterimage(cocos2d::Renderer* renderer, cocos2d::Mat4& transform);
    int getCountdown300() const { return _countdown300; }

    // AfterImage entries, oldest first.
    RIMO_PROPERTY(cocos2d::__Array*, afterImageList, AfterImageList)

private:
    std::unique_ptr<AfterImageHost> _host;
    int _countdown300 = 0;
};

}  // namespace rimo
