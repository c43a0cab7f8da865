/*
 * Reads ADI VSA text files through the shared CKVSATxtCore, which is configured with this format's
 * error texts and flags, and writes complex arrays back out in the same text form. Each read call
 * is forwarded to the core. ReadHeader and GetFileInfo pass the stored time-step multiplier, so it
 * applies to the next header scan. WriteToFile uses only the stored name and the given array.
 */
#include "iqfiles/CKADIVSATxtFile.h"

#include <cmath>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKIQTextScan.h"

namespace {

// Same layout as the Agilent text reader's table; this format differs in its texts and in setting
// both final flags to true.
const CKVSATxtTexts kTexts = {
    "CKADIVSATxtFile",
    "Error opening ADI txt file.",
    "Error opening ADI VSA txt file.",
    "The parameter \"XDelta\" was not found in the ADI VSA txt file.",
    "Invalid sample rate for an ADI VSA txt file.",
    "Programming error: ReadHeader() must be called before calling ReadData() for ADI VSA txt files.",
    "No valid data found in ADI VSA txt file.",
    "Error reading data from ADI VSA txt file.",
    "Too many samples in ADI VSA txt file.",
    true,
    true,
};

}  // namespace

CKADIVSATxtFile::CKADIVSATxtFile() : core(kTexts) {}

void CKADIVSATxtFile::SetFileName(const wchar_t* name) {
    core.SetFileName(name);
}

void CKADIVSATxtFile::ReadHeader() {
    core.ReadHeader(timeStepMultiplier);
}

void CKADIVSATxtFile::GetFileInfo(const char* name, CKFileInfo* info) {
    core.GetFileInfo(name, info, timeStepMultiplier);
}

void CKADIVSATxtFile::ReadData() {
    core.ReadData();
}

void CKADIVSATxtFile::WriteToFile(const CKCArrayTD* data) {
    try {
        if (!core.GetNarrowName())
            throw new CKError("Programming error: file name must be set before calling WriteToFile().");
        if (!data)
            throw new CKError("Null pointer to input data.");
        const double rate = data->GetSampleRate();
        if (!ckiqio::IsValidRate(rate))
            throw new CKError("Invalid sample rate.");
        const int n = data->GetNumPoints();
        const CKComplex* samples = data->GetData();
        // Every sample is checked before the file is created, so a non-finite value fails without
        // replacing an existing file.
        for (int k = 0; k < n; ++k) {
            if (!std::isfinite(samples[k].re) || !std::isfinite(samples[k].im))
                throw new CKError("Invalid input data.");
        }
        CKFileStream stream;
        if (!stream.Create(core.GetNarrowName()))
            throw new CKError("Error creating ADI VSA txt file.");
        const double center = data->GetCenterFrequency();
        // Without a positive bandwidth, the band is taken as the sample rate. Centre 1e9 Hz and
        // rate 2e6 Hz give FreqValidMax 1001000000.0 and FreqValidMin 999000000.0.
        const double halfBand = (data->GetBandwidth() > 0.0 ? data->GetBandwidth() : rate) / 2.0;
        const double origin = data->GetTimeOrigin();
        std::string header = "InputZoom\tTRUE\n";
        header += ckiqio::FormatC("InputCenter\t%.1lf\n", center);
        // Seconds per sample: a 2e6 Hz rate writes 5.000000000E-07.
        header += ckiqio::FormatC("XDelta\t%.9lE\n", 1.0 / rate);
        header += "XDomain\t2\nXUnit\tSec\n";
        header += ckiqio::FormatC("FreqValidMax\t%.1lf\n", center + halfBand);
        header += ckiqio::FormatC("FreqValidMin\t%.1lf\n", center - halfBand);
        // XStart is the negated time origin; an origin of 1e-3 s writes -1.000000000E-03.
        header += origin == 0.0 ? std::string("XStart\t0.0\n") : ckiqio::FormatC("XStart\t%.9lE\n", -origin);
        header += "Y\n";
        if (!stream.Write(header.data(), header.size()))
            throw new CKError("Error writing header to ADI VSA txt file.");
        std::string block;
        for (int k = 0; k < n; ++k) {
            block += ckiqio::FormatC("%e,%e\n", static_cast<double>(samples[k].re),
                                     static_cast<double>(samples[k].im));
            // Lines are gathered and written in chunks of about 64 KiB. The last sample always
            // flushes the rest, and with n = 0 only the header is written.
            if (block.size() >= 65536 || k == n - 1) {
                if (!stream.Write(block.data(), block.size()))
                    throw new CKError("Error writing data to ADI VSA txt file.");
                block.clear();
            }
        }
        // The close is checked like each write, so a failure while closing also raises.
        if (!stream.Close())
            throw new CKError("Error writing data to ADI VSA txt file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKADIVSATxtFile::WriteToFile");
        throw;
    }
}
