// "Radar Range Settings" ("RadarRangeDialog"): the colour scale of the scrolling range image in dB.
// "Accept" ends with 1 only for two numbers with the minimum below the maximum; a refusal is an
// "Information" box owned by the dialog, which stays open.
#pragma once

#include <string>

#include "platform/Dialog.h"

enum CWScrlRadarRangeDlgItem {
    kScrlRangeDlgMax = 1300,
    kScrlRangeDlgMin = 1301,
    kScrlRangeDlgAccept = 1302,
    kScrlRangeDlgCancel = 1303,
};

class CWScrlRadarRangeDlg : public plat::Dialog {
public:
    CWScrlRadarRangeDlg();

    static plat::DialogTemplate MakeTemplate();
    // A value finite as a float from a text of at most 32 characters (ReadTypedNumber); false when it holds
    // no number or anything but blanks follows the number.
    static bool ReadValue(const std::wstring& text, float* value);
    // The refusal for a pair of texts, or an empty text when they are accepted (value in min and max).
    static std::string CheckValues(const std::wstring& minText, const std::wstring& maxText, float* min,
                                   float* max);

    float colorScaleMin = -70.0f;
    float colorScaleMax = 0.0f;

protected:
    void OnShowWindow(bool show) override;
    void OnCommand(int id, int notifyCode) override;
    void OnClose() override { EndDialog(0); }

private:
    void Accept();
};
