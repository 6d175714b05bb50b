/*
 * Turns the physics world's contact events into calls to up to four callbacks. init subscribes to
 * PhysicsContact::EVENT_NAME with a lambda that passes the contact to handleContact, which asks
 * hitTest about the pair and then picks the callback by event code.
 */
#include "physics/EventListenerPhysicsContact.h"

NS_CC_BEGIN

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    auto* listener = new EventListenerPhysicsContact();
    if (listener->init()) {
        listener->autorelease();
        return listener;
    }
    delete listener;
    return nullptr;
}

bool EventListenerPhysicsContact::init() {
    return EventListenerCustom::init(PhysicsContact::EVENT_NAME, [this](EventCustom* event) {
        handleContact(*static_cast<PhysicsContact*>(event));
    });
}

bool EventListenerPhysicsContact::checkAvailable() {
    // One callback of the four is enough.
    return onContactBegin || onContactPreSolve || onContactPostSolve || onContactSeparate;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::clone() {
    // create runs init again, so the copy's event lambda captures the copy and not this listener.
    EventListenerPhysicsContact* copy = create();
    if (copy) {
        copy->onContactBegin = onContactBegin;
        copy->onContactPreSolve = onContactPreSolve;
        copy->onContactPostSolve = onContactPostSolve;
        copy->onContactSeparate = onContactSeparate;
    }
    return copy;
}

bool EventListenerPhysicsContact::hitTest(PhysicsShape*, PhysicsShape*) {
    return true;
}

void EventListenerPhysicsContact::handleContact(PhysicsContact& contact) {
    if (!hitTest(contact.getShapeA(), contact.getShapeB())) return;
    switch (contact.getEventCode()) {
    case PhysicsContact::EventCode::BEGIN:
        // Only a refusal is written: returning true leaves the result alone, so it cannot undo
        // another listener's false.
        if (onContactBegin && !onContactBegin(contact)) contact.setResult(false);
        break;
    case PhysicsContact::EventCode::PRESOLVE:
        if (onContactPreSolve && contact.getPreSolve() && !onContactPreSolve(contact, *contact.getPreSolve()))
            contact.setResult(false);
        break;
    case PhysicsContact::EventCode::POSTSOLVE:
        if (onContactPostSolve && contact.getPostSolve())
            onContactPostSolve(contact, *contact.getPostSolve());
        break;
    case PhysicsContact::EventCode::SEPARATE:
        if (onContactSeparate) onContactSeparate(contact);
        break;
    default:
        break;
    }
}

NS_CC_END
