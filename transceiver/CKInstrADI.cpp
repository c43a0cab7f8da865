/*
 * Answers fixed questions about sample-rate configuration ids and board models from a static table
 * and a few switches, keeping no state between calls. Rate and span lookups search kRates through
 * FindRate, and RateOrThrow turns a missing id into a thrown CKError pointer tagged with the
 * calling method's name. The receive and transmit rate getters answer a few ids directly and fall
 * back to the table otherwise, adding their own name to the error's call stack on the way out.
 * File names are built as directory, slash, stem and extension, then cut to the caller's wide
 * buffer by CopyCut; filter names take their stem from the table, profile names from ProfileStem.
 */
#include "transceiver/CKInstrADI.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/CKError.h"

namespace {

// One row of kRates; a row with rate and span of 0.0 is still found, so lookups return 0 Hz for it
// instead of throwing.
struct RateRow {
    CKInstrRateConfig id;
    double rate;          // Hz
    double span;          // Hz
    const wchar_t* stem;  // baseband file name without extension, or null
};

// Ids 17, 23 and 305 name a configuration but carry no rates: they are absent here on purpose.
const RateRow kRates[] = {
    {1, 2e6, 1.64e6, L"AD9361_2Msps"},
    {2, 5e6, 4e6, L"AD9361_5Msps"},
    {3, 8e6, 6.4e6, L"AD9361_8Msps"},
    {4, 10e6, 8e6, L"AD9361_10Msps"},
    {5, 12e6, 9.6e6, L"AD9361_12Msps"},
    {6, 20e6, 16e6, L"AD9361_20Msps"},
    {7, 24e6, 19.2e6, L"AD9361_24Msps"},
    {8, 25e6, 20e6, L"AD9361_25Msps"},
    {9, 30e6, 24e6, L"AD9361_30Msps"},
    {10, 40e6, 32e6, L"AD9361_40Msps"},
    {11, 15.36e6, 12.288e6, L"AD9361_LTE10_15p36Msps"},
    {12, 30.72e6, 24.576e6, L"AD9361_LTE20_30p72Msps"},
    {13, 1.625e6, 1.15e6, L"AD9361_GSM_1p625Msps"},
    {14, 3.25e6, 2.3e6, L"AD9361_GSM_3p25Msps"},
    {15, 6.5e6, 4.7e6, L"AD9361_GSM_6p5Msps"},
    {16, 20e6, 20e6, L"AD9361_WLAN_20Msps"},
    {18, 14e6, 11.2e6, L"AD9361_14Msps"},
    {19, 28e6, 21e6, L"AD9361_28Msps"},
    {20, 15.170823e6, 12e6, L"AD9361_DOCSIS_15p170823Msps"},
    {21, 16.081611e6, 12.8e6, L"AD9361_DOCSIS_16p081611Msps"},
    {22, 50e6, 40e6, L"AD9361_50Msps"},
    {24, 5.12e6, 4.096e6, L"AD9361_5p12Msps"},
    {25, 7.68e6, 6.144e6, L"AD9361_7p68Msps"},
    {26, 3.84e6, 3e6, L"AD9361_3p84Msps"},
    {27, 6.4e6, 5.12e6, L"AD9361_6p4Msps"},
    {100, 122.88e6, 118e6, nullptr},
    {200, 245.76e6, 200e6, nullptr},
    {201, 122.88e6, 118e6, nullptr},
    {300, 15.36e6, 9e6, nullptr},
    {301, 30.72e6, 18e6, nullptr},
    {302, 61.44e6, 36e6, nullptr},
    {303, 40e6, 24e6, nullptr},
    {304, 0.0, 0.0, nullptr},
    {401, 0.0, 0.0, nullptr},
    {402, 0.0, 0.0, nullptr},
    {403, 0.0, 0.0, nullptr},
    {500, 500e6, 200e6, nullptr},
    {501, 1000e6, 400e6, nullptr},
    {600, 250e6, 100e6, nullptr},
    {700, 1966.08e6, 800e6, nullptr},
    {800, 368.64e6, 294e6, nullptr},
    {801, 375e6, 300e6, nullptr},
    {900, 0.0, 0.0, nullptr},
    {901, 491.52e6, 400e6, nullptr},
    {1000, 245.76e6, 200e6, nullptr},
    {1100, 0.0, 0.0, nullptr},
};

// Linear search in table order; ids are unique in kRates, so the first match is the only one.
// Example: id 11 gives rate 15.36e6 and span 12.288e6, the usual span of 0.8 times the rate.
const RateRow* FindRate(CKInstrRateConfig id) {
    for (const RateRow& row : kRates)
        if (row.id == id)
            return &row;
    // Null for any id not in the table, including 0, 17, 23 and 305.
    return nullptr;
}

// Shared by GetSampleRate and GetSpan so that both fail with the same message, naming the caller
// passed in as method.
const RateRow& RateOrThrow(CKInstrRateConfig id, const char* method) {
    const RateRow* row = FindRate(id);
    if (!row)
        throw new CKError("Invalid filter / sample rate configuration.", method);
    return *row;
}

// The ADRV9002 profile pairs share one stem per id.
const wchar_t* ProfileStem(CKInstrRateConfig id) {
    // Only ids 300 to 304 have a profile stem; every other id yields null, which MakeProfileName
    // reports as an unknown rate.
    switch (id) {
        case 300:
            return L"ADRV9002_LTE10_15p36Msps_LVDS_Indep";
        case 301:
            return L"ADRV9002_LTE20_30p72Msps_LVDS_Indep";
        case 302:
            return L"ADRV9002_LTE40_61p44Msps_LVDS_Indep";
        case 303:
            return L"ADRV9002_40Msps_LVDS_Indep";
        case 304:
            return L"ADRV9002_user";
        default:
            return nullptr;
    }
}

// Precondition: size is at least 1, which both callers check before calling. At most size - 1
// characters are copied, so the result is always terminated; for example, size 8 and a
// 12-character text keep the first 7 characters.
void CopyCut(const std::wstring& text, wchar_t* name, int size) {
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::wmemcpy(name, text.data(), length);
    name[length] = L'\0';
}

// Checks run in a fixed order (model, then rate id, then buffer, then directory), so the first
// failing one decides the message. Example: directory L"/bb", id 301 and extension L".json" give
// L"/bb/ADRV9002_LTE20_30p72Msps_LVDS_Indep.json".
void MakeProfileName(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory, wchar_t* name,
                     int size, const wchar_t* extension, const char* method) {
    // Only the four ADRV9002 and Jupiter models have profile pairs; any other model fails before
    // the id is looked at.
    if (model != kInstrModelADRV9002Indep && model != kInstrModelADRV9002MIMO &&
        model != kInstrModelJupiterIndep && model != kInstrModelJupiterMIMO)
        throw new CKError("Unknown model.", method);
    const wchar_t* stem = ProfileStem(id);
    if (!stem)
        throw new CKError("Unknown rate value.", method);
    if (!name || size <= 0)
        throw new CKError("Null pointer to file name.", method);
    if (!directory)
        throw new CKError("Null pointer to path.", method);
    // Building the std::wstring can throw std::bad_alloc, which the public wrappers turn into a
    // CKError.
    CopyCut(std::wstring(directory) + L"/" + stem + extension, name, size);
}

}  // namespace

