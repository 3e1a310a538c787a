#pragma once
// Singlton<T>: base of the components that must exist once and survive scene
// loads (the ad facade, the settings downloader, the notification checker).
// Instance() finds the component on first use, marks its object to survive
// loads at a later use that finds it again, and destroys any second copy that a
// newly loaded scene brings, so the first one keeps serving.
#include "engine/engine.h"
#include "engine/ref.h"

namespace CoustomAdsScriptsByQZ {

template <class T> class Singlton : public engine::Component {
public:
    /// The single instance, or nullptr when no component of type T is loaded.
    static T* Instance() {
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
