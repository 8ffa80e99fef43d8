#pragma once
// For death tests whose child runs a call with its address space limited, so that
// an allocation far beyond the input fails there instead of succeeding lazily.
// The sanitizer's allocator does not honour the limit: such tests skip under it.

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

namespace testlimits {

inline std::size_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

inline void limitAddressSpace(std::size_t bytes) {
    const rlimit limit{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
}

}  // namespace testlimits
