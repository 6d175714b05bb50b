#include "action/ObjectAction.h"

namespace rimo {

ObjectAction* ObjectAction::create(data::ObjectActionData* actionData, Object* object, bool common,
                                   int settingId) {
    return data::finishCreate(new (std::nothrow) ObjectAction(), [&](ObjectAction* action) {
        return action->init(actionData, object, common, settingId);
    });
}

bool ObjectAction::init(data::ObjectActionData* actionData, Object* object, bool common, int settingId) {
    if (!actionData) return false;
    setObjectActionData(actionData);
    _object = object;
    setCommon(common);
    setCommonSettingId(settingId);
    setPreActionID(-1);
    return true;
}

int ObjectAction::getId() const {
    return static_cast<int>(getObjectActionData()->getId());
}

} // namespace rimo
