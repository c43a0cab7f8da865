// The "Axes Limits..." dialogs of the plot frame window: x and y limits ("AxesLimitsDialog") or the y
// limits only ("AxesVertLimitsDialog"), each axis with "Auto Scale" and "Manual Scale". The y axis shows
// either its minimum (type 0) or its step per division (type 1). Values are in the units of the axis
// titles; the window converts them. Run modal in the window's thread; "Accept" ends with 1.
#pragma once

#include <string>

#include "platform/Dialog.h"

class CWPlot2DLimitsDlg : public plat::Dialog {
public:
    CWPlot2DLimitsDlg();

    static plat::DialogTemplate MakeTemplate(bool withX);

    bool xAuto = true;
    bool yAuto = true;
    double xMin = 0.0;
    double xMax = 1.0;
    double yLow = 0.0;  // type 0: the y minimum; type 1: the y step per division
    double yMax = 1.0;
    int type = 0;
    std::wstring xLabel;
    std::wstring yLabel;

    // A field's text as a finite number (ReadTypedNumber): false, and the value unchanged, when it holds no
    // number or anything but blanks follows the number.
    static bool ReadNumber(const std::wstring& text, double* value);

    plat::LRESULT WindowProc(const plat::Msg& msg) override;

protected:
    explicit CWPlot2DLimitsDlg(bool withX);
    void OnInitDialog() override;
    void OnCommand(int id, int notifyCode) override;

private:
    void CheckRadio(int id, bool checked);
    void SelectScale(bool xAxis, bool manual);
    // An edit of a field chooses its axis's manual scale.
    void OnFieldEdited(int id);
    // A number with other text after it ("5 ms", "0 dB") is a unit typed by mistake: rather than keep the
    // field's value as for a text that holds no number, the first such field refuses the whole Accept with a
    // message owned by the dialog, which stays open; true then tells Accept to apply nothing.
    bool RefuseTextAfterNumber();
    void Accept();

    const bool withX;
    bool xManualChecked = false;
    bool yManualChecked = false;
    bool initialising = false;
};

class CWPlot2DVertLimitsDlg : public CWPlot2DLimitsDlg {
public:
    CWPlot2DVertLimitsDlg() : CWPlot2DLimitsDlg(false) {}
};
