// An object attached to a base object by one of the base type's connect settings: made by the base when
// the setting's switch comes on, it sits at the base's centre, foot or connection point plus the setting's
// adjustment (mirrored with the base's facing) in every frame, or hangs from the base as a child object that
// follows it. It keeps its drawing order in front of the base, or one step behind it. Once unconnected it is
// an ordinary object of its layer. Positions are scene coordinates (y down); adjustments are pixels.
#pragma once

#include "data/object/ObjectConnectSettingData.h"
#include "object/Object.h"

namespace rimo {

class ConnectObject : public Object {
public:
    using CreateFunc = ConnectObject* (*)(Object* base, int settingId);
    // The creator hook the base goes through; its result may be null.
    static CreateFunc create;
    static void setCreate(CreateFunc fn) { create = fn; }
    static ConnectObject* _create(Object* base, int settingId);

    ~ConnectObject() override = default;
    // False when the base has no such setting, or the setting's object type does not exist.
    virtual bool init(Object* base, int settingId);
    RIMO_PROPERTY(data::ObjectConnectSettingData*, objectConnectSettingData, ObjectConnectSettingData)

    RIMO_PROPERTY(Object*, connectBaseObject, ConnectBaseObject)
    // The base's connection area the object sits at (position type 2), else -1.
    RIMO_PROPERTY(int, connectionId, ConnectionId)

public:
    void update(float dt) override;
    // The object stops following its base and leaves the base's children and draw-priority list.
    void unconnect();
    bool isConnected() const { return _connected; }
    // Where the setting puts the object on its base now; (0, 0) without a base.
    cocos2d::Vec2 getConnectPosition() const;
    // The setting's adjustment, mirrored by the direction the object faces (keypad id): x when it faces
    // left, y when it faces down.
    static cocos2d::Vec2 signedAdjust(const data::ObjectConnectSettingData* setting, int dispDirection);
    // Where the setting puts an object on base.
    static cocos2d::Vec2 connectPosition(const data::ObjectConnectSettingData* setting, Object* base);

protected:
    ConnectObject();

    bool _connected = false;
    // The base's local z-order when the object was connected.
    int _basePriority = 0;
};

} // namespace rimo
