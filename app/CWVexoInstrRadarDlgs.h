// The four transceiver control dialogs, each the family base with its description, and the table from which
// the UI manager, the main window's menu commands and the connection dialog's model list read them.
#pragma once

#include <memory>
#include <vector>

#include "app/CWVexoInstrRadarDlg.h"
#include "transceiver/CKInstrModelList.h"

class CWVexoInstrRadarAD936XDlg : public CWVexoInstrRadarDlg {
public:
    CWVexoInstrRadarAD936XDlg(int numXmtrs, int numRcvrs);
    static const CWVexoXcvrFamily& Family();
};

class CWVexoInstrRadarADRV9009Dlg : public CWVexoInstrRadarDlg {
public:
    CWVexoInstrRadarADRV9009Dlg(int numXmtrs, int numRcvrs);
    static const CWVexoXcvrFamily& Family();
};

class CWVexoInstrRadarADRV9026Dlg : public CWVexoInstrRadarDlg {
public:
    CWVexoInstrRadarADRV9026Dlg(int numXmtrs, int numRcvrs);
    static const CWVexoXcvrFamily& Family();
};

class CWVexoInstrRadarAD9081Dlg : public CWVexoInstrRadarDlg {
public:
    CWVexoInstrRadarAD9081Dlg(int numXmtrs, int numRcvrs);
    static const CWVexoXcvrFamily& Family();
};

// One control dialog: its CWVexoDialogType, the menu command that shows it, the models the connection
// dialog offers for it (in the order offered) and how it is made.
struct CWVexoXcvrDialog {
    int type;
    int command;
    std::vector<CKInstrModel> models;
    std::unique_ptr<CWVexoModelessDlg> (*make)(int numXmtrs, int numRcvrs);
};

// The control dialogs in the order in which they are created; the connection dialog offers their models in
// this order too.
const std::vector<CWVexoXcvrDialog>& CWVexoXcvrDialogs();
// The row of a dialog type or of a menu command; null when no control dialog has it.
const CWVexoXcvrDialog* CWVexoXcvrDialogOfType(int type);
const CWVexoXcvrDialog* CWVexoXcvrDialogOfCommand(int command);
