// The object's contact records: the attack contacts of the layer's attack pass and the candidate lists of
// its two collision components. Contact records and candidate lists retain the other object, so an object
// that leaves the scene must be taken out of every list that names it, or two objects that touched would
// keep each other alive.
#include "object/Object.h"

USING_NS_CC;

namespace rimo {

namespace {

// Removes every contact record of the list that names other.
void removeContactsOf(__Array* list, Object* other) {
    if (!list || !other) return;
    for (ssize_t i = static_cast<ssize_t>(list->count()) - 1; i >= 0; --i) {
        auto* record = dynamic_cast<ObjectCollision::ObjectWallIntersectTemp*>(list->getObjectAtIndex(i));
        if (record && record->getObject() == other) list->removeObjectAtIndex(i);
    }
}

void emptyList(__Array* list) {
    if (list) list->removeAllObjects();
}

} // namespace

bool Object::isCollision() const {
    for (__Array* list : {getCollisionAttackHitList(), getCollisionHitAttackList(), getCollisionWallWallList(),
                          getCollisionPortalHitList()})
        if (list && list->count() > 0) return true;
    return getCollisionWallWallChecked();
}

void Object::removeCollisionAttackHit(Object* other) { removeContactsOf(getCollisionAttackHitList(), other); }

void Object::removeCollisionHitAttack(Object* other) { removeContactsOf(getCollisionHitAttackList(), other); }

void Object::clearCollisionComponents() {
    if (ObjectCollision* hits = getObjectCollision()) {
        for (__Array* list : {hits->getObjectList(), hits->getHitObjectList(), hits->getWallObjectList(),
                              hits->getPortalList()})
            emptyList(list);
    }
    if (ObjectCollision* walls = getObjectWallCollision()) {
        for (__Array* list : {walls->getObjectList(), walls->getLeftWallObjectList(), walls->getRightWallObjectList(),
                              walls->getUpWallObjectList(), walls->getDownWallObjectList()})
            emptyList(list);
    }
    for (__Array* list : {getLeftWallObjectList(), getRightWallObjectList(), getUpWallObjectList(),
                          getDownWallObjectList(), getPassableSlopeTouchedList(), getSlopeTouchedList()})
        emptyList(list);
}

void Object::forgetCollisionObject(Object* other) {
    removeCollisionAttackHit(other);
    removeCollisionHitAttack(other);
    if (getCollisionWallWallList()) getCollisionWallWallList()->removeObject(other);
    if (getAttackObjectList()) {
        // The attack list names an object once per touching pair of quads.
        while (getAttackObjectList()->containsObject(other)) getAttackObjectList()->removeObject(other);
    }
    if (ObjectCollision* hits = getObjectCollision()) {
        hits->removeObject(other);
        hits->removeHitObject(other);
        hits->removeWallObject(other);
    }
    for (__Array* list : {getLeftWallObjectList(), getRightWallObjectList(), getUpWallObjectList(),
                          getDownWallObjectList()})
        if (list) list->removeObject(other);
    if (ObjectCollision* walls = getObjectWallCollision()) {
        walls->removeObject(other);
        for (__Array* list : {walls->getLeftWallObjectList(), walls->getRightWallObjectList(),
                              walls->getUpWallObjectList(), walls->getDownWallObjectList()})
            // A side names an object once per wall of it that was met.
            while (list && list->containsObject(other)) list->removeObject(other);
    }
}

} // namespace rimo
