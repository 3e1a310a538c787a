#pragma once
// Delayed calls of a component's method (invoke / invokeRepeating): the
// engine's timers, run in the routines phase of each frame in due order.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/handle.h"

namespace engine {

class Component;

class Timers {
public:
    using Thunk = void (*)(Component*, const unsigned char* method);
    struct Method {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
        Thunk thunk = nullptr;
        bool operator==(const Method& o) const {
            return thunk == o.thunk && std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
        }
    };

    void add(Component* owner, const Method& m, double due, float rate);
    /// Cancels one method's calls (or every call of the owner when m is null).
    void cancel(const Component* owner, const Method* m);
    bool pending(const Component* owner) const;
    /// Runs every call due at `now` (a repeating call runs at most once per frame).
    void runDue(double now);

private:
    struct Entry {
        Component* owner;
        HandleId ownerId;
        Method method;
        double due;
        float rate;
        std::uint64_t order;
        bool cancelled;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> due_;
    std::uint64_t next_ = 0;
};

} // namespace engine
