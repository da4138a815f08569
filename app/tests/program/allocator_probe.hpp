#pragma once
// Whether the C library's allocator runs with the thresholds that the program fixes at its start,
// told by what it does: a block of 3 MiB is mapped on its own after a block of 4 MiB was freed,
// and the main arena gives back its free top from 128 KiB on. Only glibc's allocator can tell; a
// sanitizer's allocator takes its place, and then the probe has nothing to say.
#include <cstdlib>  // the C library's own macros, __GLIBC__ among them
#include <string>

// g++ names its sanitizers with macros of its own, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOREL_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define VANTOREL_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace vantorel::testing {

#if defined(__GLIBC__) && !defined(VANTOREL_SANITIZER_ALLOCATOR)
inline constexpr bool kLibcAllocator = true;
#else
inline constexpr bool kLibcAllocator = false;
#endif

struct AllocatorProbe {
    bool large_block_mapped_alone = false;
    bool free_top_given_back = false;
};

// Runs on the main thread, whose blocks come from the main arena.
AllocatorProbe probe_allocator();

// "allocator probe: large block mapped alone yes, free top given back yes"
std::string describe(const AllocatorProbe& probe);

}  // namespace vantorel::testing
