#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

namespace detail {
thread_local RefFixups* g_refFixups = nullptr;
}

Component::~Component() { handles::release(handle_); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) engine().refresh(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!active_ && !owner_->activeInHierarchy()) {
        // Like a routine started on an inactive object: it would stop at once.
        return {};
    }
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { engine().routines().stop(id); }

void Component::stopAllRoutines() { engine().routines().stopAll(this); }

void Component::cancelInvoke() { engine().timers().cancel(this, nullptr); }

bool Component::isInvoking() const { return engine().timers().pending(this); }

} // namespace engine
