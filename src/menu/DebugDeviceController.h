// One controller slot (0-15) as the Operation settings window lists it: the connected device's name and
// the name the device list shows ("Controller 01" for an "Xbox 360 Controller", "Controller 02" for a
// "Wireless Controller", else the device's own name).
#pragma once

#include "base/Array.h"
#include "base/Boxes.h"
#include "base/Ref.h"
#include "data/Record.h"

namespace rimo {

class DebugDeviceController : public cocos2d::Ref {
public:
    static DebugDeviceController* create(int slot);
    virtual bool init(int slot);

    // Every frame: takes the name of a device that connected, forgets the device that went away.
    void checkConnection();
    void updateName();
    bool isConnected() const;

    RIMO_PROPERTY(int, deviceId, DeviceId)
    RIMO_PROPERTY(cocos2d::__String*, deviceName, DeviceName)
    RIMO_PROPERTY(cocos2d::__String*, displayName, DisplayName)
    RIMO_PROPERTY(cocos2d::__Array*, inputList, InputList)

protected:
    DebugDeviceController();
};

} // namespace rimo
