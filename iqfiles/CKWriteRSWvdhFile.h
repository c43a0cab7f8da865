// Writes R&S waveform pairs: the header base.wvh as one line of tags ("{TYPE:RAW16LE}{COMPONENTS:IQ}
// {RESOLUTION:16}", date, "{CLOCK:...}", "{REFLEVEL:...}" from the scale factor, "{FREQUENCY:...}") and the
// samples base.wvd as little-endian 16-bit I/Q pairs of value = volts / scale factor. The data file stays
// open across WriteData calls; every write is flushed and checked (code 4), and CloseDataFile reports a
// failed close. Files are opened by the UTF-8 form of their names.
#pragma once

#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKInt16Block.h"

class CKCArrayTD;

class CKWriteRSWvdhFile {
public:
    // A null name raises "Null pointer to file name."; stores the base (without .wvh or .wvd).
    void SetFileName(const wchar_t* name);
    void SetScaleFactor(float voltsPerStep) { scaleFactor = voltsPerStep; }
    void SetClock(double hz) { clock = hz; }
    void SetFrequency(double hz) { frequency = hz; }

    // Closes any open data file, then creates base.wvd.
    void CreateDataFile();
    // Writes base.wvh. The clock must be above 0.
    void WriteHeader();
    // Appends the samples to the data file, creating it first when none is open. A sample that is not
    // finite raises "Invalid input data."; an array of 0 points writes nothing.
    void WriteData(const CKCArrayTD* data);
    // Closes the data file; a close that loses data raises code 4.
    void CloseDataFile();

    const std::wstring& GetBaseName() const { return baseName; }

private:
    float scaleFactor = 0.0f;
    double clock = 0.0;
    double frequency = 0.0;
    CKDateTime date;  // all zero: the header carries the current UTC time
    std::wstring baseName;
    CKFileStream dataStream;
    CKInt16Block buffers;
};
