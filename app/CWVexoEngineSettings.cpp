/*
 * Writes and reads the engine's repeat settings and receiver indices under the "Engine:" keys of
 * an application settings object. Errors arrive as thrown CKError pointers; each function adds its
 * own name to the error's call stack and rethrows it.
 */
#include "app/CWVexoEngineSettings.h"

#include "core/CKAppSettings.h"
#include "core/CKError.h"

namespace {

const wchar_t kKeyRepeatType[] = L"Engine:Repeat type";
const wchar_t kKeyRepeatNumber[] = L"Engine:Repeat number";
const wchar_t kKeyRepeatPace[] = L"Engine:Repeat pace";
const wchar_t kKeyXmtrIndex[] = L"Engine:Xmtr index";
const wchar_t kKeyRcvr1Index[] = L"Engine:Rcvr1 index";
const wchar_t kKeyRcvr2Index[] = L"Engine:Rcvr2 index";

}  // namespace

void CWVexoEngineSettings::SaveSettings(CKAppSettings* settings) const {
    if (!settings)
        return;
    try {
        settings->SetValue(kKeyRepeatType, repeatType);
        settings->SetValue(kKeyRepeatNumber, repeatNumber);
        settings->SetValue(kKeyRepeatPace, repeatPace);
        settings->SetValue(kKeyXmtrIndex, xmtrIndex);
        settings->SetValue(kKeyRcvr1Index, rcvr1Index);
        settings->SetValue(kKeyRcvr2Index, rcvr2Index);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngineSettings::SaveSettings");
        throw;
    }
}

void CWVexoEngineSettings::RecallSettings(CKAppSettings* settings) {
    if (!settings)
        return;
    // Only the repeat number and type are reset. The pace and the three indices keep their current
    // values when their keys are missing.
    repeatNumber = 1000;
    repeatType = kRepeatTypeSingle;
    try {
        settings->ExtractSection(kSettingsPrefix);
        settings->SetUseSection(true);
        // The inner handler only switches the section off. The outer handler then adds the single
        // call-stack entry.
        try {
            settings->GetValue(kKeyRepeatType, &repeatType);
            settings->GetValue(kKeyRepeatNumber, &repeatNumber);
            settings->GetValue(kKeyRepeatPace, &repeatPace);
            settings->GetValue(kKeyXmtrIndex, &xmtrIndex);
            settings->GetValue(kKeyRcvr1Index, &rcvr1Index);
            settings->GetValue(kKeyRcvr2Index, &rcvr2Index);
            // The flags are set only after all six reads succeed. A failed read leaves them
            // unchanged, though earlier fields may already hold new values.
            repeatValid = true;
            indicesValid = true;
        } catch (CKError*) {
            settings->SetUseSection(false);
            throw;
        }
        settings->SetUseSection(false);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoEngineSettings::RecallSettings");
        throw;
    }
}
