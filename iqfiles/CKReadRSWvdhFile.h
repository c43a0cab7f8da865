// R&S waveform pairs: a text header base.wvh of tags ("{TYPE:RAW16LE}", "{CLOCK:...}", "{REFLEVEL:...}",
// "{FREQUENCY:...}", "{DATE:...}") and the samples base.wvd as little-endian 16-bit I/Q pairs. Volts =
// value x scale, the scale following from REFLEVEL (the power of full scale in dBm) or 1/32767 without
// it.
#pragma once

#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKInt16PairFile.h"

class CKReadRSWvdhFile : public CKInt16PairFile {
public:
    CKReadRSWvdhFile();
    ~CKReadRSWvdhFile() override;

    using CKInt16PairFile::GetFileInfo;
    // Stores the name's base, then parses base.wvh and sizes base.wvd into info and this object. The
    // clock must be above 0 and the scale finite and above 0.
    void GetFileInfo(const wchar_t* name, CKFileInfo* info) override;

    // True when the upper-cased last component of name contains ".WVH" or ".WVD".
    static bool IsRSWvdhFileName(const wchar_t* name);
    // In place: cut at the last '.' when the last component holds ".WVH" (or else ".WVD"); the base
    // followed by ".wvh" or ".wvd". A null pointer raises "Null pointer to file name.".
    static void MakeBaseFileName(std::wstring* name);
    static void MakeHeaderFileName(std::wstring* name);
    static void MakeDataFileName(std::wstring* name);
    // The scale (volts per step) that maps peak to 1/sqrt(2) of full scale, through a level in dBm.
    static float CalcScaleFactor(float peak);
    // The "DATE" value from its first digit on: year-month-day;hour:minute:seconds.
    static bool ParseDate(const char* line, CKDateTime* time);
    // The scale of a full-scale level in dBm, and back (-200 when the power is 0 or below).
    static float ScaleFromLevel(float dBm);
    static float LevelFromScale(float scale);
};
