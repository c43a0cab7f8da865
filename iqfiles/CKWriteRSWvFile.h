// Writes R&S .wv waveform files: "{TYPE: SMU-WV,0}", "{DATE:...}", "{CLOCK:...}", "{LEVEL OFFS:0.0, 0.0}",
// "{FREQUENCY:...}", then "{SAMPLES:N}" and "{WAVEFORM-<4N+1>:#" with the samples as little-endian 16-bit
// I/Q pairs and a closing "}". The waveform is stored at full scale: its largest |I| or |Q| becomes 32767.
// The file is opened by its UTF-8 name in each call; every write and close is checked (code 4).
#pragma once

#include <optional>

#include "core/CKDate.h"
#include "iqfiles/CKFileName.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;

class CKWriteRSWvFile {
public:
    // A null name raises "Null pointer to file name.".
    void SetFileName(const wchar_t* name);
    void SetClock(double hz) { clock = hz; }
    void SetFrequency(double hz) { frequency = hz; }
    // The date written; null (or an all-zero date) writes the current UTC time.
    void SetDate(const CKDateTime* date);

    // Creates the file (replacing any of that name) with the first five tags. The clock must be above 0.
    void WriteHeader();
    // Appends the samples tags and the samples of the array; an array of 0 points writes nothing. An
    // all-zero array is written as zeros; a sample that is not finite raises "Invalid input data.".
    void WriteData(const CKCArrayTD* data);

    // True when the upper-cased last component of the name contains ".WV" but neither ".WVD" nor ".WVH".
    static bool IsRSWvFileName(const wchar_t* name);

private:
    double clock = 0.0;
    double frequency = 0.0;
    std::optional<CKDateTime> date;
    CKFileName fileName;
    CKInt16Block buffers;
};
