// Conditions of a link are tested in groups: the conditions of a list, in its order, joined while their
// condAnd is set; a condition whose condAnd is off closes its group. All conditions of one group must hold;
// the groups are alternatives.
#pragma once

#include "base/Array.h"
#include "base/Dictionary.h"

namespace rimo::data {

// A new array of arrays: the groups of the conditions of a dictionary (any record with getCondAnd()); a
// group still open after the last condition is kept too.
template <typename Condition> cocos2d::__Array* groupConditions(cocos2d::__Dictionary* conditions) {
    auto* groups = cocos2d::__Array::create();
    cocos2d::__Array* open = nullptr;
    cocos2d::DictElement* element = nullptr;
    CCDICT_FOREACH(conditions, element) {
        auto* condition = static_cast<Condition*>(element->getObject());
        if (!open) open = cocos2d::__Array::create();
        open->addObject(condition);
        if (!condition->getCondAnd()) {
            groups->addObject(open);
            open = nullptr;
        }
    }
    if (open) groups->addObject(open);
    return groups;
}

} // namespace rimo::data
