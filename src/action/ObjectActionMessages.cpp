// Show Text (26) and Show Scrolling Text (27): the windows join the GUI manager's list, one at the acting
// object, or with position type 1 one at each object it has locked (in scene order).
#include "action/ObjectAction.h"
#include "object/Object.h"
#include "scene/TextWindows.h"

namespace rimo {

namespace {

// Position type 1: at each locked object.
constexpr int kAtLockedObjects = 1;

template <typename Add>
void addWindows(const ObjectAction& action, Object* acting, int positionType, Add add) {
    if (positionType != kAtLockedObjects) {
        add(acting, nullptr);
        return;
    }
    cocos2d::Ref* item = nullptr;
    CCARRAY_FOREACH(action.getMediaBaseObjects(kAtLockedObjects), item) {
        add(acting, static_cast<Object*>(item));
    }
}

} // namespace

void ObjectAction::execActionMessageShow(data::ObjectCommandMessageShowData* command) {
    if (!command || !_object) return;
    addWindows(*this, _object, command->getPositionType(), [command](Object* object, Object* locked) {
        if (TextWindows* windows = TextWindows::getCurrent())
            windows->addActionCommandMessageGui(object, locked, command);
    });
}

void ObjectAction::execActionScrollMessageShow(data::ObjectCommandScrollMessageShowData* command) {
    if (!command || !_object) return;
    addWindows(*this, _object, command->getPositionType(), [command](Object* object, Object* locked) {
        if (TextWindows* windows = TextWindows::getCurrent())
            windows->addActionCommandScrollMessageGui(object, locked, command);
    });
}

} // namespace rimo
