// One recording in every format the data manager reads, written byte by byte here, independently of the
// writers: n samples of one value, at 1 MHz (version 0) or 2 MHz (version 1) with other sample values.
// The two versions of a format have files of the same names and sizes, so that only their contents tell
// them apart. A padded header puts a long block of lines that mean nothing before the header's last key.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "iqfiles/CKFileType.h"
#include "tests/iqfiles/IQTempDir.h"

namespace iqtest {

struct RecordingFile {
    std::string name;
    std::string bytes;
};

struct RecordingVersion {
    double rate;
    float i;
    float q;
    int16_t iInt;  // the same values as 16-bit integers, for the formats that hold them
    int16_t qInt;
};

inline RecordingVersion Version(int v) {
    return v == 0 ? RecordingVersion{1e6, 0.5f, -0.25f, 16384, -8192}
                  : RecordingVersion{2e6, 0.25f, -0.5f, 8192, -16384};
}

inline std::string Printf(const char* format, double a, double b = 0.0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Lines that hold no key and no number, of about bytes in all.
inline std::string Padding(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += "# ----------------------------------------------------------------\n";
    return text;
}

inline std::string Int16Pairs(const RecordingVersion& v, int n) {
    Bytes b;
    for (int k = 0; k < n; ++k)
        b.U(static_cast<uint16_t>(v.iInt), 2).U(static_cast<uint16_t>(v.qInt), 2);
    return std::string(b.data.begin(), b.data.end());
}

inline std::string TextLines(const char* format, const RecordingVersion& v, int n) {
    std::string text;
    const std::string line = Printf(format, v.i, v.q);
    for (int k = 0; k < n; ++k)
        text += line;
    return text;
}

struct RecordingFormat {
    const char* label;
    int type;          // the file type the data manager reads it as
    const char* name;  // the name the data manager is given
    bool streamed;
    // The files of version v with n samples; a padded header when pad is above 0.
    std::vector<RecordingFile> (*files)(int v, int n, std::size_t pad);
};

inline std::vector<RecordingFile> IQBinFiles(int version, int n, std::size_t) {
    const RecordingVersion v = Version(version);
    Bytes b;
    b.I32(2).I32(n).F64(v.rate).F64(0.0).F64(2.4e9).Zeros(1024);
    for (int k = 0; k < n; ++k)
        b.F32(v.i).F32(v.q);
    return {{"r.iqbin", std::string(b.data.begin(), b.data.end())}};
}

inline std::vector<RecordingFile> IQTxtFiles(int version, int n, std::size_t) {
    const RecordingVersion v = Version(version);
    std::string text = "IQTxt v1\n" + Printf("NumSamples %12.0f\n", n) +
                       Printf("SampleRate %.3lf\n", v.rate) + "CenterFreq 2400000000.000\n" +
                       TextLines("%.6e %.6e\n", v, n);
    return {{"r.iqtxt", text}};
}

inline std::vector<RecordingFile> SIQFiles(int version, int n, std::size_t pad) {
    const RecordingVersion v = Version(version);
    std::string header = "RSASIQHT:1\nNumberFormat:IQ-Int16\n" + Printf("SampleRate %.6e\n", v.rate) +
                         "DataScale 3.051758e-05\n" + Padding(pad) + "CenterFrequency 2.400000e+09\n";
    return {{"r.siqh", header}, {"r.siqd", Int16Pairs(v, n)}};
}

inline std::vector<RecordingFile> WvdhFiles(int version, int n, std::size_t pad) {
    const RecordingVersion v = Version(version);
    std::string header = "{TYPE:RAW16LE}{COMPONENTS:IQ}{RESOLUTION:16}" + Printf("{CLOCK:%.6lf}", v.rate) +
                         "{FREQUENCY:2400000000.000000}\n" + Padding(pad) + "{REFLEVEL:-10.00}";
    return {{"r.wvh", header}, {"r.wvd", Int16Pairs(v, n)}};
}

inline std::vector<RecordingFile> WvFiles(int version, int n, std::size_t) {
    const RecordingVersion v = Version(version);
    std::string text = "{TYPE: SMU-WV,0}" + Printf("{CLOCK:%.6lf}", v.rate) +
                       "{FREQUENCY:2400000000.000000}" + Printf("{SAMPLES:%.0f}", n) +
                       Printf("{WAVEFORM-%.0f:#", 4.0 * n + 1) + Int16Pairs(v, n) + "}";
    return {{"r.wv", text}};
}

inline std::vector<RecordingFile> AgilentBinFiles(int version, int n, std::size_t pad) {
    const RecordingVersion v = Version(version);
    std::string header = Printf("XDelta %.6e\n", 1.0 / v.rate) + "YScale 3.051758e-05\n" + Padding(pad) +
                         "InputCenter 2.4e9\n";
    return {{"r.bin.txt", header}, {"r.bin", Int16Pairs(v, n)}};
}

inline std::vector<RecordingFile> AgilentVSAFiles(int version, int n, std::size_t pad) {
    const RecordingVersion v = Version(version);
    std::string text = Printf("XDelta %.6e\n", 1.0 / v.rate) + Padding(pad) + "InputCenter 2.4e9\n" +
                       TextLines("%.6e %.6e\n", v, n);
    return {{"r.txt", text}};
}

inline std::vector<RecordingFile> ADIVSAFiles(int version, int n, std::size_t pad) {
    const RecordingVersion v = Version(version);
    std::string text = Printf("XDelta %.6e\n", 1.0 / v.rate) + Padding(pad) + "InputCenter 2.4e9\n" +
                       TextLines("%.6e,%.6e\n", v, n);
    return {{"r.txt", text}};
}

inline std::vector<RecordingFile> DpgFiles(int version, int n, std::size_t) {
    return {{"r.txt", TextLines("%.6e\n%.6e\n", Version(version), n)}};
}

inline std::vector<RecordingFile> GenericTimeIQFiles(int version, int n, std::size_t) {
    const RecordingVersion v = Version(version);
    std::string text = "time I Q\n";
    const std::string iq = Printf(" %.6e %.6e\n", v.i, v.q);
    for (int k = 0; k < n; ++k)
        text += Printf("%.9e", k / v.rate) + iq;
    return {{"r.txt", text}};
}

inline std::vector<RecordingFile> GenericIQFiles(int version, int n, std::size_t) {
    return {{"r.csv", "I,Q\n" + TextLines("%.6e,%.6e\n", Version(version), n)}};
}

// One row for each reader, and for each way a reader's header can hold the last key.
inline const std::vector<RecordingFormat>& RecordingFormats() {
    static const std::vector<RecordingFormat> kFormats = {
        {"iqbin", kFileTypeIQBin, "r.iqbin", false, IQBinFiles},
        {"iqtxt", kFileTypeIQTxt, "r.iqtxt", false, IQTxtFiles},
        {"siq", kFileTypeSIQ, "r.siqh", true, SIQFiles},
        {"wvh/wvd", kFileTypeRSWvdh, "r.wvh", true, WvdhFiles},
        {"wv", kFileTypeRSWv, "r.wv", false, WvFiles},
        {"Agilent bin", kFileTypeAgilentBin, "r.bin", false, AgilentBinFiles},
        {"Agilent VSA txt", kFileTypeAgilentVSATxt, "r.txt", false, AgilentVSAFiles},
        {"ADI VSA txt", kFileTypeADIVSATxt, "r.txt", false, ADIVSAFiles},
        {"ADI DPG txt", kFileTypeADIDpgTxtInterleaved, "r.txt", false, DpgFiles},
        {"generic time I Q txt", kFileTypeGenericTimeIQTxt, "r.txt", false, GenericTimeIQFiles},
        {"generic I Q csv", kFileTypeGenericIQCsv, "r.csv", false, GenericIQFiles},
    };
    return kFormats;
}

inline void WriteRecording(const TempDir& dir, const std::vector<RecordingFile>& files) {
    for (const RecordingFile& f : files)
        dir.Write(f.name, f.bytes);
}

}  // namespace iqtest
