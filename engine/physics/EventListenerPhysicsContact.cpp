#include "physics/EventListenerPhysicsContact.h"

NS_CC_BEGIN

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    listener->autorelease();
    return listener;
}

bool EventListenerPhysicsContact::hitTest(PhysicsShape*, PhysicsShape*) {
    return true;
}

void EventListenerPhysicsContact::handleContact(PhysicsContact& contact, PhysicsContactPreSolve* preSolve,
                                                const PhysicsContactPostSolve* postSolve) {
    if (!hitTest(contact.getShapeA(), contact.getShapeB())) return;
    switch (contact.getEventCode()) {
    case PhysicsContact::EventCode::BEGIN:
        if (onContactBegin && !onContactBegin(contact)) contact.setResult(false);
        break;
    case PhysicsContact::EventCode::PRESOLVE:
        if (onContactPreSolve && preSolve && !onContactPreSolve(contact, *preSolve)) contact.setResult(false);
        break;
    case PhysicsContact::EventCode::POSTSOLVE:
        if (onContactPostSolve && postSolve) onContactPostSolve(contact, *postSolve);
        break;
    case PhysicsContact::EventCode::SEPARATE:
        if (onContactSeparate) onContactSeparate(contact);
        break;
    default:
        break;
    }
}

NS_CC_END
