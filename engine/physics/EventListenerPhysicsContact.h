// Receives the contact events of the physics world: begin, pre-solve, post-solve and separate.
#pragma once

#include <functional>

#include "base/EventListenerCustom.h"
#include "physics/PhysicsContact.h"

NS_CC_BEGIN

class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static EventListenerPhysicsContact* create();

    // Which pairs this listener hears about; all of them unless a subclass narrows it.
    virtual bool hitTest(PhysicsShape* shapeA, PhysicsShape* shapeB);

    bool checkAvailable() override;
    EventListenerPhysicsContact* clone() override;

    std::function<bool(PhysicsContact& contact)> onContactBegin;
    std::function<bool(PhysicsContact& contact, PhysicsContactPreSolve& solve)> onContactPreSolve;
    std::function<void(PhysicsContact& contact, const PhysicsContactPostSolve& solve)> onContactPostSolve;
    std::function<void(PhysicsContact& contact)> onContactSeparate;

protected:
    EventListenerPhysicsContact() = default;
    bool init();
    // Runs the callback of the contact's current event; a begin or pre-solve callback returning false
    // makes the contact's result false whatever the other listeners say.
    void handleContact(PhysicsContact& contact);
};

NS_CC_END
