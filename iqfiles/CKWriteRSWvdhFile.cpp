/*
 * Writes an I/Q recording as a header file and a data file, both named from one stored base name.
 * SetFileName keeps the base. WriteHeader builds the header file's name from it and writes one tag
 * string in a single pass. WriteData appends encoded samples to a data stream that stays open
 * between calls and opens it on first use, so a caller only needs to set the name and scale factor
 * first. Every method adds its own name to the call stack of any CKError it passes on and rethrows
 * the same pointer.
 */
#include "iqfiles/CKWriteRSWvdhFile.h"

#include <cmath>

#include "core/CKCArrayTD.h"
#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "iqfiles/CKIQTextScan.h"
#include "iqfiles/CKRSDateTag.h"
#include "iqfiles/CKReadRSWvdhFile.h"
#include "iqfiles/CKRecordingName.h"
#include "platform/Text.h"

void CKWriteRSWvdhFile::SetFileName(const wchar_t* name) {
    try {
        // The base is derived with the reader's MakeBaseFileName, so the writer and the reader
        // compute the pair's names with the same helper.
        ckiqio::TakeBaseName(name, &baseName, CKReadRSWvdhFile::MakeBaseFileName);
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvdhFile::SetFileName");
        throw;
    }
}

void CKWriteRSWvdhFile::CreateDataFile() {
    try {
        // Closing first means a second call starts a new file rather than leaving the earlier
        // stream open. A failed close of the earlier file throws before the new one is created.
        CloseDataFile();
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling CreateDataFile().");
        std::wstring dataName = baseName;
        // The data suffix is applied to a copy, so baseName stays unchanged for WriteHeader.
        CKReadRSWvdhFile::MakeDataFileName(&dataName);
        if (!dataStream.Create(FileSystemName(dataName).c_str())) {
            const std::wstring text = L"Error creating R&S wvdh data file: " + dataName;
            throw new CKError(text.c_str());
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvdhFile::CreateDataFile");
        throw;
    }
}

void CKWriteRSWvdhFile::WriteHeader() {
    try {
        if (baseName.empty())
            throw new CKError("Programming error: file name must be set before calling WriteHeader().");
        // A clock that a reader refuses would make a pair that cannot be read back.
        if (!(clock > 0.0) || !std::isfinite(clock))
            throw new CKError("Invalid sample rate.");
        std::wstring headerName = baseName;
        CKReadRSWvdhFile::MakeHeaderFileName(&headerName);
        // A local stream: the header is written and closed within this call, separately from
        // dataStream.
        CKFileStream stream;
        if (!stream.Create(FileSystemName(headerName).c_str()))
            throw new CKError("Error creating R&S wvdh header file.");
        std::string header = "{TYPE:RAW16LE}{COMPONENTS:IQ}{RESOLUTION:16}";
        header += ckiqio::RSDateTag(&date);
        header += ckiqio::FormatC("{CLOCK:%.6lf}", clock);
        // The level comes from the scale factor through the reader's LevelFromScale and is printed
        // with two decimals.
        header += ckiqio::FormatC("{REFLEVEL:%.2f}",
                                  static_cast<double>(CKReadRSWvdhFile::LevelFromScale(scaleFactor)));
        header += ckiqio::FormatC("{FREQUENCY:%.6lf}", frequency);
        // Close is checked as well as Write, because buffered bytes can still fail at close.
        // Either failure raises the file-write code.
        if (!stream.Write(header.data(), header.size()) || !stream.Close())
            throw new CKError(CKError::FileWrite, "Error writing to R&S wvdh header file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvdhFile::WriteHeader");
        throw;
    }
}

void CKWriteRSWvdhFile::WriteData(const CKCArrayTD* data) {
    try {
        if (!data)
            throw new CKError("Null pointer to input data.");
        const int n = data->GetNumPoints();
        // An empty array, or one without a buffer, returns before the scale check and before any
        // file is created.
        if (n < 1 || !data->GetData())
            return;
        // Checked before encoding because the gain is 1 / scaleFactor, and the default 0 would
        // make it infinite.
        if (scaleFactor == 0.0f || !std::isfinite(scaleFactor))
            throw new CKError(
                "Programming error: Scale factor must be set before calling WriteData() for R&S "
                "wvdh data files.");
        if (!dataStream.IsOpen())
            CreateDataFile();
        buffers.Encode(data->GetData(), n, 1.0f / scaleFactor, 1.0f);
        // Flushed at once, so that a full disk is reported by the call that wrote the samples.
        if (!dataStream.Write(buffers.Bytes(), 4 * static_cast<std::size_t>(n)) ||
            std::fflush(dataStream.Get()) != 0)
            throw new CKError(CKError::FileWrite, "Error writing data to R&S wvdh data file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvdhFile::WriteData");
        throw;
    }
}

void CKWriteRSWvdhFile::CloseDataFile() {
    try {
        // A failed close throws the file-write code, because data written earlier may not have
        // reached the file.
        if (!dataStream.Close())
            throw new CKError(CKError::FileWrite, "Error writing data to R&S wvdh data file.");
    } catch (CKError* e) {
        e->AddToCallStack("CKWriteRSWvdhFile::CloseDataFile");
        throw;
    }
}
