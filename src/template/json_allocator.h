#pragma once
// The allocator beneath every JSON document, parser stack and output buffer.
// RapidJSON's own returns null when memory runs out, and RapidJSON then writes
// through it; this one throws std::bad_alloc, which RapidJSON lets pass, leaving
// the document it was building unfinished but sound.

#include <rapidjson/allocators.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cstddef>
#include <cstdlib>
#include <new>

class JsonBaseAllocator {
public:
    static const bool kNeedFree = true;

    void* Malloc(std::size_t size) {
        if (size == 0) return nullptr;
        void* block = std::malloc(size);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    void* Realloc(void* block, std::size_t /*oldSize*/, std::size_t newSize) {
        if (newSize == 0) {
            std::free(block);
            return nullptr;
        }
        // On failure the old block stays as it was, still owned by the caller.
        void* grown = std::realloc(block, newSize);
        if (grown == nullptr) throw std::bad_alloc();
        return grown;
    }
    static void Free(void* block) { std::free(block); }
};

using JsonAllocator = rapidjson::MemoryPoolAllocator<JsonBaseAllocator>;
using JsonStringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, JsonBaseAllocator>;
