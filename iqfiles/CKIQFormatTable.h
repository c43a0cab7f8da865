// The IQ file formats the system reads and writes, one row a file type. The classifier, the data manager,
// the save commands and the fuzz harnesses all go by these rows, so a format is described in one place:
// the markers its names hold, the reader that serves it, what the caller must supply because the file does
// not hold it, and its writer.
#pragma once

#include <span>

#include "iqfiles/CKFileType.h"

class CKCArrayTD;

struct CKIQFormat {
    int type = kFileTypeNone;  // CKFileTypeCode
    // The upper-cased last component of a name holding either marker (the second may be null) is of this
    // format; the text formats share ".TXT" or ".CSV" and tell themselves apart by the chosen text type.
    const char* markers[2] = {nullptr, nullptr};
    bool byTextType = false;  // one of the text types a user chooses for .txt and .csv names
    // The ending of a name of this format when the system names one: the single file, or the header of a
    // pair whose samples lie in a second file of dataExtension (null for single files).
    const char* extension = nullptr;
    const char* dataExtension = nullptr;
    int reader = 0;                   // CKIQReaderKind; formats of one reader share its one instance
    int layout = 0;                   // the generic and DPG text readers' layout; 0 for the others
    double timeStepMultiplier = 1.0;  // XDelta unit of the ADI VSA text reader (1e6: microseconds)
    // What the file itself gives; what it does not, the text-file settings supply.
    bool givesSampleRate = true;
    bool givesCenterFrequency = true;
    bool givesStartTime = false;  // a wall-clock time of the first sample
    bool givesModRecord = false;  // a modulation record
    bool streamed = false;        // the data file stays open between OpenDataFile and CloseDataFile
    // Writes data to a file of this format by the name given; null when the system does not write it.
    void (*write)(const wchar_t* path, const CKCArrayTD* data) = nullptr;
};

class CKIQFormatTable {
public:
    // In the order the classifier tries them.
    static std::span<const CKIQFormat> Rows();
    // The row of a file type; null for kFileTypeNone or a code that is not a file type.
    static const CKIQFormat* Find(int type);
    // True when the name holds one of the row's markers. Never throws.
    static bool NameHasMarker(const wchar_t* name, const CKIQFormat& format);
    // The ending of the file a user names to save in the format (the save dialogs' filters): the data
    // file's of a pair, else the single file's; null for a format without an ending.
    static const char* SaveExtension(const CKIQFormat& format);
    // The format the system writes whose save ending is extension (".iqbin", as a filter names it); null
    // when none is. Never throws.
    static const CKIQFormat* FindWriter(const wchar_t* extension);
};
