// The one classifier of IQ file names. Formats are recognised by name alone: the last component of the
// name (after the last '/' or '\') is upper-cased and searched for each format's marker anywhere in it,
// in a fixed order. The data manager and every save command classify through here, so a file the system
// writes is read back as the format it was written in.
#pragma once

// The code of each file type; a code has its row in CKIQFormatTable, which says what the type is.
enum CKFileTypeCode {
    kFileTypeNone = 0,
    kFileTypeSIQ = 5,
    kFileTypeRSWvdh = 6,
    kFileTypeIQTxt = 7,
    kFileTypeIQBin = 8,
    kFileTypeAgilentBin = 9,
    kFileTypeAgilentVSATxt = 10,
    kFileTypeADIVSATxt = 11,
    kFileTypeADIVSATxtUsec = 12,
    kFileTypeGenericIQTxt = 13,
    kFileTypeGenericIQCsv = 14,
    kFileTypeGenericTimeIQTxt = 15,
    kFileTypeRSWv = 16,
    kFileTypeGenericTimeIQCsv = 17,
    kFileTypeADIDpgTxtInterleaved = 18,
    kFileTypeADIDpgTxtBlocks = 19,
};

class CKFileType {
public:
    // True when the upper-cased last component of name contains marker (an upper-case ASCII text such as
    // ".IQBIN"). A null or empty name holds no marker. Never throws.
    static bool NameHasMarker(const wchar_t* name, const char* marker);

    // The file type code of a name: the type of the first row of CKIQFormatTable, in its order, one of
    // whose markers the name holds; for a row of the text types (".TXT", ".CSV"), the chosen text type
    // when it is one of that marker's types, else 0; 0 when no row's marker is in the name. Never throws.
    static int Classify(const wchar_t* name, int txtFileType);

    // The text types a settings file or a set may choose: the table's rows of the text types.
    static bool IsValidTxtFileType(int txtFileType);
};
