#include "render/canvas_memory.h"

#include <sys/mman.h>

#include <cstring>

namespace {

constexpr std::size_t kHugePage = std::size_t{1} << 21;

std::size_t roundUpToHugePage(std::uintptr_t value) { return (value + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* allocateCanvasBytes(std::size_t size) {
    if (size < kHugePage) return ::operator new(size);
    if (size > SIZE_MAX - kHugePage - sizeof(void*)) throw std::bad_alloc();
    // The bytes start at the first 2 MiB boundary past room for the block's own
    // address; the pages before it are never touched.
    void* block = ::operator new(size + kHugePage + sizeof(void*));
    auto* bytes = reinterpret_cast<std::uint8_t*>(roundUpToHugePage(reinterpret_cast<std::uintptr_t>(block) + sizeof(void*)));
    std::memcpy(bytes - sizeof(void*), &block, sizeof(void*));
    ::madvise(bytes, roundUpToHugePage(size), MADV_HUGEPAGE);  // advice only: without it the pages are smaller
    return bytes;
}

void releaseCanvasBytes(void* bytes, std::size_t size) {
    if (size < kHugePage) return ::operator delete(bytes);
    void* block = nullptr;
    std::memcpy(&block, static_cast<std::uint8_t*>(bytes) - sizeof(void*), sizeof(void*));
    ::operator delete(block);
}
