// The one fuzz harness of the IQ file readers. Built with VEXO_FUZZ_READER naming a reader (the reader's
// class name without "CK", as CKIQReader::Name gives it) it is that reader's libFuzzer entry; otherwise the
// corpus replay test calls it for every reader, with every file of corpus/<reader>/.
#pragma once

#include <cstddef>
#include <cstdint>

namespace iqfuzz {

// Feeds one input to the reader of the kind, once for every row of the format table it serves (its
// layouts and time steps), as the data manager drives it: the input becomes the file, or the header and
// data files, of the row's names; the reader is named, set up and asked to describe the file, then to
// read it whole and by windows that cross both ends of the file and of the int64 range. A CKError passes
// silently; anything else escapes. Every value a reader delivers without refusing the file (the
// description's and its own rate, centre, span, origin and scale; each read's rate, origin, centre,
// bandwidth and samples) must be finite, and a rate above 0 with a finite 1 / rate: otherwise the process
// aborts with a message naming the reader and the value. Returns what the reader made of the input.
struct FuzzOutcome {
    int rows = 0;       // the rows of the format table the input was fed through
    int described = 0;  // of those, the ones whose description the reader gave without refusing the file
    int reads = 0;      // the reads, over all rows, that delivered samples without refusing the file
};
FuzzOutcome FuzzReader(int kind, const uint8_t* data, size_t size);

}  // namespace iqfuzz
