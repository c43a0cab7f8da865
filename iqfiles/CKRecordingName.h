// Names of the recordings that come as a header and a data file of one base name (SIQ, R&S .wvh/.wvd,
// Agilent .bin.txt/.bin). Only the last component of a name is looked at, so a marker or a point inside
// a folder name never moves the cut.
#pragma once

#include <string>

#include "core/CKError.h"
#include "iqfiles/CKFileType.h"
#include "iqfiles/CKFileUtils.h"

namespace ckiqio {

// Cuts name at the last '.' of its last component when that component holds one of the markers.
inline void CutAtLastPoint(std::wstring* name, const char* marker1, const char* marker2) {
    if (!name)
        throw new CKError("Null pointer to file name.");
    if (!CKFileType::NameHasMarker(name->c_str(), marker1) &&
        !CKFileType::NameHasMarker(name->c_str(), marker2))
        return;
    const std::size_t point = name->find_last_of(L'.');
    if (point != std::wstring::npos && point >= CKFileUtils::LastComponentStart(*name))
        name->erase(point);
}

// The base followed by an extension; a result too long to open raises "File name is too long.".
inline void AppendExtension(std::wstring* name, const wchar_t* extension) {
    if (!name)
        throw new CKError("Null pointer to file name.");
    std::wstring full = *name + extension;
    CKFileUtils::CheckNameLength(full);
    name->swap(full);
}

// Keeps the base of a recording's name in *base, as every reader and writer of a pair takes its name: a
// null name raises "Null pointer to file name." and one too long to open "File name is too long."; *base
// stays empty unless the name is taken. makeBase cuts a name to its base in place.
template <typename MakeBase>
void TakeBaseName(const wchar_t* name, std::wstring* base, MakeBase makeBase) {
    base->clear();
    if (!name)
        throw new CKError("Null pointer to file name.");
    std::wstring taken(name);
    CKFileUtils::CheckNameLength(taken);
    makeBase(&taken);
    *base = taken;
}

}  // namespace ckiqio
