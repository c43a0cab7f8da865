/*
 * Derives the path factor and range speed from the equipment type, compares records with a range
 * tolerance, and saves or recalls the six fields under "LFMRcvr:" keys. Each save or recall holds
 * the settings lock throughout. Recall narrows lookups to the extracted section before reading.
 * Failures reach the caller as CKError with the method's name added to its call stack.
 */
#include "dsp/CKLFMRcvrMgrSettings.h"

#include <new>

#include "core/CKAppSettings.h"
#include "core/CKError.h"
#include "core/CKScalar.h"

namespace {

const wchar_t* const kKeyOversampleRate = L"LFMRcvr:Oversample rate";
const wchar_t* const kKeyRangeMin = L"LFMRcvr:Range min";
const wchar_t* const kKeyRangeMax = L"LFMRcvr:Range max";
const wchar_t* const kKeyUseRangeCal = L"LFMRcvr:Use range cal factor";
const wchar_t* const kKeyRangeCal = L"LFMRcvr:Range cal factor";
const wchar_t* const kKeyEquipmentType = L"LFMRcvr:Equipment type";

}  // namespace

// Any code other than splitter, unknown ones included, gives 2, as for antennas.
float CKLFMRcvrMgrSettings::GetPathFactor(int equipmentType) {
    return equipmentType == kLFMEquipmentSplitter ? 1.0f : 2.0f;
}

double CKLFMRcvrMgrSettings::GetPathSpeed(int equipmentType) {
    // For example, antennas give 299792458 / 2 = 149896229 m/s, and the splitter gives the full
    // 299792458 m/s.
    return kSpeedOfLight / GetPathFactor(equipmentType);
}

bool CKLFMRcvrMgrSettings::IsApproxEqual(const CKLFMRcvrMgrSettings& other) const {
    // For example, a rangeMax of 200.0 against 200.05 m counts as equal, while a different
    // oversampleRate never does.
    return oversampleRate == other.oversampleRate && useRangeCal == other.useRangeCal &&
           equipmentType == other.equipmentType &&
           ::IsApproxEqual(rangeMin, other.rangeMin, kRangeTolerance) &&
           ::IsApproxEqual(rangeMax, other.rangeMax, kRangeTolerance) &&
           ::IsApproxEqual(rangeCal, other.rangeCal, kRangeTolerance);
}

void CKLFMRcvrMgrSettings::SaveSettings(CKAppSettings* settings) const {
    if (!settings)
        return;
    try {
        SettingsLock lock(settings);
        settings->SetValue(kKeyOversampleRate, oversampleRate);
        settings->SetValue(kKeyRangeMin, rangeMin);
        settings->SetValue(kKeyRangeMax, rangeMax);
        settings->SetValue(kKeyUseRangeCal, useRangeCal);
        settings->SetValue(kKeyRangeCal, rangeCal);
        settings->SetValue(kKeyEquipmentType, equipmentType);
    } catch (CKError* e) {
        e->AddToCallStack("CKLFMRcvrMgrSettings::SaveSettings");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKLFMRcvrMgrSettings::SaveSettings");
    }
}

void CKLFMRcvrMgrSettings::RecallSettings(CKAppSettings* settings) {
    if (!settings)
        return;
    try {
        SettingsLock lock(settings);
        // The section is extracted before the lookups are restricted to it, so that every GetValue
        // below searches only the "LFMRcvr:" entries.
        settings->ExtractSection(kSettingsPrefix);
        settings->SetUseSection(true);
        try {
            settings->GetValue(kKeyOversampleRate, &oversampleRate);
            settings->GetValue(kKeyRangeMin, &rangeMin);
            settings->GetValue(kKeyRangeMax, &rangeMax);
            settings->GetValue(kKeyUseRangeCal, &useRangeCal);
            settings->GetValue(kKeyRangeCal, &rangeCal);
            settings->GetValue(kKeyEquipmentType, &equipmentType);
        } catch (CKError*) {
            // The restriction is lifted before the rethrow, so a failed recall leaves no narrowed
            // lookups for later users.
            settings->SetUseSection(false);
            throw;
        } catch (const std::bad_alloc&) {
            settings->SetUseSection(false);
            // This becomes a CKError, so the outer handler adds this method to its call stack.
            throw new CKError(kErrorAllocation);
        }
        settings->SetUseSection(false);
    } catch (CKError* e) {
        e->AddToCallStack("CKLFMRcvrMgrSettings::RecallSettings");
        throw;
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKLFMRcvrMgrSettings::RecallSettings");
    }
}
