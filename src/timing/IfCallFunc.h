// An instant action that runs a callback returning a bool. Inside a rimo::Sequence it is a gate: the
// sequence holds at it, calling the callback once per frame, until the callback returns true. Run
// directly on a node it completes at once without calling the callback.
#pragma once

#include <functional>

#include "actions/ActionInstant.h"

namespace rimo {

class IfCallFunc : public cocos2d::ActionInstant {
public:
    static IfCallFunc* create(const std::function<bool()>& func);
    bool initWithFunction(const std::function<bool()>& func);

    IfCallFunc* reverse() const override;
    // Clears the executed mark: the next execute() calls the callback again.
    void update(float t) override;
    IfCallFunc* clone() const override;

    // Calls the callback once since the last update and keeps its answer; later calls return the kept
    // answer. Without a callback, the kept answer.
    virtual bool execute();
    virtual bool result() const { return _result; }

protected:
    IfCallFunc() = default;

    std::function<bool()> _function;
    bool _result = false;
    bool _executed = false;
};

} // namespace rimo
