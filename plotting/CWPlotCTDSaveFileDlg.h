// The save dialog of the waveform and correlation exports: a file name and filters; picking one of the
// single-format filters while the dialog is open gives the name in the dialog that format's extension.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CWPlotCTDSaveFileDlg {
public:
    using Filters = std::vector<std::pair<std::wstring, std::wstring>>;

    CWPlotCTDSaveFileDlg(std::wstring fileName, Filters filters)
        : fileName(std::move(fileName)), filters(std::move(filters)) {}

    // Runs the dialog (no owner window, the first filter preselected) in the calling thread's modal wait;
    // true with the chosen path after OK.
    bool Run(std::wstring* path);
    // The name for a newly picked filter (from 1): filter 1 keeps it; for the others the extension
    // (from the last '.') is replaced by the filter's; an empty name stays empty.
    std::wstring OnTypeChange(const std::wstring& name, int filter) const;

    // The waveform window's: "All Supported Files", then one filter for each format the system writes
    // (CKIQFormatTable's rows with a writer), named by its save ending.
    static Filters IQFilters();
    // The correlation window's: "All Supported Files", ".iqbin", ".iqtxt". The formats it writes are the
    // ones its first filter names.
    static Filters CorrCoeffFilters();
    // The endings a filter's pattern names, in order: "*.iqbin;*.txt" gives ".iqbin" and ".txt".
    static std::vector<std::wstring> Extensions(const std::wstring& pattern);

private:
    std::wstring fileName;
    Filters filters;
};
