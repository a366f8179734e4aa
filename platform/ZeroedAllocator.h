#pragma once
// An allocator whose blocks come zeroed from the C library (calloc): a large
// block is fresh pages, which the system clears as they are first touched,
// so a value-initialised container of bytes is not cleared a second time,
// all at once on one thread, before its real contents are written. A block of
// some MiB (a picture, a sheet) is offered 2 MiB pages: its first touch then
// costs a few faults instead of thousands, which decide a large picture's
// copy time on a virtual machine.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace pzm {

constexpr std::size_t kHugePagesFrom = 4u << 20;

// Only a hint: the system may decline, and the whole pages inside the block are named.
inline void AdviseHugePages(void* block, std::size_t bytes) {
    constexpr std::uintptr_t kPage = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = (begin + bytes) & ~(kPage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

template <class T>
struct TZeroedAllocator {
    using value_type = T;

    TZeroedAllocator() = default;
    template <class U>
    explicit TZeroedAllocator(const TZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        if (n * sizeof(T) >= kHugePagesFrom) AdviseHugePages(p, n * sizeof(T));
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
