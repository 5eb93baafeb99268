#pragma once
// The bytes the heap has handed out and not taken back, for tests of what a structure costs.

#include <cstddef>
#include <malloc.h>

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer's runtime
#endif

inline size_t HeapInUse() {
#ifdef __SANITIZE_ADDRESS__
    // the sanitizer's allocator stands in for the C library's, whose counts then stay at zero
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}
