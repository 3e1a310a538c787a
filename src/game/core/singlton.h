#pragma once
// Singlton<T>: base of the components that must exist once and survive scene
// loads (the ad facade, the settings downloader, the notification checker).
// Instance() finds the component on first use, marks its object to survive
// loads at a later use that finds it again, and destroys any second copy that a
// newly loaded scene brings, so the first one keeps serving.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/engine.h"
#include "engine/ref.h"

namespace CoustomAdsScriptsByQZ {

/// What Instance() hands out: the instance, or null. A call through a null one
/// throws instead of crashing, so the handler that made it stops there with one
/// log line (the engine logs what a component's hook throws) and the game goes on.
template <class T> class InstanceRef {
public:
    InstanceRef(T* p) : p_(p) {}
    T* operator->() const {
        if (!p_) throw std::logic_error("no " + typeName() + " is loaded, so its Instance is null");
        return p_;
    }
    T& operator*() const { return *operator->(); }
    operator T*() const { return p_; }
    T* get() const { return p_; }

private:
    static std::string typeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                    std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }
    T* p_;
};

template <class T> class Singlton : public engine::Component {
public:
    /// The single instance, or nullptr when no component of type T is loaded.
    static InstanceRef<T> Instance() {
        engine::Engine* e = engine::Engine::currentOrNull();
        if (!e) return nullptr;
        if (instance == nullptr) {
            instance = e->findFirstActive<T>();
        } else if (T* found = e->findFirstActive<T>(); found != instance.get()) {
            if (found) e->destroy(*found);
        } else {
            e->dontDestroyOnLoad(found->gameObject());
        }
        return instance.get();
    }

    static inline engine::Ref<T> instance;
};

} // namespace CoustomAdsScriptsByQZ
