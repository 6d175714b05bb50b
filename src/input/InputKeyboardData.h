// The keyboard as plain per-key states, before any game mapping. Keys are recorded under the program's key
// codes; a key also answers to the character it typed, so "a" typed with the A key reads as either.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "input/InputRecord.h"

class InputKeyboardData : public cocos2d::Ref {
public:
    // One key.
    class InputData : public InputRecord {
    public:
        static InputData* create(int keyCode);

        virtual bool init(int keyCode);
        virtual int getKeyValue() const { return keyValue; }
        virtual void setKeyValue(int value) { keyValue = value; }

        // The character code when one was typed with the key, else the key code.
        int getEffectiveCode() const { return charCode >= 0 ? charCode : keyCode; }

        int keyCode = 0;
        // The character typed with the key, -1 when none.
        int charCode = -1;
        // The device's number for the key, which pairs a release with its press.
        int keyValue = 0;

    protected:
        InputData() = default;
    };

    CREATE_FUNC(InputKeyboardData);
    ~InputKeyboardData() override;

    virtual bool init();
    CC_SYNTHESIZE(bool, _ignored, Ignored);
    CC_SYNTHESIZE_RETAIN(cocos2d::__Dictionary*, _inputList, InputList);
    CC_SYNTHESIZE_RETAIN(cocos2d::__Array*, _pressDataList, PressDataList);
    CC_SYNTHESIZE_RETAIN(InputData*, _emptyData, EmptyData);

public:
    // Event entry points; each returns the record it touched, or null.
    InputData* setPressData(int keyCode, int keyValue);
    InputData* setReleaseData(int keyCode, int keyValue);
    InputData* setCharInputData(int charCode);

    // The record for a key code, else the first record whose typed character is that code, else the
    // shared empty record (every flag clear). Never null.
    InputData* getInputData(int code);

    // Ends the one-frame states.
    void update();
    // Forgets every key that is untouched; held keys keep their records and report their release.
    void reset();

    // Lower-case letter key codes onto the capitals; other codes unchanged.
    static int upperKeyCode(int code);

protected:
    InputKeyboardData();
};
