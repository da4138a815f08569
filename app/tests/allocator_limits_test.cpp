#include "shell/allocator_limits.hpp"

#include <gtest/gtest.h>

#include "program/allocator_probe.hpp"

namespace vantorel::shell {
namespace {

// The program's own call is checked in its window test; this one checks what the call does.
TEST(AllocatorThresholds, LargeBlocksAreMappedAloneAndTheFreeTopIsGivenBack) {
    if (!testing::kLibcAllocator) GTEST_SKIP() << "a sanitizer's allocator replaces glibc's";
    fix_allocator_thresholds();
    const auto probe = testing::probe_allocator();
    EXPECT_TRUE(probe.large_block_mapped_alone);
    EXPECT_TRUE(probe.free_top_given_back);
}

}  // namespace
}  // namespace vantorel::shell
