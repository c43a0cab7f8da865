/*
 * Reads Agilent VSA text files by forwarding each call to CKVSATxtCore, which is built with this
 * format's error texts and with both flags false. The time-step multiplier is fixed at 1.0, so
 * XDelta is used as given.
 */
#include "iqfiles/CKAgilentVSATxtFile.h"

namespace {

// The two opening texts are the same, so either opening failure reports one message.
const CKVSATxtTexts kTexts = {
    "CKAgilentVSATxtFile",
    "Error opening Agilent txt file.",
    "Error opening Agilent txt file.",
    "The parameter \"XDelta\" was not found in the Agilent txt file.",
    "Invalid sample rate for an Agilent txt file.",
    "Programming error: ReadHeader() must be called before calling ReadData() for Agilent txt files.",
    "No valid data found in Agilent txt file.",
    "Error reading data from Agilent txt file.",
    "Too many samples in Agilent txt file.",
    false,
    false,
};

}  // namespace

CKAgilentVSATxtFile::CKAgilentVSATxtFile() : core(kTexts) {}

void CKAgilentVSATxtFile::SetFileName(const wchar_t* name) {
    core.SetFileName(name);
}

void CKAgilentVSATxtFile::ReadHeader() {
    core.ReadHeader(1.0);
}

void CKAgilentVSATxtFile::GetFileInfo(const char* name, CKFileInfo* info) {
    core.GetFileInfo(name, info, 1.0);
}

void CKAgilentVSATxtFile::ReadData() {
    core.ReadData();
}
