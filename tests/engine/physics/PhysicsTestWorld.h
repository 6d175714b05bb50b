// A world with a recorded contact listener, and small body makers, for the physics tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "physics/EventListenerPhysicsContact.h"
#include "physics/PhysicsWorld.h"

namespace rimo_test {

// Runs a physics world without a scene and counts what its contact listener hears. The constructor
// joins the two and turns automatic stepping off, the body makers put shapes into the world, and
// steps() moves time on. During a step the listener's callbacks write to the ContactLog, and
// beginResult decides whether a new contact may collide. A test may replace a callback, but must
// then do the counting itself.
struct ContactLog {
    int begin = 0;
    int preSolve = 0;
    int separate = 0;
    cocos2d::Vec2 firstNormal;
};

class PhysicsTestWorld {
public:
    explicit PhysicsTestWorld(const cocos2d::Vec2& gravity = cocos2d::Vec2(0.0f, -100.0f))
        : world(cocos2d::PhysicsWorld::construct(nullptr)),
          listener(cocos2d::EventListenerPhysicsContact::create()) {
        world->setGravity(gravity);
        // More solver iterations let resting bodies settle more exactly, at the price of slower
        // steps.
        world->setIterations(30);
        world->setAutoStep(false);
        listener->retain();
        // The callbacks capture this object, so the destructor has to unregister the listener
        // before the log goes away.
        listener->onContactBegin = [this](cocos2d::PhysicsContact& c) {
            if (log.begin++ == 0) log.firstNormal = c.getContactData()->normal;
            return beginResult;
        };
        listener->onContactPreSolve = [this](cocos2d::PhysicsContact&, cocos2d::PhysicsContactPreSolve&) {
            ++log.preSolve;
            return true;
        };
        listener->onContactSeparate = [this](cocos2d::PhysicsContact&) { ++log.separate; };
        // A fixed-priority listener hears every contact, with no scene needed.
        cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                                  1);
    }
    ~PhysicsTestWorld() {
        // The world goes first, while the listener and the log it writes to still exist.
        world.reset();
        cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->release();
    }

    // With the default dt, 60 steps are one second.
    void steps(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            world->step(dt);
    }

    // A body of the given shape at a position, already in the world.
    cocos2d::PhysicsBody* add(cocos2d::PhysicsBody* body, const cocos2d::Vec2& position) {
        body->setPosition(position);
        world->addBody(body);
        return body;
    }
    cocos2d::PhysicsBody* staticEdge(const cocos2d::Vec2& a, const cocos2d::Vec2& b) {
        // The body stands at the origin, so a and b are world coordinates.
        return add(cocos2d::PhysicsBody::createEdgeSegment(a, b), cocos2d::Vec2::ZERO);
    }
    cocos2d::PhysicsBody* ball(const cocos2d::Vec2& position, float radius = 5.0f) {
        // Density 1, no bounce and friction 0.5, so that dropped bodies come to rest.
        return add(cocos2d::PhysicsBody::createCircle(radius, cocos2d::PhysicsMaterial(1.0f, 0.0f, 0.5f)),
                   position);
    }
    cocos2d::PhysicsBody* box(const cocos2d::Vec2& position, const cocos2d::Size& size) {
        return add(cocos2d::PhysicsBody::createBox(size, cocos2d::PhysicsMaterial(1.0f, 0.0f, 0.5f)),
                   position);
    }

    // A ball of radius 5 that will fall onto a static ground edge; both report their contacts.
    struct Drop {
        cocos2d::PhysicsBody* ground;
        cocos2d::PhysicsBody* ball;
    };
    Drop reportingDrop() {
        // The ball's lower side is at 5 and the edge's border reaches 1: a fall of 4 units, so at
        // gravity 100 they touch after about 0.28 s, or 17 steps.
        Drop d{staticEdge(cocos2d::Vec2(-100, 0), cocos2d::Vec2(100, 0)), ball(cocos2d::Vec2(0, 10))};
        d.ground->setContactTestBitmask(~0);
        d.ball->setContactTestBitmask(~0);
        return d;
    }

    std::unique_ptr<cocos2d::PhysicsWorld> world;
    cocos2d::EventListenerPhysicsContact* listener;
    ContactLog log;
    // Read at each new contact, so a test can change it between steps; false lets the pair pass
    // through each other.
    bool beginResult = true;
};

} // namespace rimo_test
