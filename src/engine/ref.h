#pragma once
// Ref<T>: a null-safe reference to an object (GameObject) or a component.
// It reads as null once the thing is destroyed, so a field set in a scene can
// outlive what it points to without dangling. Copying a template remaps the
// references inside the copy to the copy's own objects and components.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Component;
class GameObject;

namespace detail {
// While a template is being copied, every Ref copied into the new components is
// recorded here so that the copy can point it at its own things afterwards.
// Objects live on the main thread only, so one plain pointer serves.
struct RefFixups {
    std::vector<HandleId*> refs;
};
extern RefFixups* g_refFixups;
} // namespace detail

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* thing) : id_(thing ? thing->handleId() : HandleId{}) {}
    Ref(T& thing) : id_(thing.handleId()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : id_(other.get() ? other.handleId() : HandleId{}) {
        record();
    }

    Ref(const Ref& other) : id_(other.id_) { record(); }
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        return *this;
    }

    /// The thing, or nullptr when it was never set or has been destroyed.
    T* get() const {
        void* p = handles::resolve(id_);
        if (!p) return nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, GameObject>) {
            return static_cast<T*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    template <class U> bool operator==(const Ref<U>& o) const { return get() == o.get(); }

    HandleId handleId() const { return id_; }

private:
    void record() {
        if (detail::g_refFixups) detail::g_refFixups->refs.push_back(&id_);
    }

    HandleId id_;
};

} // namespace engine
