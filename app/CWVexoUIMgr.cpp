/*
 * Keeps the modeless dialogs in fixed slots, with SlotOfType mapping a dialog type to its slot:
 * four fixed dialogs, one per entry of CWVexoXcvrDialogs, then the connection dialog.
 * CreateDialogs fills every slot under the main window and gathers the transceiver entries'
 * instrument models for the connection dialog; DestroyDialogs empties the slots. ShowDialog either
 * runs a settings file dialog, whose chosen path is posted to the main window, or shows the dialog
 * in the type's slot.
 */
#include "app/CWVexoUIMgr.h"

#include "app/CWUIInstrMultiConnDlg.h"
#include "app/CWVexoActivePlotsDlg.h"
#include "app/CWVexoGlobals.h"
#include "app/CWVexoInputDlg.h"
#include "app/CWVexoInstrRadarDlgs.h"
#include "app/CWVexoLFMRcvrDlg.h"
#include "app/CWVexoMessageIds.h"
#include "app/CWVexoModelessDlg.h"
#include "app/CWVexoRepeatDlg.h"
#include "core/CKError.h"
#include "platform/Window.h"
#include "ui/CWThreadMessages.h"

namespace {

constexpr int kSettingsPathCapacity = 1024;
const wchar_t* const kConfigExtension = L".config";

plat::FileDialogRequest SettingsFileRequest(bool save) {
    plat::FileDialogRequest request;
    request.save = save;
    request.owner = 0;
    request.fileName = L"Ambrel Vexo settings.config";
    request.filters = {{L"Settings Files (*.config)", L"*.config"}, {L"All Files (*.*)", L"*.*"}};
    request.filterIndex = 1;
    request.overwritePrompt = save;
    // Only the save dialog rewrites the chosen name: "results" becomes "results.config", while
    // "a.config" stays as it is.
    if (save)
        request.savedName = [](const std::wstring& chosen, int) {
            return CWVexoUIMgr::WithConfigExtension(chosen);
        };
    request.pathMustExist = true;
    // The recall dialog accepts only an existing file; the save dialog only needs the folder to
    // exist.
    request.fileMustExist = !save;
    request.capacity = kSettingsPathCapacity;
    return request;
}

}  // namespace

CWVexoUIMgr::CWVexoUIMgr(int maxXmtrs, int maxRcvrs)
    : m_maxXmtrs(maxXmtrs),
      m_maxRcvrs(maxRcvrs),
      m_dialogs(kSlotFirstXcvr + CWVexoXcvrDialogs().size() + 1) {}

CWVexoUIMgr::~CWVexoUIMgr() {
    DestroyDialogs();
}

void CWVexoUIMgr::CreateDialogs() {
    const plat::HWND parent = plat::GetMainWindow();
    auto create = [&](int slot, std::unique_ptr<CWVexoModelessDlg> dialog) {
        dialog->Create(parent);
        m_dialogs[slot] = std::move(dialog);
    };
    create(kSlotActiveWindows, std::make_unique<CWVexoActivePlotsDlg>());
    create(kSlotInputFile, std::make_unique<CWVexoInputDlg>());
    create(kSlotRepeat, std::make_unique<CWVexoRepeatDlg>());
    create(kSlotLFMControl, std::make_unique<CWVexoLFMRcvrDlg>());
    // The models of every transceiver entry, gathered in CWVexoXcvrDialogs order for the
    // connection dialog.
    CKInstrModelList models;
    int slot = kSlotFirstXcvr;
    for (const CWVexoXcvrDialog& xcvr : CWVexoXcvrDialogs()) {
        create(slot++, xcvr.make(m_maxXmtrs, m_maxRcvrs));
        for (CKInstrModel model : xcvr.models)
            models.AddItem(model);
    }
    auto connection = std::make_unique<CWUIInstrMultiConnDlg>(m_maxXmtrs, m_maxRcvrs, &models);
    // A non-owning pointer taken before the move, so ShowDialog can hand the dialog the instrument
    // manager thread; the slot owns the dialog.
    m_connection = connection.get();
    create(slot, std::move(connection));
}

