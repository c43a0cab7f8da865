/*
 * Validates a writer's input before any file exists and throws a new CKError at the first failing
 * check. The name is checked last.
 */
#include "iqfiles/CKWriterInput.h"

#include <cmath>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"

namespace ckiqio {

void CheckWriterInput(const CKCArrayTD* data, bool hasFileName) {
    if (!data)
        throw new CKError("Null pointer to the input data array.");
    if (!data->GetData())
        throw new CKError("Null pointer to the input data.");
    if (data->GetNumPoints() < 1)
        throw new CKError("Invalid number of input points.");
    // The negated comparison also rejects NaN.
    if (!(data->GetSampleRate() > 0.0) || !std::isfinite(data->GetSampleRate()))
        throw new CKError("Invalid sample rate.");
    if (!hasFileName)
        throw new CKError("Null pointer to file name.");
}

}  // namespace ckiqio
