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

    // "All Supported Files", ".iqbin", ".iqtxt", ".wvd", ".wv", ".txt".
    static Filters IQFilters();

private:
    std::wstring fileName;
    Filters filters;
};
