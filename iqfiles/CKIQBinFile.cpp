/*
 * Reads and writes the .iqbin format laid out in CKIQBinFile.h, where the anonymous helper parses
 * the header for both read paths. GetFileInfo opens the name it is given, validates the header and
 * keeps its count, rate, centre, origin and any version 2 record, then stamps the file's identity.
 * ReadFromFile reopens the name from SetFileName, checks that it is still the file described, and
 * decodes the planned window. WriteToFile always writes version 2. infoValid gates both the read
 * and the record that GetModFileInfo returns, so a description must succeed before ReadFromFile.
 */
#include "iqfiles/CKIQBinFile.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKLittleEndian.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKWriterInput.h"

namespace {

constexpr int64_t kSampleBytes = 8;

// The fields of the fixed 32-byte header, decoded before the version is checked.
struct Header {
    int32_t version = 0;
    int32_t numSamples = 0;
    double sampleRate = 0.0;
    double timeOrigin = 0.0;
    double centerFrequency = 0.0;
};

// Opens the file and reads its header; returns the offset of sample 0.
int64_t OpenAndReadHeader(CKFileStream* file, const char* name, Header* header) {
    // Leaves the stream just past the 32 header bytes, where GetFileInfo reads a version 2 extra
    // next. Only versions 1 and 2 return, giving data offsets of 32 and 1056.
    if (!file->OpenForReading(name))
        throw new CKError("Error opening IQ binary input file.");
    uint8_t bytes[CKIQBinFile::kHeaderSize];
    if (!file->Read(bytes, sizeof bytes))
        throw new CKError("Error reading the header from an IQ binary file.");
    header->version = lei::GetI32(bytes + 0);
    header->numSamples = lei::GetI32(bytes + 4);
    header->sampleRate = lei::GetF64(bytes + 8);
    header->timeOrigin = lei::GetF64(bytes + 16);
    header->centerFrequency = lei::GetF64(bytes + 24);
    if (header->version == 1)
        return CKIQBinFile::kHeaderSize;
    if (header->version == 2)
        return CKIQBinFile::kHeaderSize + CKIQBinFile::kExtraSize;
    throw new CKError("Invalid file version for an IQ binary file.");
}

}  // namespace

CKIQBinFile::CKIQBinFile() = default;
CKIQBinFile::~CKIQBinFile() = default;

void CKIQBinFile::SetFileName(const wchar_t* name) {
    try {
        // Cleared first, so even a name that fails to set demands a new description.
        infoValid = false;
        fileName.Set(name);
    } catch (CKError* e) {
        e->AddToCallStack("CKIQBinFile::SetFileName");
        throw;
    }
}

void CKIQBinFile::GetFileInfo(const char* name, CKFileInfo* info) {
    CKFileStream file;
    try {
        // Every call starts invalid, so a throw anywhere below leaves infoValid false and a reset
        // record. Because hasDescribed is already true by then, a later WriteToFile without its
        // own record stores that reset record's encoding.
        infoValid = false;
        hasDescribed = true;
        modFileInfo.Reset();
        if (!name)
            throw new CKError("Null pointer to file name.");
        if (!info)
            throw new CKError("Null pointer to file info.");
        Header header;
        OpenAndReadHeader(&file, name, &header);
        // The record is taken only once the whole header has passed its checks, so an invalid file never
        // leaves its record behind.
        CKModFileInfo record;
        // Only version 2 carries the 1024-byte extra; a version 1 file keeps the default record.
        if (header.version == 2) {
            uint8_t extra[kExtraSize];
            if (!file.Read(extra, sizeof extra))
                throw new CKError("Error reading the header extra from an IQ binary file.");
            CKModFileInfo stored;
            stored.Decode(extra);
            record.Set(&stored);
        }
        file.Close();
        // Checked after the close; a count of zero is valid and describes an empty file.
        if (header.numSamples < 0)
            throw new CKError("Invalid number of data points for an IQ binary file.");
        if (!ckiqio::IsValidRate(header.sampleRate))
            throw new CKError("Invalid sample rate for an IQ binary file.");

        // The centre and the origin are no more required than the text formats' optional keys: a value
        // that is not finite counts as none.
        const double centre = ckiqio::OptionalValue(true, header.centerFrequency);
        info->SetSamples(true, header.numSamples, 1.0f, header.sampleRate, centre, header.sampleRate);
        // The info reports origin 0 and a default start time, while the object keeps the header's
        // origin for the read plan.
        info->timeOrigin = 0.0;
        info->SetStartTime(CKDateTime());

        fileNumSamples = header.numSamples;
        sampleRate = header.sampleRate;
        centerFrequency = centre;
        timeOrigin = ckiqio::OptionalValue(true, header.timeOrigin);
        modFileInfo.Set(&record);
        // The identity lets ReadFromFile detect a file replaced or altered after this point.
        describedFile = file.GetIdentity();
        infoValid = true;
    } catch (CKError* e) {
        e->AddToCallStack("CKIQBinFile::GetFileInfo");
        throw;
    }
}

const CKModFileInfo& CKIQBinFile::GetModFileInfo() const {
    // One shared reset record serves every object whose last description did not succeed.
    static const CKModFileInfo kReset;
    return infoValid ? modFileInfo : kReset;
}

void CKIQBinFile::SetModFileInfo(const CKModFileInfo* record) {
    try {
        if (!record) {
            writeRecord.reset();
            return;
        }
        // Allocated once and reused; later calls copy into the same record.
        if (!writeRecord)
            writeRecord.reset(new CKModFileInfo());
        *writeRecord = *record;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKIQBinFile::SetModFileInfo");
    }
}

