// SIQ recordings: a text header base.siqh and the samples base.siqd as little-endian 16-bit I/Q pairs
// (volts = value x DataScale). Read only.
#pragma once

#include <string>

#include "core/CKDate.h"
#include "iqfiles/CKInt16PairFile.h"

class CKSIQFile : public CKInt16PairFile {
public:
    CKSIQFile();
    ~CKSIQFile() override;

    using CKInt16PairFile::GetFileInfo;
    // Stores the name's base, then parses base.siqh and sizes base.siqd into info and this object. The
    // header must name 16-bit little-endian samples, a sample rate above 0 and a non-zero data scale.
    void GetFileInfo(const wchar_t* name, CKFileInfo* info) override;

    // True when the upper-cased last component of name contains ".SIQH" or ".SIQD".
    static bool IsSIQFileName(const wchar_t* name);
    // In place: cut at the last '.' when the last component holds ".SIQH" (or else ".SIQD"); then the
    // base followed by ".siqh" or ".siqd". A null pointer raises "Null pointer to file name.".
    static void MakeBaseFileName(std::wstring* name);
    static void MakeHeaderFileName(std::wstring* name);
    // "TimeRefWallTime" followed by year-month-dayThour:minute:seconds; false (time unchanged) when the
    // line holds none, or a part is malformed or out of range.
    static bool ParseTimeRefWallTime(const char* line, CKDateTime* time);
};
