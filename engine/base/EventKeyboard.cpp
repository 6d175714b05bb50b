/*
 * Builds a keyboard event for a typed character, with no key and negative codes turned into 0.
 */
#include "base/EventKeyboard.h"

NS_CC_BEGIN

EventKeyboard EventKeyboard::character(int charCode) {
    EventKeyboard event(KeyCode::KEY_NONE, false);
    event._charCode = charCode < 0 ? 0 : charCode;
    return event;
}

NS_CC_END