// Ids in the table with 0.0 rows return 0.0 rather than failing.
double CKInstrADI::GetSampleRate(CKInstrRateConfig id) {
    return RateOrThrow(id, "CKInstrADI::GetSampleRate").rate;
}

double CKInstrADI::GetSpan(CKInstrRateConfig id) {
    return RateOrThrow(id, "CKInstrADI::GetSpan").span;
}

// Ids 100 and 201 give 122.88e6 and id 200 gives 245.76e6 without a table lookup; all other ids go
// to GetSampleRate.
double CKInstrADI::GetRcvrSampleRate(CKInstrRateConfig id) {
    switch (id) {
        case kXcvrRate100:
        case kXcvrRate201:
            return 122.88e6;
        case kXcvrRate200:
            return 245.76e6;
        default:
            // The bare throw rethrows the same CKError pointer after this method's name has been
            // added to its call stack.
            try {
                return GetSampleRate(id);
            } catch (CKError* e) {
                e->AddToCallStack("CKInstrADI::GetRcvrSampleRate");
                throw;
            }
    }
}

// Transmit side: id 100 gives 245.76e6 although its table rate is 122.88e6, and ids 401 and 900
// give 0.0 without a lookup.
double CKInstrADI::GetXmtrSampleRate(CKInstrRateConfig id) {
    switch (id) {
        case kXcvrRate100:
        case kXcvrRate200:
            return 245.76e6;
        case kXcvrRate201:
            return 122.88e6;
        case kXcvrRate401:
        case kXcvrRate900:
            return 0.0;
        default:
            try {
                return GetSampleRate(id);
            } catch (CKError* e) {
                e->AddToCallStack("CKInstrADI::GetXmtrSampleRate");
                throw;
            }
    }
}

