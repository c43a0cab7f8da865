/*
 * Reads Agilent binary captures, which come as a text header file and a separate data file sharing
 * one base name. SetFileName keeps only the base. ReadHeader parses base.bin.txt for rate, centre,
 * scale, span and time origin, and ReadNumDataPoints sizes base.bin and records its identity.
 * ReadData seeks to the planned window and converts the 16-bit pairs through CKInt16Block.
 * GetFileInfo runs both description steps on every call, and ReadData needs both to have run
 * first.
 */
#include "iqfiles/CKAgilentBinFile.h"

#include "core/CKArrayObject.h"
#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKFileInfo.h"
#include "iqfiles/CKFileStream.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKRecordingName.h"
#include "iqfiles/CKVSAHeader.h"
#include "platform/Text.h"

CKAgilentBinFile::CKAgilentBinFile() = default;

CKAgilentBinFile::~CKAgilentBinFile() = default;

void CKAgilentBinFile::SetFileName(const wchar_t* name) {
    try {
        // MakeBaseFileName strips .bin.txt or .bin, so either file of the pair selects the same
        // base.
        ckiqio::TakeBaseName(name, &baseName, MakeBaseFileName);
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::SetFileName");
        throw;
    }
}

void CKAgilentBinFile::ReadHeader() {
    try {
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling ReadHeader().");
        std::wstring headerName = baseName;
        MakeHeaderFileName(&headerName);
        CKVSAHeader header;
        {
            CKFileStream stream;
            if (!stream.OpenForReading(FileSystemName(headerName).c_str()))
                throw new CKError("Error opening Agilent bin header file.");
            std::string line;
            // Reading stops as soon as the header reports itself complete, so later lines of the
            // header file are never read.
            while (!header.Complete(true) &&
                   ckiqio::ReadLine(stream.Get(), line, "Error reading Agilent bin header file."))
                header.Take(line);
        }
        if (!header.hasXDelta)
            throw new CKError("The parameter \"XDelta\" was not found in the Agilent bin file.");
        if (!header.hasYScale)
            throw new CKError("The parameter \"YScale\" was not found in the Agilent bin file.");
        // Example: XDelta 1e-6 s gives a 1 MHz rate. The check below also catches an XDelta of 0
        // or below, which makes this rate infinite or negative.
        const double rate = 1.0 / header.xDelta;
        if (!(header.xDelta > 0.0) || !ckiqio::IsValidRate(rate))
            throw new CKError("Invalid sample rate for an Agilent bin file.");
        const auto scale = static_cast<float>(header.yScale);
        // A zero scale is refused because ReadData takes a zero dataScale to mean the header was
        // never read.
        if (scale == 0.0f || !CKInt16Block::ScaleKeepsSamplesFinite(scale))
            throw new CKError("Invalid data scale for an Agilent bin file.");
        // Members change only after every check has passed, so a rejected header leaves the
        // earlier description in place.
        sampleRate = rate;
        centerFrequency = header.Center();
        dataScale = scale;
        span = header.Span(rate);
        timeOrigin = header.TimeOrigin();
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::ReadHeader");
        throw;
    }
}

void CKAgilentBinFile::ReadNumDataPoints() {
    try {
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling ReadNumDataPoints().");
        std::wstring dataName = baseName;
        MakeDataFileName(&dataName);
        CKFileStream stream;
        if (!stream.OpenForReading(FileSystemName(dataName).c_str()))
            throw new CKError("Error opening Agilent bin data file.");
        // Each sample is two 16-bit values, four bytes in all: a 4002-byte file holds 1000
        // samples, and its last two bytes are ignored.
        const int64_t n = stream.GetSize() / 4;
        if (n > INT32_MAX)
            throw new CKError("Too many samples in Agilent bin data file.");
        fileNumSamples = n;
        // ReadData compares the reopened data file against the identity recorded here.
        describedFile = stream.GetIdentity();
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::ReadNumDataPoints");
        throw;
    }
}

