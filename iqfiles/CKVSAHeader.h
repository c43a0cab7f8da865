// The header keys of the VSA text files and of the Agilent binary header (which adds "YScale"): each is
// taken from the first line that yields a number after it, and the derived rate, span and origin.
#pragma once

#include <cmath>
#include <string>

#include "iqfiles/CKIQTextScan.h"

struct CKVSAHeader {
    bool hasXDelta = false;
    bool hasCenter = false;
    bool hasMin = false;
    bool hasMax = false;
    bool hasXStart = false;
    bool hasYScale = false;
    double xDelta = 0.0;
    double center = 0.0;
    double freqMin = 0.0;
    double freqMax = 0.0;
    double xStart = 0.0;
    double yScale = 0.0;

    bool Complete(bool withYScale) const {
        return hasXDelta && hasCenter && hasMin && hasMax && hasXStart && (hasYScale || !withYScale);
    }

    void Take(const std::string& line) {
        TakeValue(line, "XDelta", hasXDelta, xDelta);
        TakeValue(line, "InputCenter", hasCenter, center);
        TakeValue(line, "FreqValidMin", hasMin, freqMin);
        TakeValue(line, "FreqValidMax", hasMax, freqMax);
        TakeValue(line, "XStart", hasXStart, xStart);
        TakeValue(line, "YScale", hasYScale, yScale);
    }

    // The smaller of the rate and the valid band when both edges are given; the rate otherwise, or when
    // that is 0 or not finite.
    double Span(double rate) const {
        if (!hasMin || !hasMax)
            return rate;
        const double band = std::fabs(freqMax - freqMin);
        const double smaller = band < rate ? band : rate;
        return smaller > 0.0 && std::isfinite(smaller) ? smaller : rate;
    }

    double Center() const { return ckiqio::OptionalValue(hasCenter, center); }
    double TimeOrigin() const { return 0.0 - ckiqio::OptionalValue(hasXStart, xStart); }

    static void TakeValue(const std::string& line, const char* key, bool& found, double& value) {
        if (!found)
            found = ckiqio::ValueAfterKey(line, key, value);
    }
};
