// One action box of an object's action program at run time: its action record, the object that runs it,
// whether it is a common action, and whether it is ignored (a paused action chooses no next action).
#pragma once

#include "data/Record.h"
#include "data/object/ObjectActionData.h"

namespace rimo {

class Object;

class ObjectAction : public cocos2d::Ref {
public:
    // settingId: the common action setting's id, -1 for an action of the type's own program.
    static ObjectAction* create(data::ObjectActionData* actionData, Object* object, bool common, int settingId);

    RIMO_PROPERTY(data::ObjectActionData*, objectActionData, ObjectActionData)
    RIMO_PROPERTY(bool, common, Common)
    RIMO_PROPERTY(int, commonSettingId, CommonSettingId)
    RIMO_PROPERTY(bool, ignored, Ignored)
    // The action entered before this one.
    RIMO_PROPERTY(int, preActionID, PreActionID)

public:
    int getId() const;
    // The object that runs the action (not retained: the object owns its actions).
    Object* getObject() const { return _object; }
    // Later (actions): links (registActionLink, checkActionLinkCondition) and commands (update) go here.

protected:
    ObjectAction() = default;
    virtual bool init(data::ObjectActionData* actionData, Object* object, bool common, int settingId);

    Object* _object = nullptr;
};

} // namespace rimo
