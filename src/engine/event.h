#pragma once
// Event<Args...>: an ordered list of callbacks that the game's change events use.
//  - add() appends, even when an equal callback is already there (it is then called twice);
//  - remove() takes out the most recently added equal callback, or does nothing;
//  - raise() calls every callback in the order they were added; an exception
//    stops the raise and propagates to the caller.
// Two callbacks are equal when they name the same method of the same object (or
// the same free function). A raise works on the list as it was when the raise
// began, so callbacks may add or remove entries while it runs.
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

template <class... Args> class Callback {
public:
    Callback() = default;

    /// A method of an object; the object must outlive its registration.
    template <class T> static Callback bind(T* object, void (T::*method)(Args...)) {
        Callback c;
        c.object_ = object;
        static_assert(sizeof(method) <= sizeof(c.method_));
        std::memcpy(c.method_, &method, sizeof(method));
        c.call_ = [](void* o, const unsigned char* m, Args... args) {
            void (T::*fn)(Args...);
            std::memcpy(&fn, m, sizeof(fn));
            (static_cast<T*>(o)->*fn)(std::forward<Args>(args)...);
        };
        return c;
    }

    /// A free function (or a lambda without captures).
    static Callback of(void (*function)(Args...)) {
        Callback c;
        std::memcpy(c.method_, &function, sizeof(function));
        c.call_ = [](void*, const unsigned char* m, Args... args) {
            void (*fn)(Args...);
            std::memcpy(&fn, m, sizeof(fn));
            fn(std::forward<Args>(args)...);
        };
        return c;
    }

    void operator()(Args... args) const { call_(object_, method_, std::forward<Args>(args)...); }
    explicit operator bool() const { return call_ != nullptr; }

    bool operator==(const Callback& other) const {
        return object_ == other.object_ && call_ == other.call_ &&
               std::memcmp(method_, other.method_, sizeof(method_)) == 0;
    }

private:
    void* object_ = nullptr;
    void (*call_)(void*, const unsigned char*, Args...) = nullptr;
    alignas(void*) unsigned char method_[2 * sizeof(void*)] = {};
};

template <class... Args> class Event {
public:
    using Handler = Callback<Args...>;

    void add(const Handler& h) { mutableList().push_back(h); }

    template <class T> void add(T* object, void (T::*method)(Args...)) { add(Handler::bind(object, method)); }

    void remove(const Handler& h) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == h) {
                auto& l = mutableList();
                l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    template <class T> void remove(T* object, void (T::*method)(Args...)) { remove(Handler::bind(object, method)); }

    /// Calls every registered callback in order.
    void raise(Args... args) const {
        if (!list_) return;
        const std::shared_ptr<const std::vector<Handler>> snapshot = list_;
        for (const Handler& h : *snapshot) h(args...);
    }

    std::size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }
    void clear() { list_.reset(); }

private:
    // Copy on write: a raise in progress keeps its own snapshot alive.
    std::vector<Handler>& mutableList() {
        if (!list_) {
            list_ = std::make_shared<std::vector<Handler>>();
        } else if (list_.use_count() > 1) {
            list_ = std::make_shared<std::vector<Handler>>(*list_);
        }
        return *list_;
    }

    std::shared_ptr<std::vector<Handler>> list_;
};

} // namespace engine
