#include "shell/allocator_limits.hpp"

#include <cstdlib>  // the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantorel::shell {

void fix_allocator_thresholds() {
#if defined(__GLIBC__)
    constexpr int kThreshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThreshold);
    mallopt(M_TRIM_THRESHOLD, kThreshold);
#endif
}

}  // namespace vantorel::shell
