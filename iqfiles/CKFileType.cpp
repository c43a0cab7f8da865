#include "iqfiles/CKFileType.h"

#include <cstring>
#include <string>

#include "iqfiles/CKFileUtils.h"
#include "iqfiles/CKIQFormatTable.h"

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
    for (const CKIQFormat& format : CKIQFormatTable::Rows()) {
        if (!CKIQFormatTable::NameHasMarker(name, format))
            continue;
        if (!format.byTextType)
            return format.type;
        // The first text marker the name holds decides: the chosen text type must be one of its types.
        const CKIQFormat* chosen = CKIQFormatTable::Find(txtFileType);
        bool sameMarker =
            chosen && chosen->byTextType && std::strcmp(chosen->markers[0], format.markers[0]) == 0;
        return sameMarker ? txtFileType : kFileTypeNone;
    }
    return kFileTypeNone;
}

bool CKFileType::IsValidTxtFileType(int txtFileType) {
    const CKIQFormat* format = CKIQFormatTable::Find(txtFileType);
    return format && format->byTextType;
}
