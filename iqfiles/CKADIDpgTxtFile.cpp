/*
 * Reads ADI DPG text captures. SetFileName, SetFileSampleRate, SetLayout and SetScale configure
 * the reader. ReadFileParams scans the whole file once and stores the sample count, span and file
 * identity, and ReadData reads the file a second time into the reused result array. GetFileInfo
 * and ReadData describe the file on demand, so callers need not call ReadFileParams first. The
 * stored identity lets both later calls tell whether the file on disk is still the one that was
 * counted. Every method adds its name to the call stack of any CKError passing through it.
 */
#include "iqfiles/CKADIDpgTxtFile.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKIQTextScan.h"

namespace {
// Raised both when a line read fails and when a file runs out of numbers before the counted
// samples are filled.
const char kReadError[] = "Error reading data from file.";
}  // namespace

CKADIDpgTxtFile::CKADIDpgTxtFile() = default;

CKADIDpgTxtFile::~CKADIDpgTxtFile() = default;

void CKADIDpgTxtFile::SetFileName(const wchar_t* name) {
    try {
        // Cleared before the null check, so even a rejected name makes the next GetFileInfo or
        // ReadData describe the file again.
        infoValid = false;
        if (!name)
            throw new CKError("Null pointer to file name.");
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack("CKADIDpgTxtFile::SetFileName");
        throw;
    }
}

void CKADIDpgTxtFile::SetFileSampleRate(double hz) {
    try {
        // The negated comparison also rejects NaN, because hz > 0.0 is false for it; isfinite
        // rejects infinity. A new rate does not clear infoValid, so the stored span keeps 0.8
        // times the earlier rate until the file is described again.
        if (!(hz > 0.0) || !std::isfinite(hz))
            throw new CKError("Sample rate being set to an invalid value.");
        sampleRate = hz;
    } catch (CKError* e) {
        e->AddToCallStack("CKADIDpgTxtFile::SetFileSampleRate");
        throw;
    }
}

void CKADIDpgTxtFile::SetLayout(int value) {
    try {
        if (value != kLayoutInterleaved && value != kLayoutBlocks)
            throw new CKError("Invalid data layout.");
        layout = value;
    } catch (CKError* e) {
        e->AddToCallStack("CKADIDpgTxtFile::SetLayout");
        throw;
    }
}

void CKADIDpgTxtFile::ReadFileParams() {
    try {
        if (!fileName.IsSet())
            throw new CKError("Programming error: File name must be set before calling ReadFileParams().");
        CKFileStream stream;
        if (!stream.OpenForReading(fileName.GetNarrowName()))
            throw new CKError("Error opening input file.");
        int64_t values = 0;
        float peak = 0.0f;
        std::string line;
        float v = 0.0f;
        // The scan counts every line ParseOne accepts, whatever the layout, and tracks the largest
        // scaled magnitude.
        while (ckiqio::ReadLine(stream.Get(), line, kReadError)) {
            if (!ckiqio::ParseOne(line, v))
                continue;
            ++values;
            peak = std::fmax(peak, std::fabs(v * scale));
        }
        // Two numbers make one I/Q pair, and an odd count drops the last number: 7 numbers give 3
        // samples.
        if (values < 2)
            throw new CKError("No valid data found in input file.");
        if (values / 2 > INT32_MAX)
            throw new CKError("Too many samples in input file.");
        fileNumSamples = values / 2;
        largest = peak;
        // Example: a 10 MHz sample rate gives an 8 MHz span.
        span = 0.8 * sampleRate;
        // The identity comes from the same open stream that was counted, so later comparisons are
        // against the file these counts describe.
        describedFile = stream.GetIdentity();
        infoValid = true;
    } catch (CKError* e) {
        e->AddToCallStack("CKADIDpgTxtFile::ReadFileParams");
        throw;
    }
}

void CKADIDpgTxtFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        // A description holds only while the file does: a file replaced since it was last described is
        // described anew.
        if (!infoValid || !ckiqio::IsDescribedFile(fileName.GetNarrowName(), describedFile))
            ReadFileParams();
        info->SetSamples(true, fileNumSamples, 1.0f, sampleRate, centerFrequency, span);
    } catch (CKError* e) {
        e->AddToCallStack("CKADIDpgTxtFile::GetFileInfo");
        throw;
    }
}

void CKADIDpgTxtFile::ReadData() {
    try {
        if (!infoValid)
            ReadFileParams();
        CKFileStream stream;
        if (!stream.OpenForReading(fileName.GetNarrowName()))
            throw new CKError("Error opening input file.");
        // Compares the newly opened file with the one the scan described, before any sample is
        // stored.
        ckiqio::CheckDescribedFile(stream, describedFile);
        // The scan limited fileNumSamples to INT32_MAX, so this count also fits the int passed to
        // Set below.
        const auto n = static_cast<std::size_t>(fileNumSamples);
        std::vector<float> re;
        std::vector<float> im;
        // An allocation failure becomes a CKError, the only exception type the surrounding
        // handlers pass on with a call-stack entry.
        try {
            re.assign(n, 0.0f);
            im.assign(n, 0.0f);
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
        std::string line;
        float v = 0.0f;
        if (layout == kLayoutInterleaved) {
            std::size_t k = 0;
            bool haveI = false;
            while (k < n && ckiqio::ReadLine(stream.Get(), line, kReadError)) {
                const bool number = ckiqio::ParseOne(line, v);
                if (haveI && number) {
                    im[k++] = v * scale;
                    haveI = false;
                } else if (number) {
                    re[k] = v * scale;
                    haveI = true;
                } else {
                    // A Q line must follow its I line directly; otherwise the I value is dropped.
                    haveI = false;
                }
            }
            if (k < n)
                throw new CKError(kReadError);
        } else {
            std::size_t k = 0;
            while (k < 2 * n && ckiqio::ReadLine(stream.Get(), line, kReadError)) {
                if (!ckiqio::ParseOne(line, v))
                    continue;
                (k < n ? re[k] : im[k - n]) = v * scale;
                ++k;
            }
            if (k < 2 * n)
                throw new CKError(kReadError);
        }
        // Checked after the last line but before result is touched, so a failed read leaves the
        // previous result as it was.
        ckiqio::CheckUnchangedWhileRead(stream);
        // The result array is created on the first read and reused by later reads.
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        result->Set(re.data(), im.data(), static_cast<int>(n), sampleRate, 0.0);
        result->SetCenterFrequency(centerFrequency);
        result->SetBandwidth(span);
    } catch (CKError* e) {
        e->AddToCallStack("CKADIDpgTxtFile::ReadData");
        throw;
    }
}
