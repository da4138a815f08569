#include "program/allocator_probe.hpp"

#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantorel::testing {
namespace {

// A block the compiler must take as used and as coming from anywhere, so that it keeps the
// malloc and the free and lets the probe read the word before it.
void* kept_malloc(std::size_t size) {
    void* p = std::malloc(size);
    asm volatile("" : "+r"(p) : : "memory");
    return p;
}

// glibc marks a chunk mapped on its own in the size word before the block (other threads may map
// and unmap their own blocks meanwhile, so a count of mappings would not tell).
bool mapped_on_its_own(void* block) {
    constexpr std::size_t kIsMmapped = 0x2;
    return (static_cast<const std::size_t*>(block)[-1] & kIsMmapped) != 0;
}

}  // namespace

AllocatorProbe probe_allocator() {
    AllocatorProbe probe;
#if defined(__GLIBC__)
    if (!kLibcAllocator) return probe;
    // Left to itself, glibc would now serve blocks up to 4 MiB from its arenas and keep up to
    // 8 MiB of free top.
    void* large = kept_malloc(4 << 20);
    std::free(large);

    // A block above the threshold is mapped on its own when no free space of the arena holds
    // it: 3 MiB, more than an arena that gives back its top keeps free.
    void* block = kept_malloc(3 << 20);
    probe.large_block_mapped_alone = block && mapped_on_its_own(block);
    std::free(block);

    // 4 MiB in blocks below the threshold, more than the arena's free lists hold, so most come
    // from its top; freed in order, they join the top, which is then given back down to about
    // the threshold and the arena's pad (left to itself, glibc would keep all of it).
    std::vector<void*> blocks(64);
    for (auto& p : blocks) p = kept_malloc(64 << 10);
    for (auto* p : blocks) std::free(p);
    probe.free_top_given_back = mallinfo2().keepcost < (2u << 20);
#endif
    return probe;
}

std::string describe(const AllocatorProbe& probe) {
    const auto word = [](bool b) { return b ? "yes" : "no"; };
    return std::string("allocator probe: large block mapped alone ") +
           word(probe.large_block_mapped_alone) + ", free top given back " +
           word(probe.free_top_given_back);
}

}  // namespace vantorel::testing
