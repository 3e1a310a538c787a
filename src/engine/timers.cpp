/*
 * Delayed calls wait in one unsorted list; runDue moves out those whose time has come, sorts them
 * into a batch and calls them. Cancelling only marks entries, in the list and in the batch, so a
 * running method can cancel calls without disturbing the walk. Calls added meanwhile join the list
 * and wait for the next runDue.
 */
#include "engine/timers.h"

#include <algorithm>
#include <exception>

#include "engine/component.h"
#include "platform/log.h"

namespace engine {

void Timers::add(Component* owner, const Method& m, double due, float rate) {
    entries_.push_back({owner, owner->handleId(), m, due, rate, next_++, false});
}

void Timers::cancel(const Component* owner, const Method* m) {
    for (auto& e : entries_) {
        if (e.owner == owner && (!m || e.method == *m)) e.cancelled = true;
    }
    for (auto& e : due_) {
        if (e.owner == owner && (!m || e.method == *m)) e.cancelled = true;
    }
}

bool Timers::pending(const Component* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.owner == owner && !e.cancelled; });
}

void Timers::runDue(double now) {
    if (entries_.empty()) return;
    due_.clear();
    std::size_t w = 0;
    for (auto& e : entries_) {
        if (e.cancelled || !handles::resolve(e.ownerId)) continue;
        if (e.due <= now) {
            due_.push_back(e);
        } else {
            entries_[w++] = e;
        }
    }
    entries_.resize(w);
    std::sort(due_.begin(), due_.end(),
              [](const Entry& a, const Entry& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (std::size_t i = 0; i < due_.size(); ++i) {
        Entry e = due_[i];
        if (e.cancelled || !handles::resolve(e.ownerId)) continue;
        // Queued again before the call, so the method can cancel its own repetition. The next time
        // counts from now: due at 1.0 with rate 0.5 but run at 1.02, it is next due at 1.52. A
        // negative rate means a single call.
        if (e.rate >= 0) add(e.owner, e.method, std::max(now, e.due) + std::max(e.rate, 0.0001f), e.rate);
        try {
            e.method.thunk(e.owner, e.method.bytes);
        } catch (const std::exception& ex) {
            platform::log::error("a delayed call stopped on an exception: ", ex.what());
        }
    }
    due_.clear();
}

} // namespace engine
