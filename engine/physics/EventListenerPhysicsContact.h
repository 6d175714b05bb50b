// Receives the contact events of the physics world: begin, pre-solve, post-solve and separate.
#pragma once

#include <functional>

#include "base/Ref.h"
#include "physics/PhysicsContact.h"

NS_CC_BEGIN

class EventListenerPhysicsContact : public Ref {
public:
    static EventListenerPhysicsContact* create();

    // Which pairs this listener hears about; all of them unless a subclass narrows it.
    virtual bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB);

    std::function<bool(PhysicsContact& contact)> onContactBegin;
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> onContactPostSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

    // Runs the callback of the contact's current event; begin and pre-solve results are combined
    // into the contact's result (any false wins).
    void handleContact(PhysicsContact& contact, PhysicsContactPreSolve* preSolve,
                       const PhysicsContactPostSolve* postSolve);

protected:
    EventListenerPhysicsContact() = default;
};

NS_CC_END
