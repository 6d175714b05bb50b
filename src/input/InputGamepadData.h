// One game controller as plain states: 32 inputs by id. Ids 0-17 are buttons; for the two known
// controller types ids 18-23 are the analogue axes 0-5 and ids 24-31 the stick directions derived from
// them; for other controllers ids 18-31 are the two halves of axes 0-6, each used as a button.
#pragma once

#include "base/Boxes.h"
#include "base/Dictionary.h"
#include "data/Record.h"
#include "input/InputRecord.h"

class InputGamepadData : public cocos2d::Ref {
public:
    // From the device name: "Xbox 360 Controller", "Wireless Controller", anything else.
    enum EnumGamepadType {
        kGamepadTypeXbox360 = 0,
        kGamepadTypeWireless = 1,
        kGamepadTypeOther = 2,
    };
    enum EnumInputKind {
        kKindButton = 0,
        kKindAxis = 1,
        kKindAxisHalf = 2,
    };
    static constexpr int INPUT_COUNT = 32;
    static constexpr int FIRST_AXIS = 18;
    static constexpr int FIRST_HALF = 24;

    // One input.
    class InputData : public InputRecord {
    public:
        static InputData* create(int kind);

        virtual bool init(int kind);
        virtual int getKind() const { return kind; }
        virtual void setKind(int value) { kind = value; }

        // Takes an analogue value. Mode 0: down beyond +-0.5; mode 1 (a trigger resting at -1): down more
        // than 0.5 away from -1. Only a change of value presses or releases; the first value never does.
        void setValue(float v, int mode);

        int kind = kKindButton;
        float previousValue = 0.0f;
        float value = 0.0f;
        bool hasValue = false;

    protected:
        InputData() = default;
    };

    CREATE_FUNC(InputGamepadData);
    ~InputGamepadData() override;

    virtual cocos2d::__String* getNameString() const { return _name.get(); }
    virtual bool init();
    CC_SYNTHESIZE(bool, _connected, Connected);
    CC_SYNTHESIZE(bool, _ignored, Ignored);
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputList, InputList)

public:
    virtual void setName(cocos2d::__String* name);
    // The device name, null when the device gave none.
    const char* getName() const { return _name.get() ? _name.get()->getCString() : nullptr; }
    void setNameWithChar(const char* name);
    EnumGamepadType getGamepadType() const;
    static EnumGamepadType getGamepadType(const char* deviceName);

    // Gives the inputs the kinds of a controller type.
    void setup(int type);
    // The input with that id, null for ids without one.
    InputData* getInput(int id) const;
    // Forgets the device; inputs that have taken analogue values keep them.
    void reset();
    // Ends the one-frame states and derives the stick directions of the known controller types.
    void update();

    // Device events. A button event of an unconnected record connects it first (see InputDataRaw).
    void buttonDown(int id);
    void buttonUp(int id);
    void buttonRepeat(int id);
    void axisMoved(int axis, float value);

protected:
    InputGamepadData();

private:
    ::rimo::data::PropertyValue<cocos2d::__String*> _name;
};
