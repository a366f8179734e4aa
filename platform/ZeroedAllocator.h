#pragma once
// An allocator whose blocks come zeroed from the C library (calloc): a large
// block is fresh pages, which the system clears as they are first touched,
// so a value-initialised container of bytes is not cleared a second time,
// all at once on one thread, before its real contents are written.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace pzm {

template <class T>
struct TZeroedAllocator {
    using value_type = T;

    TZeroedAllocator() = default;
    template <class U>
    explicit TZeroedAllocator(const TZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    // Value-initialisation: the zero the block already holds (for trivial types only).
    template <class U>
    void construct(U*) noexcept {
        static_assert(std::is_trivial_v<U>);
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }

    friend bool operator==(const TZeroedAllocator&, const TZeroedAllocator&) { return true; }
};

}  // namespace pzm
