#pragma once
// How the C allocator gives freed memory back.

namespace vantorel::shell {

// Fixes the C library allocator's thresholds at its start values: blocks of 128 KiB and more
// are mapped on their own and unmapped when freed, and an arena gives back its free top from
// 128 KiB on. Left to itself, glibc raises both thresholds to the largest block freed so far
// (replies of several hundred KiB), after which each worker thread's arena keeps about twice
// that much freed memory for good. Called first thing in the process.
void fix_allocator_thresholds();

}  // namespace vantorel::shell
