// What the writers of the system's own formats (.iqbin, .iqtxt) require of the array and the name before
// they create a file, in the order the checks are made.
#pragma once

class CKCArrayTD;

namespace ckiqio {

// Raises, in this order: "Null pointer to the input data array.", "Null pointer to the input data.",
// "Invalid number of input points." (no point), "Invalid sample rate." (not above 0, or not finite) and
// "Null pointer to file name." (hasFileName false).
void CheckWriterInput(const CKCArrayTD* data, bool hasFileName);

}  // namespace ckiqio
