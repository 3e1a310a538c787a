#pragma once
// UiAction: one thing a widget does when it fires - a handler method of a
// component, or any function. A method is held through a null-safe reference,
// so a copy of a template calls the copy's own component, and an action whose
// component has been destroyed does nothing.
#include <cstring>
#include <functional>
#include <type_traits>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {

class UiAction {
public:
    UiAction() = default;
    UiAction(std::function<void()> f) : function_(std::move(f)) {}
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, UiAction> &&
                                                !std::is_same_v<std::decay_t<F>, std::function<void()>>>>
    UiAction(F f) : function_(std::move(f)) {}

    template <class T> static UiAction method(T& target, void (T::*m)()) {
        static_assert(std::is_base_of_v<Component, T>);
        UiAction a;
        a.target_ = Ref<Component>(static_cast<Component&>(target));
        static_assert(sizeof(m) <= sizeof(a.bytes_));
        std::memcpy(a.bytes_, &m, sizeof(m));
        a.thunk_ = [](Component* c, const unsigned char* bytes) {
            void (T::*fn)();
            std::memcpy(&fn, bytes, sizeof(fn));
            (static_cast<T*>(c)->*fn)();
        };
        return a;
    }

    void operator()() const {
        if (thunk_) {
            if (Component* c = target_.get()) thunk_(c, bytes_);
        } else if (function_) {
            function_();
        }
    }

private:
    Ref<Component> target_;
    void (*thunk_)(Component*, const unsigned char*) = nullptr;
    alignas(void*) unsigned char bytes_[2 * sizeof(void*)] = {};
    std::function<void()> function_;
};

} // namespace engine
