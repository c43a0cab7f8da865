/*
 * Adapts each concrete reader class to the CKIQReader interface through one template, ReaderOf,
 * which picks its calls at compile time by the members the reader has. A constant table maps every
 * CKIQReaderKind to a name and a factory, and Make and Name index it after a range check. Readers
 * that take a window read just that part. The others read the whole file, and CopyWindow cuts the
 * window out of their result, so the caller gets the same window from both.
 */
#include "iqfiles/CKIQReader.h"

#include <iterator>
#include <type_traits>

#include "core/CKCArrayTD.h"
#include "iqfiles/CKADIDpgTxtFile.h"
#include "iqfiles/CKADIVSATxtFile.h"
#include "iqfiles/CKAgilentBinFile.h"
#include "iqfiles/CKAgilentVSATxtFile.h"
#include "iqfiles/CKGenericTxtIQInputFile.h"
#include "iqfiles/CKIQBinFile.h"
#include "iqfiles/CKIQFormatTable.h"
#include "iqfiles/CKIQTxtFile.h"
#include "iqfiles/CKModFileInfo.h"
#include "iqfiles/CKReadRSWvFile.h"
#include "iqfiles/CKReadRSWvdhFile.h"
#include "iqfiles/CKReadWindow.h"
#include "iqfiles/CKSIQFile.h"