// Factors by model: 0.5 for Pluto, about 1/sqrt(2) for the listed JESD boards, 2.0 for AD9467 and
// about sqrt(2) for FMCOMMS11.
float CKInstrADI::GetRcvrScaleFactor(CKInstrModel model) {
    switch (model) {
        case kInstrModelPluto:
            return 0.5f;
        case kInstrModelAD9371:
        case kInstrModelADRV9009:
        case kInstrModelAD9081:
        case kInstrModelFMCDAQ2:
        case kInstrModelAD9082:
        case kInstrModelAD9986:
            return 0.7071f;
        case kInstrModelAD9467:
            return 2.0f;
        case kInstrModelFMCOMMS11:
            return 1.4142f;
        // Any model not listed, including the AD9361 boards other than Pluto, keeps its captures
        // unscaled.
        default:
            return 1.0f;
    }
}

// Filter files (.ftr) exist for the user id 17 and for the table ids 1 to 22 and 24 to 27; id 23
// is left out because its rates are read back from the board.
void CKInstrADI::MakeRateFileName(CKInstrRateConfig id, const wchar_t* directory, wchar_t* name, int size) {
    const char* method = "CKInstrADI::MakeRateFileName";
    if (!name || size <= 0)
        throw new CKError("Null pointer to file name.", method);
    if (!directory)
        throw new CKError("Null pointer to path.", method);
    const wchar_t* stem = nullptr;
    // The user id is not in kRates, so it has to be answered here before the table is searched.
    if (id == kXcvrRateUser) {
        stem = L"AD9361_user";
    } else if ((id >= 1 && id <= 22) || (id >= 24 && id <= 27)) {
        // Dereferenced without a null check because every id in the tested ranges, other than 17,
        // has a row in kRates.
        stem = FindRate(id)->stem;
    }
    if (!stem)
        throw new CKError("Unknown rate value.", method);
    try {
        CopyCut(std::wstring(directory) + L"/" + stem + L".ftr", name, size);
    } catch (const std::bad_alloc&) {
        // Only allocation failure is caught here; any other exception passes through unchanged.
        throw new CKError(kErrorAllocation, method);
    }
}

// CKError pointers from MakeProfileName pass through untouched; only std::bad_alloc becomes an
// allocation error named after this method.
void CKInstrADI::MakeJsonFileName(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                                  wchar_t* name, int size) {
    try {
        MakeProfileName(id, model, directory, name, size, L".json", "CKInstrADI::MakeJsonFileName");
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrADI::MakeJsonFileName");
    }
}

// Same as MakeJsonFileName but with the .stream extension, so the two files of a profile pair
// share one path apart from the extension.
void CKInstrADI::MakeStreamFileName(CKInstrRateConfig id, CKInstrModel model, const wchar_t* directory,
                                    wchar_t* name, int size) {
    try {
        MakeProfileName(id, model, directory, name, size, L".stream", "CKInstrADI::MakeStreamFileName");
    } catch (const std::bad_alloc&) {
        throw new CKError(kErrorAllocation, "CKInstrADI::MakeStreamFileName");
    }
}
