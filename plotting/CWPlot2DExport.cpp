// "Save Formatted Data...": the data sets of a plot as a tab-separated table that spreadsheets read.
#include <locale.h>
#include <clocale>
#include <cstdio>
#include <string>

#include "core/CKError.h"
#include "core/CKFileSystemName.h"
#include "platform/Text.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWPlot2D.h"

namespace {

// Numbers in text files are written with a point whatever the process locale.
class CNumericScope {
public:
    // uselocale switches only the calling thread to the C locale and returns the thread's previous
    // locale, which the destructor puts back.
    CNumericScope() : m_previous(uselocale(CLocale())) {}
    ~CNumericScope() { uselocale(m_previous); }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    static locale_t CLocale() {
        // Created once on first use and shared by every scope for the life of the process.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t m_previous;
};

class CFileCloser {
public:
    // Takes ownership of file: the destructor closes it when an exception leaves before Close has
    // run.
    explicit CFileCloser(FILE* file) : m_file(file) {}
    ~CFileCloser() {
        if (m_file)
            std::fclose(m_file);
    }
    CFileCloser(const CFileCloser&) = delete;
    CFileCloser& operator=(const CFileCloser&) = delete;
    // True when everything written reached the file.
    bool Close() {
        // The error flag is read before fclose, because the stream cannot be queried after it is
        // closed. fclose itself flushes the buffer and reports its own failure.
        const bool ok = !std::ferror(m_file);
        const bool closed = std::fclose(m_file) == 0;
        // Cleared so that the destructor does not close the file a second time.
        m_file = nullptr;
        return ok && closed;
    }

private:
    FILE* m_file;
};

}  // namespace

void CWPlot2D::SaveDataToFile(const wchar_t* fileName) {
    try {
        // Without data the function returns without creating a file.
        if (!hasData)
            return;
        if (!fileName)
            throw new CKError("Null pointer to file name.");
        if (numDatasets < 1 || numDatasets > maxDatasets)
            throw new CKError("Invalid number of data sets.");
        for (int s = 0; s < numDatasets; ++s) {
            const CWPlot2DDataset& d = dataset[static_cast<size_t>(s)];
            if (!d.HasX())
                throw new CKError("Null pointer to x data.");
            if (!d.HasY())
                throw new CKError("Null pointer to y data.");
            if (d.numPoints < 1)
                throw new CKError("Invalid number of input points.");
            // Each set is compared with the one before it, so all sets match the first and every
            // row has one value per set.
            if (s > 0 && d.numPoints != dataset[static_cast<size_t>(s - 1)].numPoints)
                throw new CKError(
                    "Attempt to write a file with differing number of points in the data sets.");
        }
        // A set named "Ch1" with a y title "Magnitude" gets the column "Ch1 Magnitude". An unnamed
        // set gets the y title alone.
        const std::wstring xTitle = CKAxisScale::StripUnitsFromText(xAxisLabel.c_str());
        const std::wstring yTitle = CKAxisScale::StripUnitsFromText(yAxisLabel.c_str());
        std::string header = plat::ToUtf8(xTitle);
        for (int s = 0; s < numDatasets; ++s) {
            const std::wstring& label = dataset[static_cast<size_t>(s)].label;
            header += '\t';
            header += label.empty() ? plat::ToUtf8(yTitle) : plat::ToUtf8(label + L" " + yTitle);
        }
        // The file is opened in binary mode, so "\r\n" is written unchanged.
        header += "\r\n";

        FILE* file = std::fopen(FileSystemName(fileName).c_str(), "wb");
        if (!file)
            throw new CKError("Error creating output file.");
        CFileCloser closer(file);
        // Declared after the closer, so the locale is restored before the file is closed.
        CNumericScope numeric;
        std::fputs(header.c_str(), file);
        // The x column comes from the first set only.
        const CWPlot2DDataset& first = dataset[0];
        for (int i = 0; i < first.numPoints; ++i) {
            const size_t k = static_cast<size_t>(i);
            // With xType 1 the x value is a double printed as 12-digit exponent text, so 1.5e9
            // becomes "1.500000000000E+09". Float x values use six fixed decimals.
            if (first.xType == 1)
                std::fprintf(file, "%.12lE", first.xDouble[k]);
            else
                std::fprintf(file, "%f", static_cast<double>(first.xFloat[k]));
            for (int s = 0; s < numDatasets; ++s)
                std::fprintf(file, "\t%f", static_cast<double>(dataset[static_cast<size_t>(s)].yFloat[k]));
            std::fputs("\r\n", file);
        }
        // Reports any buffered write that failed. The error is thrown only after the file is
        // closed.
        if (!closer.Close())
            throw new CKError(kErrorFileWrite);
    } catch (CKError* e) {
        // Errors travel as heap pointers. This function's name is added to the same object, which
        // is then rethrown.
        e->AddToCallStack("CWPlot2D::SaveDataToFile");
        throw;
    }
}
