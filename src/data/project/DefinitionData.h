// Variable and switch definitions share their fields and reading; Value is the kind of the initial value.
#pragma once

#include "data/FolderTree.h"

namespace rimo::data {

template <typename Derived, typename Value> class DefinitionData : public FolderTreeRecord<Derived> {
public:
    static Derived* create(const JsonValue& json) {
        return finishCreate(new (std::nothrow) Derived(),
                            [&](Derived* r) { return r->init(JsonReader(json)); });
    }

    // A definition without JSON (the built-in ones): no folder, no children.
    static Derived* create(unsigned int id, const char* name, Value initialValue, bool toBeSaved,
                           const char* memo) {
        return finishCreate(new (std::nothrow) Derived(), [&](Derived* r) {
            r->setId(id);
            r->setName(cocos2d::__String::create(name ? name : ""));
            r->setInitialValue(initialValue);
            r->setToBeSaved(toBeSaved);
            r->setMemo(cocos2d::__String::create(memo ? memo : ""));
            return true;
        });
    }

    // The value taken when the play state is reset.
    RIMO_PROPERTY(Value, initialValue, InitialValue)
    // Whether save files keep the value.
    RIMO_PROPERTY(bool, toBeSaved, ToBeSaved)
    RIMO_PROPERTY(cocos2d::__String*, memo, Memo)
    RIMO_TEXT_CHARS(memo, Memo)

protected:
    DefinitionData() = default;

    virtual bool init(const JsonReader& json) {
        if (this->readTreeFields(json)) return true;
        this->setInitialValue(json.read<Value>("initialValue"));
        this->setToBeSaved(json.readBool("toBeSaved"));
        this->setMemo(json.readCCString("memo"));
        return true;
    }
};

} // namespace rimo::data
