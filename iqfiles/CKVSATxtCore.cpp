/*
 * Shared engine of the VSA text readers, configured by a CKVSATxtTexts record that supplies the
 * message texts and the comma and integer rules. SetFileName clears infoValid. ReadHeader, called
 * directly or through GetFileInfo, scans the header, derives the rate from XDelta, counts the
 * sample lines and records the file's identity. ReadData refuses to run unless that description is
 * valid, then rereads the file and fills result, so the calls must come in that order. A failed
 * SetFileName or ReadHeader leaves infoValid false.
 */
#include "iqfiles/CKVSATxtCore.h"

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
#include "iqfiles/CKVSAHeader.h"

CKVSATxtCore::CKVSATxtCore(const CKVSATxtTexts& t) : texts(t) {}

CKVSATxtCore::~CKVSATxtCore() = default;

// Builds "className::name" for the call-stack entries, so each format reports under its own class.
std::string CKVSATxtCore::Method(const char* name) const {
    return std::string(texts.className) + "::" + name;
}

// When commas count as blanks, line is changed in place, so a caller that goes on to use the line
// sees the blanked text.
bool CKVSATxtCore::SampleLine(std::string& line, float& i, float& q) const {
    if (texts.commasAreBlanks)
        ckiqio::CommasToBlanks(line);
    return ckiqio::ParseIQ(line, i, q);
}

void CKVSATxtCore::SetFileName(const wchar_t* name) {
    try {
        infoValid = false;
        if (!name)
            throw new CKError("Null pointer to file name.");
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack(Method("SetFileName").c_str());
        throw;
    }
}

void CKVSATxtCore::ReadHeader(double multiplier) {
    try {
        infoValid = false;
        if (!fileName.IsSet())
            throw new CKError("Programming error: file name must be set before calling ReadHeader().");
        CKFileStream stream;
        if (!stream.OpenForReading(fileName.GetNarrowName()))
            throw new CKError(texts.openHeader);
        CKVSAHeader header;
        std::string line;
        float i = 0.0f;
        float q = 0.0f;
        // Complete(false) leaves out YScale, which these text formats do not need. The loop also
        // ends at the first line that parses as a sample, which marks the end of the header.
        while (!header.Complete(false) && ckiqio::ReadLine(stream.Get(), line, texts.readError)) {
            if (SampleLine(line, i, q))
                break;
            header.Take(line);
        }
        if (!header.hasXDelta)
            throw new CKError(texts.noXDelta);
        // For example, a multiplier of 1 and an XDelta of 1e-6 give 1e6 Hz. The check below also
        // refuses a zero, negative or NaN XDelta, since each of those fails the comparison with 0.
        const double rate = multiplier / header.xDelta;
        if (!(header.xDelta > 0.0) || !ckiqio::IsValidRate(rate))
            throw new CKError(texts.badRate);
        // Rewinding makes the count start from the top, so the sample line that ended the header
        // scan is counted too.
        if (!stream.Seek(0))
            throw new CKError(texts.openHeader);
        int64_t n = 0;
        while (ckiqio::ReadLine(stream.Get(), line, texts.readError)) {
            if (SampleLine(line, i, q))
                ++n;
        }
        // The samples are later handed over with an int count, so no more than INT32_MAX can be
        // held.
        if (n > INT32_MAX)
            throw new CKError(texts.tooMany);
        fileNumSamples = n;
        sampleRate = rate;
        span = header.Span(rate);
        centerFrequency = header.Center();
        timeOrigin = header.TimeOrigin();
        describedFile = stream.GetIdentity();
        infoValid = true;
    } catch (CKError* e) {
        e->AddToCallStack(Method("ReadHeader").c_str());
        throw;
    }
}

void CKVSATxtCore::GetFileInfo(const char* name, CKFileInfo* info, double multiplier) {
    try {
        if (!name)
            throw new CKError("Null pointer to file name.");
        if (!info)
            throw new CKError("Null pointer to file info.");
        ReadHeader(multiplier);
        // ReadHeader raises an error unless SetFileName was called first.
        info->SetSamples(true, fileNumSamples, 1.0f, sampleRate, centerFrequency, sampleRate);
    } catch (CKError* e) {
        e->AddToCallStack(Method("GetFileInfo").c_str());
        throw;
    }
}

void CKVSATxtCore::ReadData() {
    try {
        if (!fileName.IsSet())
            throw new CKError("Programming error: file name must be set before calling ReadData().");
        if (!infoValid)
            throw new CKError(texts.notDescribed);
        CKFileStream stream;
        if (!stream.OpenForReading(fileName.GetNarrowName()))
            throw new CKError(texts.openData);
        // The same count is no proof of the same file: a file that replaced the described one would give
        // its samples with the described rate. Compared before a line is read, so that a file that grew
        // since it was described is not read to its end first.
        ckiqio::CheckDescribedFile(stream, describedFile);
        // A file without any sample line is refused here, before any buffer is sized.
        if (fileNumSamples == 0)
            throw new CKError(texts.noData);
        const auto n = static_cast<std::size_t>(fileNumSamples);
        std::vector<float> re;
        std::vector<float> im;
        // An allocation failure is turned into a CKError, so callers catch the same kind of error
        // as for every other failure.
        try {
            re.assign(n, 0.0f);
            im.assign(n, 0.0f);
        } catch (const std::bad_alloc&) {
            throw new CKError(kErrorAllocation);
        }
        // The file is read a second time: if it changed since ReadHeader counted its samples, the count
        // no longer holds and the read fails instead of overrunning the buffers.
        std::string line;
        std::size_t k = 0;
        float largest = 0.0f;
        float i = 0.0f;
        float q = 0.0f;
        while (ckiqio::ReadLine(stream.Get(), line, texts.readError)) {
            if (!SampleLine(line, i, q))
                continue;
            // A sample past the counted number means the file changed since ReadHeader, and
            // stopping here keeps every write inside the buffers.
            if (k == n)
                throw new CKError(texts.readError);
            re[k] = i;
            im[k] = q;
            largest = std::fmax(largest, std::fmax(std::fabs(i), std::fabs(q)));
            ++k;
        }
        // Fewer samples than were counted also means the file changed.
        if (k != n)
            throw new CKError(texts.readError);
        ckiqio::CheckUnchangedWhileRead(stream);
        // For example, a peak of 32767 becomes 1.0. A file whose values all stay within ±10 is
        // taken as already scaled and left as it is.
        if (texts.integerScale && largest > 10.0f) {
            const float factor = 1.0f / 32767.0f;
            for (std::size_t j = 0; j < n; ++j) {
                re[j] *= factor;
                im[j] *= factor;
            }
        }
        // The array is created once and reused by later reads through this object.
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        result->Set(re.data(), im.data(), static_cast<int>(n), sampleRate, timeOrigin);
        result->SetCenterFrequency(centerFrequency);
        result->SetBandwidth(span);
    } catch (CKError* e) {
        e->AddToCallStack(Method("ReadData").c_str());
        throw;
    }
}
