#pragma once
// Template definitions that need GameObject, Component and Engine complete.
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/engine.h"

namespace engine {

namespace detail {
template <class T> Component* cloneComponent(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return new T(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
} // namespace detail

template <class T, class... A> T& GameObject::add(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "add<T>() takes a Component type");
    auto* c = new T(std::forward<A>(args)...);
    Component* base = c;
    base->type_ = detail::componentType<T>();
    detail::setCloneOf(base->type_, &detail::cloneComponent<T>);
    base->hasUpdate_ = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    base->hasLateUpdate_ = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    base->hasFixedUpdate_ = !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    attachComponent(base);
    return *c;
}

namespace detail {
/// Whether a component is a T. A component's type number is its most derived type, so the answer is
/// the same for every component of that number: a final T is told by the number alone, any other T
/// by a cast the first time a number is asked about (a failing cast compares type names, and a scene's
/// load asks thousands of times).
template <class T> bool isA(const Component& c, std::uint32_t type) {
    if constexpr (std::is_final_v<T>) {
        return type == componentType<T>();
    } else {
        static std::vector<signed char> answers; // by type number: 0 not asked yet, 1 a T, -1 not
        if (type < answers.size() && answers[type] != 0) return answers[type] > 0;
        const bool yes = dynamic_cast<const T*>(&c) != nullptr;
        if (type >= answers.size()) answers.resize(type + 1, 0);
        answers[type] = yes ? 1 : -1;
        return yes;
    }
}

/// The component as a T, or null.
template <class T> T* asA(Component* c, std::uint32_t type) {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<Component, std::remove_cv_t<T>>) {
        return isA<T>(*c, type) ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
} // namespace detail

template <class T> T* GameObject::get() const {
    for (const auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = detail::asA<T>(c.get(), c->type_)) return t;
    }
    return nullptr;
}

template <class T> T* GameObject::getInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (const auto& ch : children_) {
        if (T* t = ch->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<GameObject*>(this)->walk([&](GameObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (c->destroying_) continue;
            if (auto* t = detail::asA<T>(c.get(), c->type_)) out.push_back(t);
        }
    });
    return out;
}

template <class T> T* GameObject::getInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* t = o->get<T>()) return t;
    }
    return nullptr;
}

template <class F> void GameObject::walk(F&& visit) {
    visit(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->walk(visit);
}

namespace detail {
template <class T> void callTimerMethod(Component* c, const unsigned char* bytes) {
    void (T::*fn)();
    std::memcpy(&fn, bytes, sizeof(fn));
    (static_cast<T*>(c)->*fn)();
}
template <class T> Timers::Method timerMethod(void (T::*method)()) {
    Timers::Method m;
    static_assert(sizeof(method) <= sizeof(m.bytes));
    std::memcpy(m.bytes, &method, sizeof(method));
    m.thunk = &callTimerMethod<T>;
    return m;
}
} // namespace detail

template <class T> void Component::addTimer(void (T::*method)(), float delay, float rate) {
    scheduled_ = true;
    engine().timers().add(this, detail::timerMethod(method), engine().time().time + delay, rate);
}

template <class T> void Component::cancelInvoke(void (T::*method)()) {
    const Timers::Method m = detail::timerMethod(method);
    engine().timers().cancel(this, &m);
}

template <class F> void Engine::walkRoots(F&& visit) const {
    // Scene objects first, then the ones kept across loads; templates never.
    for (Membership pass : {Membership::Scene, Membership::Persistent}) {
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            if (roots_[i]->rootMembership_ != pass) continue;
            if (!visit(*roots_[i])) return;
        }
    }
}

namespace detail {
template <class F> void visitActiveBelow(GameObject& o, F& visit) {
    // Whatever is below an inactive or dying object is inactive or dying too.
    if (!o.activeInHierarchy() || o.destroying()) return;
    visit(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) visitActiveBelow(*o.child(i), visit);
}
/// Depth first, parents first, over the active objects below and at `o`, until `match` says yes:
/// a search stops at what it looks for and never goes down an inactive branch.
template <class F> bool findActiveBelow(GameObject& o, F&& match) {
    if (!o.activeInHierarchy() || o.destroying()) return false;
    if (match(o)) return true;
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        if (findActiveBelow(*o.child(i), match)) return true;
    }
    return false;
}
} // namespace detail

template <class F> void Engine::visitActive(F&& visit) const {
    walkRoots([&](GameObject& root) {
        detail::visitActiveBelow(root, visit);
        return true;
    });
}

namespace detail {
template <class F> void visitActiveInterfaceBelow(GameObject& o, F& visit) {
    if (!o.mayHoldInterface() || !o.activeInHierarchy() || o.destroying()) return;
    visit(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) visitActiveInterfaceBelow(*o.child(i), visit);
}
} // namespace detail

template <class F> void Engine::visitActiveInterface(F&& visit) const {
    walkRoots([&](GameObject& root) {
        detail::visitActiveInterfaceBelow(root, visit);
        return true;
    });
}

template <class T> T* Engine::findFirstActive() const {
    if constexpr (std::is_final_v<T>) {
        // No active one of a final type: nothing to walk the scene for (the ad service is often absent).
        const std::uint32_t type = detail::componentType<T>();
        if (type >= activeByType_.size() || activeByType_[type] == 0) return nullptr;
    }
    T* found = nullptr;
    walkRoots([&](GameObject& root) {
        detail::findActiveBelow(root, [&](GameObject& o) {
            for (const auto& c : o.components()) {
                if (!c->isActiveAndEnabled()) continue;
                // A final type is told by its type number, much cheaper than a cast that fails on
                // nearly every component of a scene.
                if constexpr (std::is_final_v<T>) {
                    if (c->type_ != detail::componentType<T>()) continue;
                    found = static_cast<T*>(c.get());
                    return true;
                } else if (auto* t = dynamic_cast<T*>(c.get())) {
                    found = t;
                    return true;
                }
            }
            return false;
        });
        return found == nullptr;
    });
    return found;
}

template <class T, class... A> T& Engine::addSystem(A&&... args) {
    auto s = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *s;
    systemsByType_[std::type_index(typeid(T))] = s.get();
    systems_.push_back(std::move(s));
    return ref;
}

template <class T> T* Engine::system() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
}

} // namespace engine
