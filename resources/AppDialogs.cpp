/*
 * Holds the templates of the application's own dialogs, each named by a number string. Each
 * accessor returns a reference to a function-local static, so the template is built on the first
 * call and then shared by every caller. Active Windows is built by code from kActiveWindowsBoxes,
 * so its groups and height follow that list. The other templates are written out item by item.
 * Labels and group boxes each get their own negative id.
 */
#include "resources/AppDialogs.h"

#include "platform/Messages.h"
#include "resources/Icons.h"

namespace res {

namespace {
using plat::ItemKind;
// The one font used by every template in this file.
const wchar_t* const kFont = L"Microsoft Sans Serif";
// Used for the Input File fields that show values rather than accept them.
constexpr unsigned kReadOnlyField = plat::kItemBorder | plat::kItemReadOnly;

// The boxes stand 14 units apart; each group, the buttons and the dialog's height grow with its boxes.
plat::DialogTemplate MakeActiveWindowsTemplate() {
    // kBoxStep exceeds kBoxHeight by 2, leaving a 2-unit gap between check boxes.
    constexpr int kBoxLeft = 16, kBoxWidth = 140, kBoxHeight = 12, kBoxStep = 14;
    constexpr int kGroupLeft = 7, kGroupWidth = 156, kGroupGap = 6;
    // The height starts at 0 and is set at the end, once the buttons' position is known.
    plat::DialogTemplate t{"105", L"Active Windows", 170, 0, kFont, 8, false, {}};
    // Adds one group box with a placeholder height. It then places each listed box whose
    // membership matches results and patches the group's height to fit. It returns the group's
    // bottom edge, so the next group or the buttons can follow it.
    auto group = [&](int id, const wchar_t* caption, int top, bool results) {
        t.items.push_back({ItemKind::GroupBox, id, caption, kGroupLeft, top, kGroupWidth, 0});
        // Keeps an index rather than a reference, because the push_back calls below can reallocate
        // items and leave a reference dangling.
        const size_t groupItem = t.items.size() - 1;
        int y = top + (results ? 12 : 13);
        for (const ActiveWindowsBox& box : kActiveWindowsBoxes) {
            // Only kActiveResults goes into the Results group. Every other box goes into Plots, in
            // list order.
            if ((box.id == kActiveResults) != results)
                continue;
            t.items.push_back({ItemKind::CheckBox, box.id, box.caption, kBoxLeft, y, kBoxWidth, kBoxHeight});
            y += kBoxStep;
        }
        // y has already moved one step past the last box, so kBoxStep is taken back before the box
        // height and padding are added. Plots has 8 boxes: y runs from 20 to 132, bottom = 132 -
        // 14 + 12 + 9 = 139, and the group height is 132. A group with no boxes still gets a
        // 20-unit (Plots) or 17-unit (Results) empty frame.
        const int bottom = y - kBoxStep + kBoxHeight + (results ? 6 : 9);
        t.items[groupItem].cy = bottom - top;
        return bottom;
    };
    const int plotsBottom = group(-1, L"Plots", 7, false);
    // With Plots ending at 139, Results starts at 145 and holds one box at 157. Its bottom is 171
    // - 14 + 12 + 6 = 175.
    const int resultsBottom = group(-2, L"Results", plotsBottom + kGroupGap, true);
    const int buttons = resultsBottom + 9;
    t.items.push_back({ItemKind::DefaultButton, kActiveApply, L"Apply", 28, buttons, 50, 14});
    t.items.push_back({ItemKind::Button, kActiveClose, L"Close", 92, buttons, 50, 14});
    // 14 is the button height and 8 the bottom margin. Buttons at 184 give a height of 206.
    t.cy = buttons + 14 + 8;
    return t;
}

}  // namespace

const plat::DialogTemplate& ActiveWindowsTemplate() {
    // MakeActiveWindowsTemplate runs only on the first call; later calls return the same object.
    static const plat::DialogTemplate kTemplate = MakeActiveWindowsTemplate();
    return kTemplate;
}

// The read-only fields and the listed unit labels have empty text. Unlike the plain labels, the
// unit labels carry kInput*Unit ids, so code can reach them by id.
const plat::DialogTemplate& InputFileTemplate() {
    static const plat::DialogTemplate kTemplate{
        "104",
        L"Input File",
        300,
        238,
        kFont,
        8,
        false,
        {
            {ItemKind::Static, -1, L"File Name", 7, 9, 40, 10},
            {ItemKind::Edit, kInputFileName, L"", 50, 7, 190, 13, plat::kItemBorder},
            {ItemKind::Button, kInputBrowse, L"Browse", 245, 6, 48, 14},
            {ItemKind::GroupBox, -2, L"File Contents", 7, 26, 286, 184},
            {ItemKind::Static, -3, L"Total Time", 16, 42, 70, 10},
            {ItemKind::Edit, kInputTotalTime, L"", 90, 40, 80, 13, kReadOnlyField},
            {ItemKind::Static, kInputTotalTimeUnit, L"", 175, 42, 40, 10},
            {ItemKind::Static, -4, L"Number of Points", 16, 60, 70, 10},
            {ItemKind::Edit, kInputNumPoints, L"", 90, 58, 80, 13, kReadOnlyField},
            {ItemKind::Static, -5, L"Time Origin", 16, 78, 70, 10},
            {ItemKind::Edit, kInputTimeOrigin, L"", 90, 76, 150, 13, kReadOnlyField},
            {ItemKind::Static, -6, L"Sample Rate", 16, 96, 70, 10},
            {ItemKind::Edit, kInputSampleRate, L"", 90, 94, 80, 13, kReadOnlyField},
            {ItemKind::Static, kInputSampleRateUnit, L"", 175, 96, 40, 10},
            {ItemKind::Static, -7, L"Center Frequency", 16, 114, 70, 10},
            {ItemKind::Edit, kInputCenterFreq, L"", 90, 112, 80, 13, kReadOnlyField},
            {ItemKind::Static, kInputCenterFreqUnit, L"", 175, 114, 40, 10},
            {ItemKind::Static, -8, L"Modulation Information", 16, 132, 120, 10},
            {ItemKind::ListBox, kInputModulation, L"", 16, 144, 268, 58,
             plat::kItemBorder | plat::kItemVScroll | plat::kItemNoSelection},
            {ItemKind::DefaultButton, kInputApply, L"Apply", 90, 218, 50, 14},
            {ItemKind::Button, kInputCancel, L"Cancel", 160, 218, 50, 14},
        }};
    return kTemplate;
}

// The pace label is 18 high against a 100-unit width, which gives its text room for two lines
// beside the 13-high edit.
const plat::DialogTemplate& RepeatTemplate() {
    static const plat::DialogTemplate kTemplate{
        "116",
        L"Repeat",
        220,
        104,
        kFont,
        8,
        false,
        {
            {ItemKind::Static, -1, L"Repeat Type", 7, 10, 90, 10},
            {ItemKind::DropList, kRepeatType, L"", 110, 8, 100, 80, plat::kItemVScroll},
            {ItemKind::Static, -2, L"Number of Repeats", 7, 30, 90, 10},
            {ItemKind::Edit, kRepeatNumber, L"", 110, 28, 60, 13, plat::kItemBorder},
            {ItemKind::Static, -3, L"Pace: Make a measurement every", 7, 50, 100, 18},
            {ItemKind::Edit, kRepeatPace, L"", 110, 48, 60, 13, plat::kItemBorder},
            {ItemKind::Static, -4, L"seconds", 174, 50, 40, 10},
            {ItemKind::DefaultButton, kRepeatApply, L"Apply", 50, 82, 50, 14},
            {ItemKind::Button, kRepeatClose, L"Close", 120, 82, 50, 14},
        }};
    return kTemplate;
}

// The range calibration edit sits beside its check box on the same row. The 26-high note below it
// leaves room for the sentence to wrap inside the 226-wide group.
const plat::DialogTemplate& LFMControlTemplate() {
    static const plat::DialogTemplate kTemplate{
        "130",
        L"LFM Control",
        240,
        168,
        kFont,
        8,
        false,
        {
            {ItemKind::Static, -1, L"Oversample rate", 7, 10, 100, 10},
            {ItemKind::DropList, kLFMOversample, L"", 120, 8, 80, 90, plat::kItemVScroll},
            {ItemKind::Static, -2, L"Maximum range (m)", 7, 30, 100, 10},
            {ItemKind::Edit, kLFMMaxRange, L"", 120, 28, 80, 13, plat::kItemBorder},
            {ItemKind::Static, -3, L"Equipment configuration", 7, 50, 100, 10},
            {ItemKind::DropList, kLFMEquipment, L"", 120, 48, 110, 60, plat::kItemVScroll},
            {ItemKind::GroupBox, -4, L"Range Calibration", 7, 70, 226, 68},
            {ItemKind::CheckBox, kLFMUseRangeCal, L"Use range calibration factor", 16, 84, 130, 12},
            {ItemKind::Edit, kLFMRangeCal, L"", 150, 83, 70, 13, plat::kItemBorder},
            {ItemKind::Static, -5,
             L"This value (in meters) will be subtracted from range values before they are displayed.", 16,
             104, 208, 26},
            {ItemKind::DefaultButton, kLFMApply, L"Apply", 60, 146, 50, 14},
            {ItemKind::Button, kLFMClose, L"Close", 130, 146, 50, 14},
        }};
    return kTemplate;
}

// The icon item passes a ninth value, kIconApplication from Icons.h, after a zero style. The
// centred kAboutText static starts empty, and the OK button takes plat::IDOK rather than an id
// from this file's enums.
const plat::DialogTemplate& AboutTemplate() {
    static const plat::DialogTemplate kTemplate{
        "100",
        L"About Ambrel Vexo",
        200,
        80,
        kFont,
        8,
        false,
        {
            {ItemKind::Icon, -1, L"", 10, 10, 21, 20, 0, kIconApplication},
            {ItemKind::Static, kAboutText, L"", 40, 10, 150, 30, plat::kItemCenter},
            {ItemKind::DefaultButton, plat::IDOK, L"OK", 75, 56, 50, 14},
        }};
    return kTemplate;
}

}  // namespace res