namespace {

// The samples of a window of an array that holds a whole file, by the read-window rule.
void CopyWindow(const CKCArrayTD* whole, int64_t start, int32_t count, CKCArrayTD* out) {
    // Planned as windowed over the whole array's count, rate and origin, just as a windowed reader
    // plans over its file.
    CKReadWindow plan = CKReadWindow::Plan(true, start, count, whole->GetNumPoints(), whole->GetSampleRate(),
                                           whole->GetTimeOrigin());
    // out is set from the whole array first, then set again from the window's first sample, count,
    // rate and origin. An empty window frees the data and changes only the origin.
    out->Set(whole);
    if (plan.numRead > 0)
        out->Set(whole->GetData() + plan.first, static_cast<int>(plan.numRead), whole->GetSampleRate(),
                 plan.timeOrigin);
    else {
        out->FreeData();
        out->SetTimeOrigin(plan.timeOrigin);
    }
    // The plan's zeros take the whole array's centre frequency.
    plan.AddZeros(out, whole->GetCenterFrequency());
}

// The text readers take their settings; the others have none.
template <typename Reader>
void SetUpReader(Reader&, const CKIQFormat&, double, double) {}

// These non-template overloads win over the empty template for the three text readers. The rate is
// passed only when the format does not give one, which here means the I Q layout, since the time I
// Q layout derives its own; the centre is always passed.
void SetUpReader(CKGenericTxtIQInputFile& reader, const CKIQFormat& format, double rate, double center) {
    reader.SetLayout(format.layout);
    if (!format.givesSampleRate)
        reader.SetFileSampleRate(rate);
    reader.SetFileCenterFrequency(center);
}

// The DPG reader always takes the supplied rate and centre, with a unit scale.
void SetUpReader(CKADIDpgTxtFile& reader, const CKIQFormat& format, double rate, double center) {
    reader.SetFileSampleRate(rate);
    reader.SetFileCenterFrequency(center);
    reader.SetLayout(format.layout);
    reader.SetScale(1.0f);
}

// Takes only the time step unit: 1e6 for the microsecond row, 1 for the others.
void SetUpReader(CKADIVSATxtFile& reader, const CKIQFormat& format, double, double) {
    reader.SetTimeStepMultiplier(format.timeStepMultiplier);
}

// The readers differ only in the names of these calls: the ones with a narrow name describe by it, the
// system's own formats read by ReadFromFile, and the generic text reader is itself its result.
template <typename Reader>
class ReaderOf final : public CKIQReader {
public:
    void SetFileName(const wchar_t* name) override { reader.SetFileName(name); }
    void SetUp(const CKIQFormat& format, double sampleRate, double centerFrequency) override {
        SetUpReader(reader, format, sampleRate, centerFrequency);
    }
    // Readers whose GetFileInfo takes a name, such as IQBin, are given their own stored narrow
    // name.
    void GetFileInfo(CKFileInfo* info) override {
        if constexpr (requires { reader.GetNarrowName(); })
            reader.GetFileInfo(reader.GetNarrowName(), info);
        else
            reader.GetFileInfo(info);
    }
    void Read(bool windowed, int64_t start, int32_t count, CKCArrayTD* out) override {
        // Readers with a windowed field receive the window and plan it themselves.
        if constexpr (kWindowed) {
            reader.windowed = windowed;
            reader.start = start;
            reader.count = count;
        }
        if constexpr (requires { reader.ReadFromFile(); })
            reader.ReadFromFile();
        else
            reader.ReadData();
        // A windowed reader's result is already the window; a whole-file reader's result is cut
        // down unless the whole file was asked for.
        if (kWindowed || !windowed)
            out->Set(GetResult());
        else
            CopyWindow(GetResult(), start, count, out);
    }
    const CKCArrayTD* GetResult() override {
        // The generic text reader derives from CKCArrayTD, so the reader object itself is the
        // result.
        if constexpr (std::is_base_of_v<CKCArrayTD, Reader>)
            return &reader;
        else
            return reader.GetResult();
    }
    int64_t GetFileNumSamples() const override { return reader.GetFileNumSamples(); }
    double GetSampleRate() const override {
        if constexpr (requires { reader.GetFileSampleRate(); })
            return reader.GetFileSampleRate();
        else
            return reader.GetSampleRate();
    }
    double GetCenterFrequency() const override {
        if constexpr (requires { reader.GetFileCenterFrequency(); })
            return reader.GetFileCenterFrequency();
        else
            return reader.GetCenterFrequency();
    }
    // For IQBin this is a reset record until a description succeeds; it is never null.
    const CKModFileInfo* GetModFileInfo() const override {
        if constexpr (requires { reader.GetModFileInfo(); })
            return &reader.GetModFileInfo();
        else
            return nullptr;
    }
    void OpenDataFile() override {
        if constexpr (requires { reader.OpenDataFile(); })
            reader.OpenDataFile();
    }
    void CloseDataFile() override {
        if constexpr (requires { reader.CloseDataFile(); })
            reader.CloseDataFile();
    }

private:
    // True for any reader with an accessible windowed member, which selects both branches in Read.
    static constexpr bool kWindowed = requires(Reader r) { r.windowed; };
    Reader reader;
};

template <typename Reader>
std::unique_ptr<CKIQReader> MakeReader() {
    return std::make_unique<ReaderOf<Reader>>();
}

struct ReaderRow {
    CKIQReaderKind kind;
    const char* name;
    std::unique_ptr<CKIQReader> (*make)();
};

// By CKIQReaderKind: row i is of kind i.
constexpr ReaderRow kReaders[] = {
    {kReaderSIQ, "SIQFile", MakeReader<CKSIQFile>},
    {kReaderRSWvdh, "ReadRSWvdhFile", MakeReader<CKReadRSWvdhFile>},
    {kReaderRSWv, "ReadRSWvFile", MakeReader<CKReadRSWvFile>},
    {kReaderAgilentBin, "AgilentBinFile", MakeReader<CKAgilentBinFile>},
    {kReaderIQBin, "IQBinFile", MakeReader<CKIQBinFile>},
    {kReaderIQTxt, "IQTxtFile", MakeReader<CKIQTxtFile>},
    {kReaderAgilentVSATxt, "AgilentVSATxtFile", MakeReader<CKAgilentVSATxtFile>},
    {kReaderADIVSATxt, "ADIVSATxtFile", MakeReader<CKADIVSATxtFile>},
    {kReaderADIDpgTxt, "ADIDpgTxtFile", MakeReader<CKADIDpgTxtFile>},
    {kReaderGenericTxt, "GenericTxtIQInputFile", MakeReader<CKGenericTxtIQInputFile>},
};

// A kind without its row would make nothing: every kind has the row at its own index. (A test checks that
// every row makes its reader: the sanitizers' builds cannot compare a function's address at compile time.)
constexpr bool EveryKindInItsRow() {
    // Checked at compile time: the count must equal kReaderCount and row i must hold kind i, since
    // Make and Name index the table by kind.
    if (std::size(kReaders) != static_cast<size_t>(kReaderCount))
        return false;
    for (size_t i = 0; i < std::size(kReaders); ++i)
        if (kReaders[i].kind != static_cast<int>(i))
            return false;
    return true;
}
static_assert(EveryKindInItsRow(), "kReaders holds one row for every CKIQReaderKind, in the enum's order");

}  // namespace

// Kinds outside the range, kReaderCount among them, return null instead of indexing past the
// table.
std::unique_ptr<CKIQReader> CKIQReader::Make(int kind) {
    if (kind < 0 || kind >= kReaderCount)
        return nullptr;
    return kReaders[kind].make();
}

const char* CKIQReader::Name(int kind) {
    if (kind < 0 || kind >= kReaderCount)
        return nullptr;
    return kReaders[kind].name;
}
