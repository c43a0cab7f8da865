// The save dialogs' filters against the format table: the waveform window offers every format the system
// writes under a filter of its own, the first filter gathers the others, and the correlation window writes
// exactly the formats its dialog names.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "iqfiles/CKIQFormatTable.h"
#include "platform/Text.h"
#include "plotting/CWPlotCTDSaveFileDlg.h"

namespace {

using Filters = CWPlotCTDSaveFileDlg::Filters;

// The pattern of the first filter: the single filters' patterns in their order.
std::wstring Gathered(const Filters& filters) {
    std::wstring all;
    for (size_t i = 1; i < filters.size(); ++i)
        all += (all.empty() ? L"" : L";") + filters[i].second;
    return all;
}

}  // namespace

TEST(CWPlotSaveFilters, ExtensionsOfAPattern) {
    using V = std::vector<std::wstring>;
    EXPECT_EQ(CWPlotCTDSaveFileDlg::Extensions(L"*.iqbin;*.iqtxt;*.txt"), (V{L".iqbin", L".iqtxt", L".txt"}));
    EXPECT_EQ(CWPlotCTDSaveFileDlg::Extensions(L"*.wv"), (V{L".wv"}));
    EXPECT_EQ(CWPlotCTDSaveFileDlg::Extensions(L""), V{});
    EXPECT_EQ(CWPlotCTDSaveFileDlg::Extensions(L"*;*.a;"), (V{L".a"}));
}

TEST(CWPlotSaveFilters, TheWaveformWindowOffersEveryWrittenFormatOnce) {
    const Filters filters = CWPlotCTDSaveFileDlg::IQFilters();
    ASSERT_GE(filters.size(), 2u);
    EXPECT_EQ(filters[0].first, L"All Supported Files");
    EXPECT_EQ(filters[0].second, Gathered(filters));
    std::set<const CKIQFormat*> offered;
    for (size_t i = 1; i < filters.size(); ++i) {
        const std::vector<std::wstring> extensions = CWPlotCTDSaveFileDlg::Extensions(filters[i].second);
        ASSERT_EQ(extensions.size(), 1u) << filters[i].second;
        const CKIQFormat* format = CKIQFormatTable::FindWriter(extensions[0].c_str());
        ASSERT_NE(format, nullptr) << filters[i].second << " names no format the system writes";
        EXPECT_TRUE(offered.insert(format).second) << filters[i].second << " offers a format twice";
    }
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        if (!format.write)
            continue;
        EXPECT_TRUE(offered.count(&format))
            << "no filter offers the written format " << CKIQFormatTable::SaveExtension(format);
        // Its ending finds it back: no two written formats share one.
        const std::wstring ending = plat::ToWide(CKIQFormatTable::SaveExtension(format));
        EXPECT_EQ(CKIQFormatTable::FindWriter(ending.c_str()), &format) << format.type;
    }
}

TEST(CWPlotSaveFilters, TheCorrelationWindowWritesWhatItsDialogNames) {
    const Filters filters = CWPlotCTDSaveFileDlg::CorrCoeffFilters();
    ASSERT_FALSE(filters.empty());
    EXPECT_EQ(filters[0].first, L"All Supported Files");
    const std::vector<std::wstring> all = CWPlotCTDSaveFileDlg::Extensions(filters[0].second);
    for (const std::wstring& extension : all)
        EXPECT_NE(CKIQFormatTable::FindWriter(extension.c_str()), nullptr) << extension;
    for (size_t i = 1; i < filters.size(); ++i)
        for (const std::wstring& extension : CWPlotCTDSaveFileDlg::Extensions(filters[i].second))
            EXPECT_NE(std::find(all.begin(), all.end(), extension), all.end()) << extension;
}
