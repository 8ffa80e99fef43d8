#pragma once
// Address space that stands for a huge text without memory behind it: the
// bytes are mapped but never touched, so every check that must refuse before
// reading can be tried at sizes no test could fill.

#include <sys/mman.h>

#include <cstddef>
#include <string_view>

class UntouchedBytes {
public:
    explicit UntouchedBytes(std::size_t size) : size_(size) {
        void* start = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        data_ = start == MAP_FAILED ? nullptr : static_cast<const char*>(start);
    }
    ~UntouchedBytes() {
        if (data_ != nullptr) munmap(const_cast<char*>(data_), size_);
    }
    UntouchedBytes(const UntouchedBytes&) = delete;
    UntouchedBytes& operator=(const UntouchedBytes&) = delete;

    std::string_view view() const { return {data_, size_}; }
    bool mapped() const { return data_ != nullptr; }

private:
    std::size_t size_;
    const char* data_;
};
