#pragma once
// A vector of pointer-sized things that keeps its first element inside itself:
// most objects have one component and no children, so their lists take no heap
// block at all, and the list is 16 bytes instead of a std::vector's 24.
// Elements stay in order; iterators are plain pointers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace engine {

template <class T> class InlineList {
    static_assert(sizeof(T) <= sizeof(void*) && alignof(T) <= alignof(void*), "one element fits in the list itself");

public:
    InlineList() = default;
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;
    ~InlineList() {
        clear();
        if (cap_ > 1) ::operator delete(heap_);
    }

    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& back() { return data()[size_ - 1]; }

    void reserve(std::size_t n) {
        if (n > cap_) grow(n);
    }
    template <class... A> T& emplace_back(A&&... args) {
        if (size_ == cap_) grow(std::size_t(cap_) * 2);
        T* p = ::new (static_cast<void*>(data() + size_)) T(std::forward<A>(args)...);
        ++size_;
        return *p;
    }
    void push_back(T&& v) { emplace_back(std::move(v)); }
    T* insert(T* at, T&& v) {
        const std::ptrdiff_t i = at - begin();
        emplace_back(std::move(v));
        std::rotate(begin() + i, end() - 1, end());
        return begin() + i;
    }
    T* erase(T* at) {
        std::move(at + 1, end(), at);
        --size_;
        end()->~T();
        return at;
    }
    /// Destroys the elements first to last, then empties the list (its block is kept).
    void clear() {
        T* d = data();
        for (std::uint32_t i = 0; i < size_; ++i) d[i].~T();
        size_ = 0;
    }

private:
    T* data() { return cap_ <= 1 ? reinterpret_cast<T*>(one_) : heap_; }
    const T* data() const { return cap_ <= 1 ? reinterpret_cast<const T*>(one_) : heap_; }
    void grow(std::size_t n) {
        T* fresh = static_cast<T*>(::operator new(n * sizeof(T)));
        T* old = data();
        for (std::uint32_t i = 0; i < size_; ++i) {
            ::new (static_cast<void*>(fresh + i)) T(std::move(old[i]));
            old[i].~T();
        }
        if (cap_ > 1) ::operator delete(heap_);
        heap_ = fresh;
        cap_ = static_cast<std::uint32_t>(n);
    }

    union {
        alignas(T) unsigned char one_[sizeof(T)];
        T* heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t cap_ = 1; ///< 1: the element lives in one_
};

} // namespace engine
