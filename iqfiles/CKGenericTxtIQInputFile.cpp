/*
 * Reads an IQ text file whose sample lines hold I Q, or time I Q, separated by commas or blanks.
 * ReadFileParams counts the sample lines, derives the rate from the times in the timed layout, and
 * records the file's identity. GetFileInfo and ReadData compare against that identity, so samples
 * of a replaced file never take the described rate. ReadData then reopens the file and copies only
 * the window's sample lines.
 */
#include "iqfiles/CKGenericTxtIQInputFile.h"

#include <string>

#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKReadWindow.h"

namespace {
const char kReadError[] = "Error reading data from file.";
}  // namespace

void CKGenericTxtIQInputFile::SetFileName(const wchar_t* name) {
    try {
        // Cleared first, so even a refused name drops the earlier description.
        infoValid = false;
        if (!name)
            throw new CKError("Null pointer to file name.");
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack("CKGenericTxtIQInputFile::SetFileName");
        throw;
    }
}

void CKGenericTxtIQInputFile::SetLayout(int value) {
    // Only a change invalidates, since each layout parses lines differently.
    if (value != layout)
        infoValid = false;
    layout = value;
}

bool CKGenericTxtIQInputFile::SampleLine(std::string& line, float& i, float& q, double& t) const {
    // Commas become blanks, so one parser reads both .TXT and .CSV lines. In the I Q layout, t
    // keeps its earlier value.
    ckiqio::CommasToBlanks(line);
    if (layout == kLayoutTimeIQ)
        return ckiqio::ParseTimeIQ(line, t, i, q);
    return ckiqio::ParseIQ(line, i, q);
}

void CKGenericTxtIQInputFile::ReadFileParams() {
    try {
        infoValid = false;
        if (layout != kLayoutIQ && layout != kLayoutTimeIQ)
            throw new CKError("Programming error: Data format be set before calling ReadFileParams().");
        CKFileStream stream;
        if (!fileName.IsSet() || !stream.OpenForReading(fileName.GetNarrowName()))
            throw new CKError("Error opening input file.");
        int64_t n = 0;
        double first = 0.0;
        double last = 0.0;
        std::string line;
        float i = 0.0f;
        float q = 0.0f;
        double t = 0.0;
        while (ckiqio::ReadLine(stream.Get(), line, kReadError)) {
            // Lines that do not parse as samples, such as headers, are skipped and not counted.
            if (!SampleLine(line, i, q, t))
                continue;
            if (n == 0)
                first = t;
            last = t;
            ++n;
        }
        if (n == 0)
            throw new CKError("No valid data found in input file.");
        // The count must fit the int that ReadData passes to SetSize.
        if (n > INT32_MAX)
            throw new CKError("Too many samples in input file.");
        if (layout == kLayoutTimeIQ) {
            // n samples span n-1 intervals: five lines timed 0, 0.25, 0.5, 0.75 and 1.0 give 4 /
            // 1.0 = 4 Hz. Equal or falling times are refused below, whatever this division gave.
            const double rate = static_cast<double>(n - 1) / (last - first);
            if (!(last > first) || !ckiqio::IsValidRate(rate))
                throw new CKError("Invalid time values in input file.");
            fileSampleRate = rate;
            firstTime = first;
        }
        fileNumSamples = n;
        // In the I Q layout the rate is the one already held; in both layouts the span takes the
        // rate.
        span = fileSampleRate;
        describedFile = stream.GetIdentity();
        // Set last, so any error above leaves the description invalid.
        infoValid = true;
    } catch (CKError* e) {
        e->AddToCallStack("CKGenericTxtIQInputFile::ReadFileParams");
        throw;
    }
}

void CKGenericTxtIQInputFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        // A description holds only while the file does: a file replaced since it was last described is
        // described anew.
        if (!infoValid || !ckiqio::IsDescribedFile(fileName.GetNarrowName(), describedFile))
            ReadFileParams();
        info->SetSamples(true, fileNumSamples, 1.0f, fileSampleRate, fileCenterFrequency, span);
    } catch (CKError* e) {
        e->AddToCallStack("CKGenericTxtIQInputFile::GetFileInfo");
        throw;
    }
}

void CKGenericTxtIQInputFile::ReadData() {
    try {
        if (!infoValid)
            ReadFileParams();
        // The I Q layout's rate does not come from the file and is not checked in ReadFileParams,
        // so it is checked here.
        if (!ckiqio::IsValidRate(fileSampleRate))
            throw new CKError("Invalid sample rate.");
        CKFileStream stream;
        if (!stream.OpenForReading(fileName.GetNarrowName()))
            throw new CKError("Error opening input file.");
        const CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, fileSampleRate, 0.0);
        // Old samples are dropped before the identity check, so a refused read leaves no samples.
        FreeData();
        // Samples of a file that replaced the described one would take the described rate. Compared before
        // a line is read, so that a file that grew since it was described is not read to its end first.
        ckiqio::CheckDescribedFile(stream, describedFile);
        sampleRate = fileSampleRate;
        centerFrequency = fileCenterFrequency;
        timeOrigin = plan.timeOrigin;
        try {
            if (plan.numRead > 0) {
                SetSize(static_cast<int>(plan.numRead));
                std::string line;
                float i = 0.0f;
                float q = 0.0f;
                double t = 0.0;
                int64_t seen = 0;
                int64_t taken = 0;
                // seen counts only sample lines, so plan.first skips samples rather than text
                // lines. The loop stops at numRead without reading the rest of the file.
                while (taken < plan.numRead && ckiqio::ReadLine(stream.Get(), line, kReadError)) {
                    if (!SampleLine(line, i, q, t))
                        continue;
                    if (seen++ < plan.first)
                        continue;
                    data[taken++] = CKComplex(i, q);
                }
                // A file with fewer sample lines than the plan asked for fails instead of giving a
                // short record.
                if (taken < plan.numRead)
                    throw new CKError(kReadError);
                complexData = true;
            }
            ckiqio::CheckUnchangedWhileRead(stream);
        } catch (CKError*) {
            // Partly filled samples are not kept after any failure.
            FreeData();
            throw;
        }
        plan.AddZeros(this, fileCenterFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKGenericTxtIQInputFile::ReadData");
        throw;
    }
}
