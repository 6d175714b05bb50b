// The tail of every static create(): a newly made object goes to the autorelease pool when its init
// succeeded and is deleted otherwise.
#pragma once

#include "base/Macros.h"

NS_CC_BEGIN

template <class T> T* autoreleased(T* object, bool initialised) {
    if (object && initialised) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

NS_CC_END
