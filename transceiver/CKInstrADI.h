// Fixed knowledge about the transceiver boards: the sample rates and spans of each sample-rate
// configuration, the receive amplitude factor of each model, and the names of the baseband files (filter
// files and profile pairs) in the baseband directory. Static and stateless.
#pragma once

#include "transceiver/CKInstrModelList.h"

// A sample-rate configuration id.
using CKInstrRateConfig = int;

enum : CKInstrRateConfig {
    kXcvrRateNone = 0,
    kXcvrRate20Msps = 6,
    kXcvrRateUser = 17,
    kXcvrRate23 = 23,  // the AD9361 family's rates read back from the board
    kXcvrRate100 = 100,
    kXcvrRate200 = 200,
    kXcvrRate201 = 201,
    kXcvrRate300 = 300,
    kXcvrRate304 = 304,
    kXcvrRate305 = 305,  // the ADRV9002's rates read back from the board
    kXcvrRate401 = 401,
    kXcvrRate500 = 500,
    kXcvrRate800 = 800,
    kXcvrRate801 = 801,
    kXcvrRate900 = 900,
    kXcvrRate901 = 901,
    kXcvrRate1000 = 1000,
    kXcvrRate1100 = 1100,  // the AD9081 family's rates read back from the board
};

class CKInstrADI {
public:
    // In Hz. "Invalid filter / sample rate configuration." for an id without rates.
    static double GetSampleRate(CKInstrRateConfig id);
    static double GetSpan(CKInstrRateConfig id);
    static double GetRcvrSampleRate(CKInstrRateConfig id);
    static double GetXmtrSampleRate(CKInstrRateConfig id);

    // Volts-per-count correction of each model's captures.
    static float GetRcvrScaleFactor(CKInstrModel model);

    // "<directory>/<file>", cut to fit the buffer and always terminated.
    static void MakeRateFileName(CKInstrRateConfig id, const wchar_t* directory, wchar_t* name, int size);
    static void MakeJsonFileName(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                                 wchar_t* name, int size);
    static void MakeStreamFileName(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                                   wchar_t* name, int size);
};
