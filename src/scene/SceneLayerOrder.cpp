// The order in which a layer's objects update (type priority, higher first, equal priorities in creation
// order) and are drawn (display priority, with connected objects next to their parent).
#include <algorithm>
#include <vector>

#include "app/GameManager.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// The display priority key: the part's priority for a placed object (not a start point), else the type's;
// object variable 34 overrides both once it differs from the type's priority.
int getObjectDispPriorityKey(Object* object) {
    const int base = object->getObjectData()->getDispPriority();
    int key = base;
    data::ScenePartObjectData* part = object->getScenePartObjectData();
    if (part && part->getObjectId() != SceneLayer::START_POINT_OBJECT_ID) key = part->getDispPriority();
    data::PlayVariableData* variable = object->getPlayObjectData()->getVariableData(data::DispPriorityId);
    if (variable && static_cast<int>(variable->getValue()) != base) key = static_cast<int>(variable->getValue());
    return key;
}

// A connected object is drawn behind its base when its record says so, or when the area it hangs from lies
// on the back side: its parent's area when it follows a parent, else, for a connected object, the base's.
bool isDrawnBehind(Object* base, Object::ConnectObjectDispPriority* record) {
    if (record->getBehind()) return true;
    Object* connected = record->getObject();
    if (!connected) return false;
    if (Object* parent = connected->getOwnParentObject()) {
        return parent->getPlayer() && parent->getPlayer()->getTimelineBackside(connected->getParentFollowConnectId());
    }
    auto* own = dynamic_cast<ConnectObject*>(connected);
    return own && base->getPlayer() && base->getPlayer()->getTimelineBackside(own->getConnectionId());
}

} // namespace

void SceneLayer::updateObjectPriority() {
    __Array* created = getCreateObjectList();
    if (!created) return;
    std::vector<Object*> sorted;
    sorted.reserve(static_cast<size_t>(created->count()));
    Ref* item = nullptr;
    CCARRAY_FOREACH(created, item) {
        sorted.push_back(static_cast<Object*>(item));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](Object* a, Object* b) {
        return a->getObjectData()->getPriority() > b->getObjectData()->getPriority();
    });
    auto* list = __Array::createWithCapacity(static_cast<ssize_t>(sorted.size()));
    for (Object* object : sorted) list->addObject(object);
    setObjectList(list);
}

void SceneLayer::updateObjectDispPriority() {
    __Array* objects = getObjectList();
    data::ProjectData* project = data::ProjectData::getCurrent();
    if (!objects || !project) return;
    // Connected objects are placed with their parent, not on their own.
    std::vector<Object*> connected;
    Ref* item = nullptr;
    CCARRAY_FOREACH(objects, item) {
        Ref* entry = nullptr;
        CCARRAY_FOREACH(static_cast<Object*>(item)->getConnectObjectDispPriorityList(), entry) {
            connected.push_back(static_cast<Object::ConnectObjectDispPriority*>(entry)->getObject());
        }
    }
    struct Candidate {
        Object* object;
        int key;
        float tie;
    };
    std::vector<Candidate> candidates;
    const int gameType = static_cast<int>(project->getGameType());
    if (gameType != 0 && gameType != 1) return;
    CCARRAY_FOREACH(objects, item) {
        auto* object = static_cast<Object*>(item);
        if (std::find(connected.begin(), connected.end(), object) != connected.end()) continue;
        const float tie = gameType == 0 ? static_cast<float>(object->getInstanceId()) : object->getPosition().y;
        candidates.push_back({object, getObjectDispPriorityKey(object), tie});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.key != b.key ? a.key < b.key : a.tie < b.tie;
    });
    int z = 1;
    for (const Candidate& candidate : candidates) {
        // The connected objects drawn behind the candidate come first, the others after it.
        __Array* list = candidate.object->getConnectObjectDispPriorityList();
        Ref* entry = nullptr;
        CCARRAY_FOREACH(list, entry) {
            auto* record = static_cast<Object::ConnectObjectDispPriority*>(entry);
            if (isDrawnBehind(candidate.object, record) && record->getObject()->getParent() == this)
                reorderChild(record->getObject(), z++);
        }
        reorderChild(candidate.object, z++);
        CCARRAY_FOREACH(list, entry) {
            auto* record = static_cast<Object::ConnectObjectDispPriority*>(entry);
            if (!isDrawnBehind(candidate.object, record) && record->getObject()->getParent() == this)
                reorderChild(record->getObject(), z++);
        }
    }
}

} // namespace rimo
