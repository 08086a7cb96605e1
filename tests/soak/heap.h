#pragma once

#include <cstddef>
#include <fstream>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// Declared here, since GCC installs no header for it; the sanitizer's runtime has it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes of heap the process holds now. Under AddressSanitizer the C library's allocator is not
// used, so the sanitizer's own count of live allocations stands in for it.
inline std::size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped on their own and counted apart from the arena.
    return info.uordblks + info.hblkhd;
#endif
}

// The process's resident memory in pages, for the record: it also counts pages that the allocator
// keeps but the program no longer uses, so it is printed, not compared.
inline long residentPages()
{
    long size = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> size >> resident;
    return resident;
}