void CKIQBinFile::ReadFromFile() {
    CKFileStream file;
    try {
        if (!fileName.IsSet())
            throw new CKError("Null pointer to file name.");
        if (!infoValid)
            throw new CKError("Programming error: ReadFileParams() must be called prior to ReadFromFile().");
        if (!result)
            result.reset(new CKCArrayTD());
        // An unwindowed read of an empty file throws, while a window over it goes on to the
        // planner.
        if (!windowed && fileNumSamples < 1)
            throw new CKError("Invalid number of data points for an IQ binary file.");
        // The plan works from the described count: first and numRead select the samples, and
        // timeOrigin is the origin of the window.
        CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, timeOrigin);
        if (plan.numRead > 0) {
            Header header;
            int64_t dataOffset = OpenAndReadHeader(&file, fileName.GetNarrowName(), &header);
            ckiqio::CheckDescribedFile(file, describedFile);
            // The file may have changed since it was described: its size, not the header, bounds the read,
            // and it is checked before any buffer is sized.
            int64_t available = (file.GetSize() - dataOffset) / kSampleBytes;
            if (plan.first + plan.numRead > available)
                throw new CKError("Error reading the data from an IQ binary file.");
            if (!file.Seek(dataOffset + kSampleBytes * plan.first))
                throw new CKError("Error seeking to start of read in an IQ binary file.");
            size_t floatsNeeded = 2 * static_cast<size_t>(plan.numRead);
            // The buffer is kept while its size lies between the needed count and twice it. One of
            // 2000 floats serves reads needing 1000 to 2000, while a read needing 999 reallocates.
            // It is reset before the new allocation, so a failed allocation leaves no buffer and a
            // size of zero.
            if (bufferFloats < floatsNeeded || bufferFloats > 2 * floatsNeeded) {
                buffer.reset();
                bufferFloats = 0;
                buffer.reset(new (std::nothrow) float[floatsNeeded]);
                if (!buffer)
                    throw new CKError(kErrorAllocation);
                bufferFloats = floatsNeeded;
            }
            if (!file.Read(buffer.get(), floatsNeeded * sizeof(float)))
                throw new CKError("Error reading the data from an IQ binary file.");
            ckiqio::CheckUnchangedWhileRead(file);
            file.Close();
            int n = static_cast<int>(plan.numRead);
            result->SetSize(n);
            // Decoded byte by byte rather than read as floats, so the file's little-endian order
            // holds on any host.
            const auto* bytes = reinterpret_cast<const uint8_t*>(buffer.get());
            CKComplex* samples = result->GetData();
            // A sample with a part that is not finite reads as 0, as a text sample line that holds one does.
            for (int i = 0; i < n; ++i) {
                const float re = lei::GetF32(bytes + 8 * i);
                const float im = lei::GetF32(bytes + 8 * i + 4);
                samples[i] =
                    std::isfinite(re) && std::isfinite(im) ? CKComplex(re, im) : CKComplex(0.0f, 0.0f);
            }
        } else {
            result->FreeData();
        }
        // Set on both branches, so an empty window still carries the file's rate and the plan's
        // origin.
        result->SetSampleRate(sampleRate);
        result->SetTimeOrigin(plan.timeOrigin);
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKIQBinFile::ReadFromFile");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKIQBinFile::ReadFromFile");
    }
}

void CKIQBinFile::WriteToFile(const CKCArrayTD* data) {
    CKFileStream file;
    try {
        ckiqio::CheckWriterInput(data, fileName.IsSet());
        if (!file.Create(fileName.GetNarrowName()))
            throw new CKError("Error creating the output IQ binary file.");
        uint8_t header[kHeaderSize];
        // The version is always 2, so the extra below is always written; N is the array's int
        // point count.
        lei::PutI32(header + 0, 2);
        lei::PutI32(header + 4, data->GetNumPoints());
        lei::PutF64(header + 8, data->GetSampleRate());
        lei::PutF64(header + 16, data->GetTimeOrigin());
        lei::PutF64(header + 24, data->GetCenterFrequency());
        if (!file.Write(header, sizeof header))
            throw new CKError("Error writing the header to an IQ binary file.");
        // Zeros unless SetModFileInfo gave a record or GetFileInfo has been called; a given record
        // wins over the described one.
        uint8_t extra[kExtraSize] = {};
        if (writeRecord)
            writeRecord->Encode(extra);
        else if (hasDescribed)
            modFileInfo.Encode(extra);
        if (!file.Write(extra, sizeof extra))
            throw new CKError("Error writing the header extra to an IQ binary file.");
        // In blocks, so that a large array needs no second copy of itself.
        const CKComplex* samples = data->GetData();
        constexpr int kBlock = 4096;
        // 4096 samples of 8 bytes each, 32 KiB on the stack.
        uint8_t block[kBlock * kSampleBytes];
        for (int done = 0; done < data->GetNumPoints();) {
            int n = std::min(kBlock, data->GetNumPoints() - done);
            for (int i = 0; i < n; ++i) {
                lei::PutF32(block + 8 * i, samples[done + i].re);
                lei::PutF32(block + 8 * i + 4, samples[done + i].im);
            }
            if (!file.Write(block, static_cast<size_t>(n) * kSampleBytes))
                throw new CKError("Error writing the data to an IQ binary file.");
            done += n;
        }
        // A failing close counts as a failed write.
        if (!file.Close())
            throw new CKError("Error writing the data to an IQ binary file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKIQBinFile::WriteToFile");
        throw;
    }
}

bool CKIQBinFile::IsIQBinFileName(const wchar_t* name) {
    return CKFileType::NameHasMarker(name, ".IQBIN");
}
