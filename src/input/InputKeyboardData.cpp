/*
 * Keeps one record per pressed key, filed by key code, and a queue of pressed records that still
 * wait for their character. A press makes or reuses a record and queues it, a character goes to
 * the front of the queue, and a release takes the record out of it. Lookups that find nothing
 * share one empty record, so their result is for reading at once, not for keeping.
 */
#include "input/InputKeyboardData.h"

#include <new>

#include "data/Record.h"

using cocos2d::__Array;
using cocos2d::__Dictionary;
using cocos2d::DictElement;

InputKeyboardData::InputData* InputKeyboardData::InputData::create(int keyCode) {
    return rimo::data::finishCreate(new (std::nothrow) InputData(),
                                    [&](InputData* r) { return r->init(keyCode); });
}

bool InputKeyboardData::InputData::init(int code) {
    state.clearFlags();
    keyCode = code;
    charCode = -1;
    keyValue = 0;
    return true;
}

InputKeyboardData::InputKeyboardData()
    : _ignored(false) {}

InputKeyboardData::~InputKeyboardData() = default;

bool InputKeyboardData::init() {
    auto* list = __Dictionary::create();
    auto* pressed = __Array::create();
    auto* empty = InputData::create(-1);
    if (!list || !pressed || !empty) return false;
    setInputList(list);
    setPressDataList(pressed);
    setEmptyData(empty);
    _ignored = false;
    return true;
}

int InputKeyboardData::upperKeyCode(int code) {
    // The 26 codes 124 to 149 move down by 31: 124 becomes 93, 149 becomes 118, while 150 stays
    // 150.
    return code >= 124 && code <= 149 ? code - 31 : code;
}

InputKeyboardData::InputData* InputKeyboardData::setPressData(int keyCode, int keyValue) {
    auto* data = static_cast<InputData*>(_inputList.get()->objectForKey(keyCode));
    if (!data) {
        data = InputData::create(keyCode);
        if (!data) return nullptr;
        _inputList.get()->setObject(data, keyCode);
    }
    // Forgets the character of an earlier press, so getInputDataByChar() cannot find this key by
    // it before a new one arrives.
    data->charCode = -1;
    data->keyValue = keyValue;
    data->state.setDown();
    // A repeated press must not queue the key twice for its character.
    if (!_pressDataList.get()->containsObject(data)) _pressDataList.get()->addObject(data);
    return data;
}

InputKeyboardData::InputData* InputKeyboardData::setReleaseData(int keyCode, int keyValue) {
    auto* data = static_cast<InputData*>(_inputList.get()->objectForKey(keyCode));
    if (!data) {
        DictElement* el = nullptr;
        CCDICT_FOREACH(_inputList.get(), el) {
            auto* candidate = static_cast<InputData*>(el->getObject());
            if (candidate->keyCode == keyCode && candidate->keyValue == keyValue) {
                data = candidate;
                break;
            }
        }
    }
    if (!data) return nullptr;
    data->state.setUp();
    _pressDataList.get()->removeObject(data);
    return data;
}

InputKeyboardData::InputData* InputKeyboardData::setCharInputData(int charCode) {
    if (_pressDataList.get()->count() == 0) return nullptr;
    // Characters pair with presses in order: after presses of A and B the first character goes to
    // A and the next to B.
    auto* data = static_cast<InputData*>(_pressDataList.get()->getObjectAtIndex(0));
    data->retain();
    data->charCode = charCode;
    _pressDataList.get()->removeObjectAtIndex(0);
    data->release();
    return data;
}

InputKeyboardData::InputData* InputKeyboardData::getInputData(int code) {
    if (auto* data = static_cast<InputData*>(_inputList.get()->objectForKey(code))) return data;
    // Two misses return the same object: after asking for 5 and then for 9, both results read 9.
    _emptyData.get()->keyCode = code;
    return _emptyData.get();
}

InputKeyboardData::InputData* InputKeyboardData::getInputDataByChar(int charCode) {
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputList.get(), el) {
        auto* data = static_cast<InputData*>(el->getObject());
        // The sign test keeps a query for -1 from matching keys that typed nothing.
        if (data->charCode >= 0 && data->charCode == charCode) return data;
    }
    _emptyData.get()->keyCode = -1;
    return _emptyData.get();
}

void InputKeyboardData::update() {
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputList.get(), el) {
        static_cast<InputData*>(el->getObject())->state.endFrame();
    }
}

void InputKeyboardData::reset() {
    DictElement* el = nullptr;
    CCDICT_FOREACH(_inputList.get(), el) {
        if (!static_cast<InputData*>(el->getObject())->state.isTouched())
            _inputList.get()->removeObjectForElememt(el);
    }
    _ignored = false;
    // Held keys leave the queue too, so they get no character until they are pressed again.
    _pressDataList.get()->removeAllObjects();
}
