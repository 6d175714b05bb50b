// The physics world of a scene: bodies, joints, gravity, stepping, contact events and ray casts.
#pragma once

#include <functional>
#include <vector>

#include "base/Vector.h"
#include "math/Vec2.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsContact.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"

struct cpSpace;
struct cpArbiter;

NS_CC_BEGIN

class EventListenerPhysicsContact;
class Scene;
class PhysicsWorld;

struct PhysicsRayCastInfo {
    PhysicsShape* shape = nullptr;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    Vec2 normal;
    float fraction = 0.0f; // of the way from start to end
    void* data = nullptr;
};

// Return false to stop the ray.
using PhysicsRayCastCallbackFunc =
    std::function<bool(PhysicsWorld& world, const PhysicsRayCastInfo& info, void* data)>;

class PhysicsWorld {
public:
    static constexpr int DEFAULT_ITERATIONS = 10;

    // A world for the scene (which may be null for a world of its own); the caller owns it.
    static PhysicsWorld* construct(Scene* scene);
    ~PhysicsWorld();

    Scene* getScene() const { return _scene; }

    // Bodies join at once, except during a step, when they join right after it.
    void addBody(PhysicsBody* body);
    // Leaving also destroys the body's joints. During a step the body leaves right after it.
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }

    // The world owns the joint from here; it is built at the next step.
    void addJoint(PhysicsJoint* joint);
    // destroy marks the joint destroyed; otherwise it may be added again (retain it first). Either way
    // the world lets go of it when the frame ends.
    void removeJoint(PhysicsJoint* joint, bool destroy = true);
    void removeAllJoints(bool destroy = true);
    const std::vector<PhysicsJoint*>& getAllJoints() const { return _joints; }

    // Every shape on the segment, nearest first, until the callback returns false.
    void rayCast(const PhysicsRayCastCallbackFunc& func, const Vec2& start, const Vec2& end, void* data);
    // Shapes containing the point.
    Vector<PhysicsShape*> getShapes(const Vec2& point) const;

    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const { return _gravity; }
    void setSpeed(float speed) { _speed = speed >= 0.0f ? speed : 0.0f; }
    float getSpeed() const { return _speed; }
    void setIterations(int iterations);
    int getIterations() const { return _iterations; }

    // With auto-step off the owner calls step itself.
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }
    // Moved nodes move their bodies, the world advances by delta seconds, then dynamic bodies move their
    // nodes and all forces are cleared. A delta below FLT_EPSILON simulates nothing.
    void step(float delta);
    // The scene's per-frame call: steps only with auto-step on.
    void update(float delta);

    // True while the native step runs (inside contact callbacks).
    bool isLocked() const;

    // The pair rule used for every new contact: whether the shapes collide (before callbacks) and
    // whether callbacks are wanted at all.
    static bool shapesCollide(const PhysicsShape* a, const PhysicsShape* b);
    static bool shapesNotify(const PhysicsShape* a, const PhysicsShape* b);

    // Engine internals used by bodies and joints.
    void addShapeToSpace(PhysicsShape* shape);
    void removeShapeFromSpace(PhysicsShape* shape);
    void refreshJoint(PhysicsJoint* joint);
    // Puts the body's native body and shapes into the space or takes them out, by its enabled flag.
    void updateBodyEnabled(PhysicsBody* body);
    // Puts the body's node where the body is, and the body where its node is.
    void moveNodeToBody(PhysicsBody* body);
    void moveBodyToNode(PhysicsBody* body);
    // Runs now, or right after the step when the world is locked.
    void runUnlocked(std::function<void()> task);
    cpSpace* getCPSpace() const { return _cpSpace; }

    bool collisionBegin(cpArbiter* arbiter);
    bool collisionPreSolve(cpArbiter* arbiter);
    void collisionPostSolve(cpArbiter* arbiter);
    void collisionSeparate(cpArbiter* arbiter);

private:
    // Whether a listener hears the event that a contact listener handles when the test passes; any other
    // listener of the contact event's name hears every event.
    bool isContactEventHeard(bool (*handles)(const EventListenerPhysicsContact*)) const;
    PhysicsWorld();
    bool init(Scene* scene);
    void doAddBody(PhysicsBody* body);
    void doRemoveBody(PhysicsBody* body);
    void destroyJoint(PhysicsJoint* joint, bool destroy);
    void buildPendingJoints();
    void runDeferred();
    void syncBodiesFromNodes();
    void syncNodesFromBodies();
    void dispatchContact(PhysicsContact& contact, PhysicsContactPreSolve* preSolve,
                         const PhysicsContactPostSolve* postSolve);

    cpSpace* _cpSpace = nullptr;
    Scene* _scene = nullptr;
    Vector<PhysicsBody*> _bodies;
    std::vector<PhysicsJoint*> _joints;        // retained
    std::vector<std::function<void()>> _deferred;
    Vec2 _gravity{0.0f, -98.0f};
    float _speed = 1.0f;
    int _iterations = DEFAULT_ITERATIONS;
    bool _autoStep = true;
    // Whether anyone listens to pre-solve and post-solve events, found at the start of each step: the
    // native calls of the step that nobody hears are not delivered.
    bool _preSolveHeard = true;
    bool _postSolveHeard = true;
    // A body left the world, or a shape its body, during the step: their remaining contacts are ignored.
    bool _leftDuringStep = false;
    bool _locked = false;
    bool _destroying = false;
    bool _draining = false;
};

NS_CC_END