void CKAgilentBinFile::GetFileInfo(CKFileInfo* info) {
    try {
        if (!info)
            throw new CKError("Null pointer to file info.");
        // Both steps run on every call, so the info reflects the files as they are at the time of
        // the call.
        ReadHeader();
        ReadNumDataPoints();
        info->SetSamples(false, fileNumSamples, dataScale, sampleRate, centerFrequency, span);
        info->timeOrigin = timeOrigin;
        info->SetStartTime(CKDateTime());
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::GetFileInfo");
        throw;
    }
}

void CKAgilentBinFile::ReadData() {
    try {
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling ReadData().");
        // ReadHeader refuses a zero scale, so a zero scale or rate means no ReadHeader has
        // succeeded yet.
        if (dataScale == 0.0f || sampleRate == 0.0)
            throw new CKError(
                "Programming error: ReadHeader() must be called before calling ReadData() for "
                "Agilent bin data files.");
        std::wstring dataName = baseName;
        MakeDataFileName(&dataName);
        CKFileStream stream;
        if (!stream.OpenForReading(FileSystemName(dataName).c_str()))
            throw new CKError("Error opening Agilent bin data file.");
        ckiqio::CheckDescribedFile(stream, describedFile);
        // The plan works from the fileNumSamples of the last ReadNumDataPoints, which is why that
        // count must describe the same file checked above.
        const CKReadWindow plan =
            CKReadWindow::Plan(windowed, start, count, fileNumSamples, sampleRate, timeOrigin);
        if (!result)
            result.reset(CKNewArray<CKCArrayTD>());
        if (plan.numRead > 0) {
            // The seek is in bytes, four per sample: sample 250 starts at byte 1000.
            if (!stream.Seek(4 * plan.first))
                throw new CKError("Error reading data from Agilent bin data file.");
            buffers.Read(stream, static_cast<int>(plan.numRead), dataScale, result.get(), sampleRate,
                         plan.timeOrigin, "Error reading data from Agilent bin data file.");
        } else {
            // When the window holds nothing inside the file, SetEmpty still sets the result at
            // this sample rate.
            plan.SetEmpty(result.get(), sampleRate);
        }
        plan.AddZeros(result.get(), centerFrequency);
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::ReadData");
        throw;
    }
}

bool CKAgilentBinFile::IsAgilentBinFileName(const wchar_t* name) {
    return CKFileType::NameHasMarker(name, ".BIN");
}

void CKAgilentBinFile::MakeBaseFileName(std::wstring* name) {
    try {
        if (!name)
            throw new CKError("Null pointer to file name.");
        // Only the last component is searched, so a .bin inside a folder name is never cut.
        const std::size_t from = CKFileUtils::LastComponentStart(*name);
        std::wstring upper = name->substr(from);
        // Only ASCII a to z are raised, so the marker matches in any ASCII case.
        for (wchar_t& c : upper) {
            if (c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - L'a' + L'A');
        }
        // The longer marker is tried first, so run.bin.txt yields run rather than run.bin;
        // C:\d\Run.Bin.txt becomes C:\d\Run. A name with neither marker is left unchanged.
        std::size_t at = upper.rfind(L".BIN.TXT");
        if (at == std::wstring::npos)
            at = upper.rfind(L".BIN");
        // from + at maps the position in the upper-cased copy back to the original name, whose
        // case is kept.
        if (at != std::wstring::npos)
            name->erase(from + at);
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::MakeBaseFileName");
        throw;
    }
}

void CKAgilentBinFile::MakeHeaderFileName(std::wstring* name) {
    try {
        ckiqio::AppendExtension(name, L".bin.txt");
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::MakeHeaderFileName");
        throw;
    }
}

void CKAgilentBinFile::MakeDataFileName(std::wstring* name) {
    try {
        ckiqio::AppendExtension(name, L".bin");
    } catch (CKError* e) {
        e->AddToCallStack("CKAgilentBinFile::MakeDataFileName");
        throw;
    }
}
