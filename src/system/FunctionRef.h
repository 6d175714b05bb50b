// A callable passed down a call without a copy: it refers to what the caller holds (a lambda, a std::function) for
// the call's length, and calling it costs one indirect call. Made of a temporary, it lives as long as the
// expression that made it, as the temporary does: it is for parameters only, never to be kept.
#pragma once

#include <type_traits>
#include <utility>

namespace rimo {

template <typename Signature> class FunctionRef;

template <typename Result, typename... Args> class FunctionRef<Result(Args...)> {
public:
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& callable)
        : _callable(const_cast<void*>(static_cast<const void*>(&callable))),
          _call([](void* held, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<F>*>(held))(std::forward<Args>(args)...);
          }) {}

    Result operator()(Args... args) const { return _call(_callable, std::forward<Args>(args)...); }

private:
    void* _callable;
    Result (*_call)(void*, Args...);
};

} // namespace rimo