void CWVexoUIMgr::DestroyDialogs() {
    for (std::unique_ptr<CWVexoModelessDlg>& dialog : m_dialogs) {
        if (dialog)
            dialog->DestroyWindow();
        // Slots are reset and m_connection cleared, so a second call finds nothing left to
        // destroy.
        dialog.reset();
    }
    m_connection = nullptr;
}

int CWVexoUIMgr::SlotOfType(int type) {
    switch (type) {
        case kDlgActiveWindows:
            return kSlotActiveWindows;
        case kDlgLFMControl:
            return kSlotLFMControl;
        case kDlgInputFile:
            return kSlotInputFile;
        case kDlgRepeat:
            return kSlotRepeat;
        default:
            break;
    }
    const std::vector<CWVexoXcvrDialog>& xcvrs = CWVexoXcvrDialogs();
    // The first transceiver entry whose type matches gives kSlotFirstXcvr plus its index.
    for (size_t i = 0; i < xcvrs.size(); ++i)
        if (xcvrs[i].type == type)
            return kSlotFirstXcvr + static_cast<int>(i);
    if (type == kDlgInstrConnection)
        return kSlotFirstXcvr + static_cast<int>(xcvrs.size());
    return -1;
}

CWVexoModelessDlg* CWVexoUIMgr::GetDialog(int type) const {
    int slot = SlotOfType(type);
    return slot < 0 ? nullptr : m_dialogs[slot].get();
}

void CWVexoUIMgr::ShowDialog(int type) {
    switch (type) {
        case kDlgSaveSettings:
            DoSaveSettingsDialog();
            return;
        case kDlgRecallSettings:
            DoRecallSettingsDialog();
            return;
        default:
            break;
    }
    if (SlotOfType(type) < 0)
        throw new CKError("Unknown dialog type.", "CWVexoUIMgr::ShowDialog");
    if (type == kDlgInstrConnection && m_connection)
        m_connection->SetInstrMgrThread(g_pInstrMgrThread);
    if (CWVexoModelessDlg* dialog = GetDialog(type))
        dialog->Show();
}

void CWVexoUIMgr::RefreshDialog(int type) {
    // Only transceiver dialog types can be refreshed; any other type raises.
    if (!CWVexoXcvrDialogOfType(type))
        throw new CKError("Unknown dialog type.", "CWVexoUIMgr::RefreshDialog");
    CWVexoModelessDlg* dialog = GetDialog(type);
    if (dialog && dialog->IsWindowVisible())
        dialog->RefreshSettings();
}

std::wstring CWVexoUIMgr::WithConfigExtension(const std::wstring& path) {
    const std::wstring extension = kConfigExtension;
    // A case-sensitive suffix test: "x.CONFIG" becomes "x.CONFIG.config", and a path shorter than
    // the extension always has it appended.
    if (path.size() >= extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path;
    return path + extension;
}

void CWVexoUIMgr::DoSaveSettingsDialog() {
    try {
        std::wstring path;
        int filter = 0;
        if (!plat::RunFileDialog(SettingsFileRequest(true), &path, &filter))
            return;
        // A cancelled dialog has already returned, so no save chain starts without a path.
        plat::PostMessage(plat::GetMainWindow(), kWmBeginSaveSettings, 0, 0, path);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoUIMgr::DoSaveSettingsDialog");
        throw;
    }
}

void CWVexoUIMgr::DoRecallSettingsDialog() {
    try {
        std::wstring path;
        int filter = 0;
        if (!plat::RunFileDialog(SettingsFileRequest(false), &path, &filter))
            return;
        plat::PostMessage(plat::GetMainWindow(), kWmBeginRecallSettings, 0, 0, path);
    } catch (CKError* e) {
        e->AddToCallStack("CWVexoUIMgr::DoRecallSettingsDialog");
        throw;
    }
}
