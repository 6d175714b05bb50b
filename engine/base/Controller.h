// Game controllers as the engine sees them: one per connected joystick, with raw button and axis indices.
#pragma once

#include <string>
#include <vector>

#include "base/Macros.h"

NS_CC_BEGIN

class Controller {
public:
    struct KeyStatus {
        bool isPressed = false;
        float value = 0.0f;
        bool isAnalog = false;
    };

    static const int TAG_UNSET = -1;

    // The connected controllers, in the order they connected.
    static const std::vector<Controller*>& getAllController();
    static Controller* getControllerByTag(int tag);
    static Controller* getControllerByDeviceId(int deviceId);
    // Joysticks are polled (and connections reported) only while discovery runs.
    static void startDiscoveryController();
    static void stopDiscoveryController();
    static bool isDiscoveringController();

    const std::string& getDeviceName() const { return _deviceName; }
    // The joystick slot, 0 to 15.
    int getDeviceId() const { return _deviceId; }
    bool isConnected() const { return _connected; }
    void setTag(int tag) { _controllerTag = tag; }
    int getTag() const { return _controllerTag; }

    // The state of a raw button index (a released state for indices the device does not have).
    const KeyStatus& getKeyStatus(int keyCode) const;
    // The last value of a raw axis index (0 for axes the device does not have).
    float getAxisRawStatus(int axis) const;
    int getButtonCount() const { return static_cast<int>(_allKeyStatus.size()); }
    int getAxisCount() const { return static_cast<int>(_axisStatus.size()); }

    // ---------------------------------------------------------------- the device side
    // A joystick appeared: the controller is made and a connection event dispatched. Returns the
    // controller (the existing one when the slot is already connected).
    static Controller* deviceConnected(int deviceId, const std::string& deviceName);
    // A joystick went away: a disconnection event is dispatched, then the controller is deleted.
    static void deviceDisconnected(int deviceId);
    // Applies one reading of the device: a button event for each button that changed (in index order),
    // then an axis event for each axis whose value changed or that the device reports for the first time.
    void applyReading(const std::vector<bool>& buttons, const std::vector<float>& axes);
    // Disconnects every controller (the director's end, tests).
    static void removeAllControllers();

    // The state before the last change of a button, for telling presses, releases and repeats apart.
    const KeyStatus& getPreviousKeyStatus(int keyCode) const;

private:
    Controller(int deviceId, const std::string& deviceName);
    ~Controller() = default;
    void dispatchButton(int index, bool pressed);

    std::string _deviceName;
    int _deviceId;
    int _controllerTag = TAG_UNSET;
    bool _connected = false;
    std::vector<KeyStatus> _allKeyStatus;
    std::vector<KeyStatus> _allKeyPrevStatus;
    std::vector<float> _axisStatus;
};

NS_CC_END
