#pragma once
// InlineFunction<R(A...)>: a callable kept inside the object itself, never on
// the heap, so that pooled tweens can carry their callbacks without allocating.
// It takes any callable (lambda, function pointer) whose captures fit in the
// capacity and can be copied byte for byte - pointers, handles and numbers;
// capturing a std::string or a std::vector is refused at compile time.
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 32> class InlineFunction;

template <class R, class... A, std::size_t Capacity> class InlineFunction<R(A...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InlineFunction> &&
                                                std::is_invocable_r_v<R, std::decay_t<F>&, A...>>>
    InlineFunction(F&& f) {
        using Fn = std::decay_t<F>;
        static_assert(sizeof(Fn) <= Capacity, "callback captures too much to be kept inline");
        static_assert(alignof(Fn) <= alignof(std::max_align_t), "callback is over-aligned");
        static_assert(std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn>,
                      "callback captures must be plain values (pointers, handles, numbers)");
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        call_ = [](void* s, A... args) -> R { return (*std::launder(static_cast<Fn*>(s)))(std::forward<A>(args)...); };
    }

    R operator()(A... args) const { return call_(const_cast<unsigned char*>(storage_), std::forward<A>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }
    void reset() { call_ = nullptr; }

private:
    alignas(std::max_align_t) unsigned char storage_[Capacity] = {};
    R (*call_)(void*, A...) = nullptr;
};

} // namespace engine
