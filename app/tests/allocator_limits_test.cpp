#include "shell/allocator_limits.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantorel::shell {
namespace {

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Blocks mapped on their own right now.
std::size_t mapped_blocks() {
    return mallinfo2().hblks;
}

TEST(AllocatorThresholds, ABlockOf256KiBIsMappedOnItsOwnAfterALargerOneWasFreed) {
    fix_allocator_thresholds();
    // Left to itself, glibc would now serve blocks up to 4 MiB from its arenas.
    void* large = std::malloc(4 << 20);
    ASSERT_NE(large, nullptr);
    std::free(large);
    const std::size_t before = mapped_blocks();
    void* block = std::malloc(256 << 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mapped_blocks(), before + 1);
    std::free(block);
    EXPECT_EQ(mapped_blocks(), before);
}
#endif

}  // namespace
}  // namespace vantorel::shell
