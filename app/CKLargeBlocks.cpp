#include "app/CKLargeBlocks.h"

#include <malloc.h>

bool ReturnLargeBlocksWhenFreed() {
    // A fixed threshold for mapped blocks stops the allocator from raising it (up to 32 MiB) each time a
    // mapped block is freed, and with it the point at which a heap gives memory back (twice that).
    //
    // The size: the steps of a capture of 8192 samples allocate blocks of 32 KiB to 2 MiB (the captures,
    // the correlations and their interpolation) dozens of times a second; below the threshold they are
    // reused from the heaps without a system call. A capture of 1,048,576 samples works in arrays of 4 MiB
    // to 32 MiB (8 bytes a complex sample), which are mapped and go back when freed; at that size the
    // mapping's cost (its page faults) is small beside the work done on the array. A threshold of 1 MiB
    // mapped a block of every short step as well and faulted in some 50 MB a second.
    //
    // The trimming threshold would otherwise stay at 128 KiB once the other is fixed: a heap would give
    // back and fault in again, at every short step, the room of the blocks it reuses.
    const int bytes = static_cast<int>(kLargeBlockBytes);
    const bool mapped = mallopt(M_MMAP_THRESHOLD, bytes) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, bytes) == 1;
    return mapped && trimmed;
}
