/*
 * Formats time, frequency and sample-rate values into a pair of dialog controls through one shared
 * helper that takes the unit family.
 */
#include "ui/CKUnitsDlgItems.h"

#include <cmath>

#include "core/CKUnits.h"
#include "platform/Dialog.h"

namespace {

void WriteToDlgItems(double value, int familyCode, plat::Dialog* dialog, int valueItem, int unitItem) {
    if (dialog == nullptr)
        return;
    // Infinity too: the decimals rule and the unit choice are meaningless for it.
    if (!std::isfinite(value)) {
        // The unit control keeps whatever text it had.
        dialog->SetItemText(valueItem, L"0");
        return;
    }
    // The unit is chosen from the value's magnitude before formatting, so the number and the unit
    // text written next agree.
    const int unitCode = GetAutoUnits(familyCode, value);
    wchar_t number[kUnitTextBufferSize];
    FormatValueInUnits(value, unitCode, number, kUnitTextBufferSize);
    dialog->SetItemText(valueItem, number);
    dialog->SetItemText(unitItem, GetUnitText(unitCode));
}

}  // namespace

void FormatTimeToDlgItem(double seconds, plat::Dialog* dialog) {
    WriteToDlgItems(seconds, kUnitSec, dialog, kTimeValueItem, kTimeUnitItem);
}

void FormatFrequencyToDlgItem(double hz, plat::Dialog* dialog, int valueItem, int unitItem) {
    WriteToDlgItems(hz, kUnitHz, dialog, valueItem, unitItem);
}

void FormatSampleRateToDlgItem(double samplesPerSecond, plat::Dialog* dialog, int valueItem, int unitItem) {
    WriteToDlgItems(samplesPerSecond, kUnitSps, dialog, valueItem, unitItem);
}
