// The connected objects an object's type makes and removes by the switches of its connect settings.
#include "app/GameManager.h"
#include "base/RefPtr.h"
#include "data/object/PlayData.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

using namespace cocos2d;

namespace rimo {

namespace {

// The connected object of the list made for the setting id, or null.
ConnectObject* connectedBySetting(__Array* list, unsigned int settingId) {
    Ref* item = nullptr;
    CCARRAY_FOREACH(list, item) {
        auto* connected = dynamic_cast<ConnectObject*>(item);
        data::ObjectConnectSettingData* setting = connected ? connected->getObjectConnectSettingData() : nullptr;
        if (setting && setting->getId() == settingId) return connected;
    }
    return nullptr;
}

} // namespace

void Object::checkCreateConnectObject() {
    data::ObjectData* type = getObjectData();
    __Dictionary* settings = type ? type->getConnectSettingList() : nullptr;
    if (!type || !type->getConnectSettingFlag() || !settings) return;
    data::PlayData* play = GameManager::getInstance()->getPlayData();
    __Array* list = getConnectObjectList();
    DictElement* element = nullptr;
    CCDICT_FOREACH(settings, element) {
        auto* setting = dynamic_cast<data::ObjectConnectSettingData*>(element->getObject());
        if (!setting) continue;
        // A switch that does not exist counts as off; id -1 as on.
        const bool on = play && play->isSwitchGateOpen(setting->getObjectSwitch(), setting->getObjectSwitchId(),
                                                       setting->getSystemSwitchId(), getPlayObjectData());
        ConnectObject* existing = connectedBySetting(list, setting->getId());
        if (on) {
            if (existing || !ConnectObject::create) continue;
            ConnectObject* made = ConnectObject::create(this, static_cast<int>(setting->getId()));
            if (!made) continue;
            list->addObject(made);
            if (_sceneLayer) _sceneLayer->createPhysicsObjectWithObject(made);
        } else if (existing) {
            RefPtr<ConnectObject> keep(existing);
            existing->unconnect();
            list->removeObject(existing);
        }
    }
}

void Object::unconnectAllConnectObject() {
    Ref* item = nullptr;
    CCARRAY_FOREACH(getConnectObjectList(), item) {
        if (auto* connected = dynamic_cast<ConnectObject*>(item)) connected->unconnect();
    }
}

} // namespace rimo
