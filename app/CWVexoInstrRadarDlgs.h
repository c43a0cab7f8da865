// The four transceiver control dialogs, each the family base with its description.
#pragma once

#include "app/CWVexoInstrRadarDlg.h"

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
