#pragma once
// Memory for canvas pixels. A figure's canvas is megabytes that are written once
// in full (the background) before anything reads them, so a resize leaves the
// bytes unwritten; and where the system offers 2 MiB pages they are asked for,
// since faulting a fresh canvas in 4 KiB at a time costs about as much as
// painting it.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

// Throws std::bad_alloc. Blocks of 2 MiB or more start on a 2 MiB boundary.
void* allocateCanvasBytes(std::size_t size);
void releaseCanvasBytes(void* bytes, std::size_t size);

template <typename T>
struct CanvasAllocator {
    using value_type = T;

    CanvasAllocator() = default;
    template <typename U>
    CanvasAllocator(const CanvasAllocator<U>&) {}

    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        return static_cast<T*>(allocateCanvasBytes(count * sizeof(T)));
    }
    void deallocate(T* values, std::size_t count) { releaseCanvasBytes(values, count * sizeof(T)); }

    // Default-initialised: a resize writes nothing.
    template <typename U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }

    template <typename U>
    bool operator==(const CanvasAllocator<U>&) const {
        return true;
    }
};

using CanvasBytes = std::vector<std::uint8_t, CanvasAllocator<std::uint8_t>>;
