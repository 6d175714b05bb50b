// A reference-counted holder of a callback, so that callbacks can live in engine arrays.
#pragma once

#include <functional>
#include <new>

#include "base/Ref.h"

namespace rimo {

template <typename F> class Function : public cocos2d::Ref {
public:
    static Function* create(const F& func) {
        auto* ret = new (std::nothrow) Function();
        if (ret && ret->init(func)) {
            ret->autorelease();
            return ret;
        }
        delete ret;
        return nullptr;
    }

    Function(const Function& other) : cocos2d::Ref(other), _func(other._func) {}
    Function& operator=(const Function& other) {
        _func = other._func;
        return *this;
    }
    ~Function() override = default;

    virtual bool init(const F& func) {
        _func = func;
        return true;
    }
    // A copy of the callback (empty when none).
    virtual F getFunc() const { return _func; }
    virtual void setFunc(const F& func) { _func = func; }

protected:
    Function() = default;

    F _func;
};

using VoidFunction = Function<std::function<void()>>;
using FloatFunction = Function<std::function<void(float)>>;

} // namespace rimo
