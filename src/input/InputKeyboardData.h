// The keyboard as plain per-key states, before any game mapping. Keys are recorded under the program's key
// codes, and key-code queries (operation keys, the soft reset) see only those. The character a key typed is
// kept beside it for the readers that want characters: a character's number is some other key's code ('a'
// is 97, the E key), so the two are never looked up in one another's place.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"
#include "data/Record.h"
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
    RIMO_PROPERTY(cocos2d::__Dictionary*, inputList, InputList)
    RIMO_PROPERTY(cocos2d::__Array*, pressDataList, PressDataList)
    RIMO_PROPERTY(InputData*, emptyData, EmptyData)

public:
    // Event entry points; each returns the record it touched, or null.
    InputData* setPressData(int keyCode, int keyValue);
    InputData* setReleaseData(int keyCode, int keyValue);
    InputData* setCharInputData(int charCode);

    // The record for a key code, else the shared empty record (every flag clear). Never null.
    InputData* getInputData(int code);
    // The key that typed a character, else the shared empty record. Never null.
    InputData* getInputDataByChar(int charCode);

    // Ends the one-frame states.
    void update();
    // Forgets every key that is untouched; held keys keep their records and report their release.
    void reset();

    // Lower-case letter key codes onto the capitals; other codes unchanged.
    static int upperKeyCode(int code);

protected:
    InputKeyboardData();
};
