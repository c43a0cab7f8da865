#include "iqfiles/CKFileType.h"

#include <cstring>
#include <string>

#include "iqfiles/CKFileUtils.h"

bool CKFileType::NameHasMarker(const wchar_t* name, const char* marker) {
    if (!name || !*name || !marker || !*marker)
        return false;
    // Only the file's own name counts: a folder such as "rec.bin.d" must not make its files Agilent files.
    // ASCII upper-casing is enough, as every marker is ASCII, and it does not depend on the locale.
    const wchar_t* component = name + CKFileUtils::LastComponentStart(name);
    size_t length = std::wcslen(component);
    size_t markerLength = std::strlen(marker);
    for (size_t i = 0; i + markerLength <= length; ++i) {
        size_t k = 0;
        for (; k < markerLength; ++k) {
            wchar_t c = component[i + k];
            if (c >= L'a' && c <= L'z')
                c = static_cast<wchar_t>(c - L'a' + L'A');
            if (c != static_cast<wchar_t>(static_cast<unsigned char>(marker[k])))
                break;
        }
        if (k == markerLength)
            return true;
    }
    return false;
}

int CKFileType::Classify(const wchar_t* name, int txtFileType) {
    if (!name || !*name)
        return kFileTypeNone;
    if (NameHasMarker(name, ".SIQH") || NameHasMarker(name, ".SIQD"))
        return kFileTypeSIQ;
    if (NameHasMarker(name, ".WVH") || NameHasMarker(name, ".WVD"))
        return kFileTypeRSWvdh;
    if (NameHasMarker(name, ".WV"))
        return kFileTypeRSWv;
    if (NameHasMarker(name, ".BIN"))
        return kFileTypeAgilentBin;
    if (NameHasMarker(name, ".IQTXT"))
        return kFileTypeIQTxt;
    if (NameHasMarker(name, ".IQBIN"))
        return kFileTypeIQBin;
    if (NameHasMarker(name, ".TXT")) {
        switch (txtFileType) {
            case kFileTypeAgilentVSATxt:
            case kFileTypeADIVSATxt:
            case kFileTypeADIVSATxtUsec:
            case kFileTypeGenericIQTxt:
            case kFileTypeGenericTimeIQTxt:
            case kFileTypeADIDpgTxtInterleaved:
            case kFileTypeADIDpgTxtBlocks:
                return txtFileType;
            default:
                return kFileTypeNone;
        }
    }
    if (NameHasMarker(name, ".CSV")) {
        if (txtFileType == kFileTypeGenericIQCsv || txtFileType == kFileTypeGenericTimeIQCsv)
            return txtFileType;
        return kFileTypeNone;
    }
    return kFileTypeNone;
}

bool CKFileType::IsValidTxtFileType(int txtFileType) {
    return txtFileType >= kFileTypeAgilentVSATxt && txtFileType <= kFileTypeADIDpgTxtBlocks &&
           txtFileType != kFileTypeRSWv;
}
