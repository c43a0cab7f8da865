/*
 * Runs a save-file dialog with one of two filter lists and keeps the file name's extension in step
 * with the chosen filter. Run builds the request from fileName and filters, starts on the first
 * filter and calls OnTypeChange whenever the filter changes. The first, combined filter leaves the
 * name alone. Any other filter puts the extension from its pattern onto the base that
 * CKFileUtils::GetPathWithName makes of the name. Extensions splits a semicolon-separated pattern
 * into its extensions.
 */
#include "plotting/CWPlotCTDSaveFileDlg.h"

#include "iqfiles/CKFileUtils.h"
#include "platform/Window.h"

CWPlotCTDSaveFileDlg::Filters CWPlotCTDSaveFileDlg::IQFilters() {
    return {{L"All Supported Files", L"*.iqbin;*.iqtxt;*.wvd;*.wv;*.txt"},
            {L"IQBin Files", L"*.iqbin"},
            {L"IQTxt Files", L"*.iqtxt"},
            {L"R&S wvd File", L"*.wvd"},
            {L"R&S wv File", L"*.wv"},
            {L"ADI VSA txt Files", L"*.txt"}};
}

CWPlotCTDSaveFileDlg::Filters CWPlotCTDSaveFileDlg::CorrCoeffFilters() {
    return {{L"All Supported Files", L"*.iqbin;*.iqtxt;*.txt"},
            {L"IQBin Files", L"*.iqbin"},
            {L"IQTxt Files", L"*.iqtxt"}};
}

std::vector<std::wstring> CWPlotCTDSaveFileDlg::Extensions(const std::wstring& pattern) {
    std::vector<std::wstring> extensions;
    size_t start = 0;
    // The loop runs once past the last separator, so the final segment is examined, and entries
    // not starting with "*." are skipped; "*.iqbin;*.txt" gives ".iqbin" and ".txt".
    while (start <= pattern.size()) {
        size_t end = pattern.find(L';', start);
        if (end == std::wstring::npos)
            end = pattern.size();
        const std::wstring one = pattern.substr(start, end - start);
        if (one.size() > 1 && one[0] == L'*' && one[1] == L'.')
            extensions.push_back(one.substr(1));
        start = end + 1;
    }
    return extensions;
}

std::wstring CWPlotCTDSaveFileDlg::OnTypeChange(const std::wstring& name, int filter) const {
    // filter is 1-based: 1 is the combined filter, and values out of range leave the name as it
    // is. For example, filter 3 of IQFilters reads entry 2, "*.iqtxt", and gives base + ".iqtxt".
    if (filter < 2 || filter > static_cast<int>(filters.size()) || name.empty())
        return name;
    const std::wstring& pattern = filters[static_cast<size_t>(filter - 1)].second;
    size_t dot = pattern.find(L'.');
    // A pattern without a dot gives the name back unchanged, and so does a name GetPathWithName
    // cannot split.
    if (dot == std::wstring::npos)
        return name;
    std::wstring base;
    if (!CKFileUtils::GetPathWithName(name.c_str(), &base))
        return name;
    return base + pattern.substr(dot);
}

bool CWPlotCTDSaveFileDlg::Run(std::wstring* path) {
    if (!path)
        return false;
    plat::FileDialogRequest request;
    request.save = true;
    request.fileName = fileName;
    request.filters = filters;
    // Index 1 selects the combined filter first, which OnTypeChange never renames for.
    request.filterIndex = 1;
    request.overwritePrompt = true;
    request.pathMustExist = true;
    // The rename applies to the name as the user left it in the dialog. The answer is given also when
    // the name stays, since the dialog may have put another extension on it meanwhile.
    auto onFilterChange = [this](int filter, const std::wstring& name) {
        if (!name.empty())
            plat::SetFileDialogName(OnTypeChange(name, filter));
    };
    return plat::RunFileDialog(request, path, nullptr, onFilterChange) && !path->empty();
}
