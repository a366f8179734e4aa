#pragma once
// TZeroedBytes: a block of bytes that comes zeroed from the C library
// (calloc): a large block is fresh pages, which the system clears as they
// are first touched, so a picture is not cleared a second time, all at once
// on one thread, before its real contents are written. A block of some MiB
// (a picture, a sheet) is offered 2 MiB pages: its first touch then costs a
// few faults instead of thousands, which decide a large picture's copy time
// on a virtual machine. Made, copied and freed whole: no per-byte loop, which
// a container with its own allocator keeps in sanitized builds.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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

class TZeroedBytes {
public:
    TZeroedBytes() = default;
    explicit TZeroedBytes(std::size_t size) : FSize(size) {
        if (size == 0) return;
        FBlock.reset(static_cast<std::uint8_t*>(std::calloc(size, 1)));
        if (!FBlock) throw std::bad_alloc();
        if (size >= kHugePagesFrom) AdviseHugePages(FBlock.get(), size);
    }
    TZeroedBytes(const TZeroedBytes& other) : TZeroedBytes(other.FSize) {
        if (FSize != 0) std::memcpy(FBlock.get(), other.FBlock.get(), FSize);
    }
    TZeroedBytes(TZeroedBytes&& other) noexcept : FBlock(std::move(other.FBlock)), FSize(other.FSize) {
        other.FSize = 0;
    }
    // A copy of another size releases the old block first, so that the two
    // are never held together.
    TZeroedBytes& operator=(const TZeroedBytes& other) {
        if (this == &other) return *this;
        if (FSize != other.FSize) {
            *this = TZeroedBytes();
            *this = TZeroedBytes(other.FSize);
        }
        if (FSize != 0) std::memcpy(FBlock.get(), other.FBlock.get(), FSize);
        return *this;
    }
    TZeroedBytes& operator=(TZeroedBytes&& other) noexcept {
        FBlock = std::move(other.FBlock);
        FSize = std::exchange(other.FSize, 0);
        return *this;
    }
    ~TZeroedBytes() = default;

    void swap(TZeroedBytes& other) noexcept {
        FBlock.swap(other.FBlock);
        std::swap(FSize, other.FSize);
    }
    std::uint8_t* data() { return FBlock.get(); }
    const std::uint8_t* data() const { return FBlock.get(); }
    std::size_t size() const { return FSize; }

    friend bool operator==(const TZeroedBytes& a, const TZeroedBytes& b) {
        return a.FSize == b.FSize && (a.FSize == 0 || std::memcmp(a.data(), b.data(), a.FSize) == 0);
    }

private:
    struct TFree {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, TFree> FBlock;
    std::size_t FSize = 0;
};

}  // namespace pzm
