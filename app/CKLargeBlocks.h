// Large blocks of memory go back to the system as soon as they are freed. The C library's allocator
// otherwise learns from every large block freed to keep the next ones of that size in its heaps, and a
// heap keeps the memory freed inside it: after one long capture the process would keep, for as long as it
// runs, much of the memory that capture needed.
#pragma once

#include <cstddef>

// Blocks of this size and above are mapped from the system one by one and unmapped when freed; a heap
// gives back free memory at its top beyond this size.
constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

// Fixes the allocator's two thresholds (mapped blocks, heap trimming) at kLargeBlockBytes for the whole
// process; the application calls it first thing at start-up, before any other thread runs. False when the
// allocator refuses a setting (it then keeps its own rule for that one).
bool ReturnLargeBlocksWhenFreed();
