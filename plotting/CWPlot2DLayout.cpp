// Layout, auto-scaling and the mapping between data values and pixels of CWPlot2D. Nothing here draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/CKArrayMath.h"
#include "core/CKError.h"
#include "plotting/CKAxisScale.h"
#include "plotting/CWPlot2D.h"

namespace {

// The smallest multiple of s not below max, searched upwards from the multiple nearest to max. False when
// s is too small to move a value of max's size (no such multiple can be told apart from its neighbour).
bool NiceTop(double max, double s, double* hi) {
    double k = std::round(max / s);
    double h = k * s;
    for (int i = 0; i < 4 && max > h; ++i) {
        k += 1.0;
        h = k * s;
    }
    if (!std::isfinite(h) || !(h >= max))
        return false;
    *hi = h;
    return true;
}

// Ten steps of s ending at the nice top of max, moved up while the data sit two or more steps nearer the top
// than the bottom. False unless the result is finite with lo < hi.
bool NiceFit(double min, double max, double s, double* lo, double* hi) {
    double h = 0.0;
    if (!NiceTop(max, s, &h))
        return false;
    double l = h - 10.0 * s;
    if (min > l) {
        // The data lie within ten steps, so a dozen moves are more than enough; the bound only guards
        // against values that the steps cannot resolve.
        for (int i = 0; i < 12; ++i) {
            const double below = std::floor(std::fabs(l - min) / s);
            const double above = std::floor(std::fabs(h - max) / s);
            if (below - above < 2.0)
                break;
            l += s;
            h += s;
        }
    }
    if (!std::isfinite(l) || !std::isfinite(h) || !(l < h))
        return false;
    *lo = l;
    *hi = h;
    return true;
}

void LogAutoLimits(double* lo, double* hi) {
    if (!(*lo > 0.0) || !(*hi >= *lo)) {
        // No positive value to scale to.
        *lo = 1.0;
        *hi = 10.0;
        return;
    }
    *hi = std::pow(10.0, std::trunc(std::log10(*hi) + 0.5));
    if (*hi * 1e-6 > *lo)
        *lo = *hi * 1e-6;
    else
        *lo = std::pow(10.0, std::trunc(std::log10(*lo)));
}

// A log axis needs 0 < lo < hi, both finite; anything else gets six decades below hi (or 1 to 10).
void EnsureLogRange(double* lo, double* hi) {
    if (!(*hi > 0.0) || !std::isfinite(*hi))
        *hi = 10.0;
    if (!(*lo > 0.0) || !std::isfinite(*lo) || !(*lo < *hi))
        *lo = *hi * 1e-6;
    if (!(*lo > 0.0) || !(*lo < *hi)) {
        *lo = 1.0;
        *hi = 10.0;
    }
}

// Saturating conversions of pixel arithmetic, so that far-off values and not-a-number give a pixel well
// outside any plot instead of an undefined conversion.
double Saturate(double v) {
    if (std::isnan(v))
        return -1e9;
    return std::fmax(-1e9, std::fmin(1e9, v));
}

int RoundToPixel(double v) {
    return static_cast<int>(std::round(Saturate(v)));
}

int TruncToPixel(double v) {
    return static_cast<int>(std::trunc(Saturate(v)));
}

// Not-a-number goes to the lower limit, like any value below it.
void ClampArray(double* a, double lo, double hi, int n) {
    for (int i = 0; i < n; ++i) {
        const double v = a[i];
        a[i] = !(v >= lo) ? lo : (v > hi ? hi : v);
    }
}

double Clamp(double v, double lo, double hi) {
    return !(v >= lo) ? lo : (v > hi ? hi : v);
}

// Whether limits from data of this precision (its machine epsilon) hold one value: a span of a few units in
// the last place is rounding, not a trace that moves.
bool IsFlat(double lo, double hi, double epsilon) {
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi)
        return false;
    return hi - lo <= 4.0 * epsilon * std::fmax(std::fabs(lo), std::fabs(hi));
}

// The range a linear axis of this type gets around a single value (a flat trace, or equal limits): wide
// enough that its tick labels, at the decimals they are printed with, all differ.
void FlatAxisRange(int axisType, double value, double* min, double* max) {
    double half = 0.0;
    switch (axisType) {
        case kAxisAngle:
        case kAxisMagnitudedB:
        case kAxisMagnitudedBm:
        case kAxisPhaseDeg:
        case kAxisPhaseDeg2:
        case kAxisPowerAboveAvgdB:
            // Levels and angles read in whole units: ten of them around the value.
            *min = value;
            *max = value;
            CWPlot2D::CalcNiceLimits(min, max, 1.0);
            return;
        case kAxisTime:
        case kAxisGroupDelay:
        case kAxisFrequency:
        case kAxisRelativeFreq:
        case kAxisLength:
        case kAxisRange:
            // The axis unit follows the range, so half the value either side prints apart at any size.
            half = value != 0.0 ? 0.5 * std::fabs(value) : 1.0;
            break;
        default:
            // Printed with at most three decimals: ten steps of at least 0.002 never round to one text.
            half = value != 0.0 ? std::fmax(0.5 * std::fabs(value), 0.01) : 1.0;
            break;
    }
    *min = value - half;
    *max = value + half;
    if (!std::isfinite(*min) || !std::isfinite(*max) || !(*min < *max)) {
        *min = value;
        *max = value;
        CWPlot2D::WidenDegenerateRange(min, max);
    }
}

// The automatic step of nice limits starts at 10^this unless the axis's tick labels ask for a coarser one.
const int kFinestAutoStepExponent = -6;

// Nice limits with an automatic step: the first of 1, 2, 3, 4, 5, 6 and 8 times 10^e, e from firstExponent
// up, whose ten steps hold the data.
void AutoNiceLimits(double* min, double* max, int firstExponent) {
    if (!std::isfinite(*min) || !std::isfinite(*max)) {
        CWPlot2D::WidenDegenerateRange(min, max);
        return;
    }
    static const double kMultipliers[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 8.0};
    const double span = std::fabs(*max - *min);
    double lo = 0.0;
    double hi = 0.0;
    for (int e = firstExponent; e <= 308; ++e) {
        const double decade = std::pow(10.0, e);
        for (const double m : kMultipliers) {
            const double s = m * decade;
            if (!std::isfinite(s))
                break;
            if (10.0 * s < span)
                continue;
            if (NiceFit(*min, *max, s, &lo, &hi) && lo <= *min && hi >= *max) {
                *min = lo;
                *max = hi;
                return;
            }
        }
    }
    CWPlot2D::WidenDegenerateRange(min, max);
}

// Phase limits whose automatic steps start at 10^firstExponent.
void PhaseLimits(double* min, double* max, int firstExponent) {
    if (!std::isfinite(*min) || !std::isfinite(*max)) {
        CWPlot2D::WidenDegenerateRange(min, max);
        return;
    }
    if (*max <= 180.0 && *min >= -180.0) {
        if (std::fabs(*max - *min) > 180.0) {
            *min = -180.0;
            *max = 180.0;
            return;
        }
        // Within half a turn rounding to multiples of 180 would squeeze the data onto one edge.
        AutoNiceLimits(min, max, firstExponent);
        return;
    }
    const double lo = std::round(*min / 180.0) * 180.0;
    const double hi = std::round(*max / 180.0) * 180.0;
    if (lo < hi) {
        *min = lo;
        *max = hi;
    }
    AutoNiceLimits(min, max, firstExponent);
}

// Margins that would take more than half of the drawing's extent shrink in proportion to half of it, so the
// plot area never turns inside out (its tick labels would then read backwards, over the trace).
void GiveWayToPlot(int extent, int* first, int* second) {
    const int margins = *first + *second;
    const int room = std::max(0, extent) / 2;
    if (margins <= room || margins <= 0)
        return;
    const int kept = static_cast<int>(static_cast<int64_t>(std::max(0, *first)) * room / margins);
    *first = kept;
    *second = room - kept;
}

}  // namespace

void CWPlot2D::WidenDegenerateRange(double* min, double* max) {
    if (std::isfinite(*min) && std::isfinite(*max)) {
        if (*min < *max)
            return;
        if (*min > *max) {
            const double t = *min;
            *min = *max;
            *max = t;
            return;
        }
    }
    const double v = std::isfinite(*min) ? *min : (std::isfinite(*max) ? *max : 0.0);
    double d = 0.5 * std::fabs(v);
    if (!(d > 0.0))
        d = 1.0;
    double lo = v - d;
    double hi = v + d;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) {
        lo = std::fmin(v, 0.0);
        hi = std::fmax(v, 0.0);
    }
    if (!(lo < hi)) {
        lo = -1.0;
        hi = 1.0;
    }
    *min = lo;
    *max = hi;
}

void CWPlot2D::CalcNiceLimits(double* min, double* max, double step) {
    if (!std::isfinite(*min) || !std::isfinite(*max)) {
        WidenDegenerateRange(min, max);
        return;
    }
    if (step > 0.0 && std::isfinite(step)) {
        double lo = 0.0;
        double hi = 0.0;
        // A span wider than ten steps is cut at the bottom.
        if (NiceFit(*min, *max, step, &lo, &hi)) {
            *min = lo;
            *max = hi;
        } else {
            WidenDegenerateRange(min, max);
        }
        return;
    }
    AutoNiceLimits(min, max, kFinestAutoStepExponent);
}

void CWPlot2D::CalcPhaseLimits(double* min, double* max) {
    PhaseLimits(min, max, kFinestAutoStepExponent);
}

void CWPlot2D::AutoScaleAxis(bool xAxis) {
    const bool logAxis = xAxis ? xLog : yLog;
    const int type = xAxis ? xAxisType : yAxisType;
    double lo = 1e39;
    double hi = -1e39;
    // y values are always floats; x values are doubles in a set that has them so.
    double epsilon = std::numeric_limits<float>::epsilon();
    auto take = [&](double v) {
        // Values that cannot be placed on the axis take no part.
        if (!std::isfinite(v) || (logAxis && !(v > 0.0)))
            return;
        if (v < lo)
            lo = v;
        if (v > hi)
            hi = v;
    };
    for (int s = 0; s < numDatasets && s < maxDatasets; ++s) {
        const CWPlot2DDataset& d = dataset[static_cast<size_t>(s)];
        const int n = d.numPoints;
        if (xAxis) {
            if (!d.HasX())
                continue;
            if (d.xType == 1) {
                epsilon = std::numeric_limits<double>::epsilon();
                for (int i = 0; i < n && i < static_cast<int>(d.xDouble.size()); ++i)
                    take(d.xDouble[static_cast<size_t>(i)]);
            } else {
                for (int i = 0; i < n && i < static_cast<int>(d.xFloat.size()); ++i)
                    take(d.xFloat[static_cast<size_t>(i)]);
            }
        } else {
            for (int i = 0; i < n && i < static_cast<int>(d.yFloat.size()); ++i)
                take(d.yFloat[static_cast<size_t>(i)]);
        }
    }
    // A flat trace would otherwise get ten steps too small for its tick labels to tell apart.
    if (!logAxis && IsFlat(lo, hi, epsilon))
        FlatAxisRange(type, 0.5 * (lo + hi), &lo, &hi);
    // A trace of a few converter steps likewise: the automatic step is no finer than the decimals the tick
    // labels have room for, so the labels keep to that room and still read apart. (These types print in
    // their own unit, divisor 1.)
    const int finest = -(xAxis ? kMaxXTickDecimals : kMaxYTickDecimals);
    if (logAxis) {
        LogAutoLimits(&lo, &hi);
    } else if (type >= kAxisI && type <= kAxisAmplitude) {
        AutoNiceLimits(&lo, &hi, finest);
    } else if (type == kAxisMagnitudedB || type == kAxisMagnitudedBm) {
        if (hi - lo > 45.0)
            CalcNiceLimits(&lo, &hi, 10.0);
        else
            AutoNiceLimits(&lo, &hi, finest);
    } else if (type == kAxisPhaseDeg || type == kAxisPhaseDeg2) {
        PhaseLimits(&lo, &hi, finest);
    } else if (xAxis && type == kAxisSubcarrier) {
        lo = 0.0;
    } else if (!xAxis && type == kAxisEVMPercent) {
        const double span = hi - lo;
        CalcNiceLimits(&lo, &hi, span <= 5.0 ? 0.5 : (span <= 10.0 ? 1.0 : -1.0));
        if (lo < 0.0) {
            hi -= lo;
            lo = 0.0;
        }
    }
    if (xAxis) {
        xMin = lo;
        xMax = hi;
    } else {
        yMin = lo;
        yMax = hi;
    }
}

void CWPlot2D::CalcPlotLayout() {
    try {
        if (leftMargin == -1)
            leftMargin = defaultLeftMargin;
        if (topMargin == -1)
            topMargin = defaultTopMargin;
        if (rightMargin == -1)
            rightMargin = defaultRightMargin;
        if (bottomMargin == -1)
            bottomMargin = defaultBottomMargin;
        int left = leftMargin;
        int top = topMargin;
        int right = rightMargin;
        int bottom = bottomMargin;
        if (marginsGiveWay) {
            GiveWayToPlot(drawRect.right - drawRect.left, &left, &right);
            GiveWayToPlot(drawRect.bottom - drawRect.top, &top, &bottom);
        }
        plotLeft = drawRect.left + left;
        plotTop = drawRect.top + top;
        plotRight = drawRect.right - right;
        plotBottom = drawRect.bottom - bottom;

        if (xAutoScale)
            AutoScaleAxis(true);
        if (yAutoScale)
            AutoScaleAxis(false);
        // Whatever the data, the owner or a zoom left, the scales below need finite limits with min < max.
        // Equal limits, as a user may type them, get the range of a flat trace.
        if (xLog)
            EnsureLogRange(&xMin, &xMax);
        else if (std::isfinite(xMin) && xMin == xMax)
            FlatAxisRange(xAxisType, xMin, &xMin, &xMax);
        else
            WidenDegenerateRange(&xMin, &xMax);
        if (yLog)
            EnsureLogRange(&yMin, &yMax);
        else if (std::isfinite(yMin) && yMin == yMax)
            FlatAxisRange(yAxisType, yMin, &yMin, &yMax);
        else
            WidenDegenerateRange(&yMin, &yMax);

        const double width = plotRight - plotLeft;
        const double height = plotBottom - plotTop;
        xScale = xLog ? width / (std::log10(xMax) - std::log10(xMin)) : width / (xMax - xMin);
        if (!std::isfinite(xScale))
            xScale = 0.0;
        CKAxisScale::MakeAxisLabel(xAxisType, xLog ? 1.0 : xMin, xLog ? 1.0 : xMax, xAxisLabel, xDivisor);
        yScale = yLog ? height / (std::log10(yMax) - std::log10(yMin)) : height / (yMax - yMin);
        if (!std::isfinite(yScale))
            yScale = 0.0;
        CKAxisScale::MakeAxisLabel(yAxisType, yLog ? 1.0 : yMin, yLog ? 1.0 : yMax, yAxisLabel, yDivisor);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::CalcPlotLayout");
        throw;
    }
}

void CWPlot2D::ProjectValue(double x, double y, int* px, int* py) const {
    x = Clamp(x, xMin, xMax);
    y = Clamp(y, yMin, yMax);
    const double fx =
        xLog ? plotLeft + (std::log10(x) - std::log10(xMin)) * xScale : plotLeft + (x - xMin) * xScale;
    const double fy =
        yLog ? plotBottom - (std::log10(y) - std::log10(yMin)) * yScale : plotBottom - (y - yMin) * yScale;
    *px = RoundToPixel(fx);
    *py = RoundToPixel(fy);
}

void CWPlot2D::ProjectAPoint(double* x, double* y, int* px, int* py, int count) const {
    try {
        if (!x || !y)
            throw new CKError("Null pointer to input data.");
        if (!px || !py)
            throw new CKError("Null pointer to output data.");
        if (count <= 0)
            throw new CKError("Invalid number of input points.");
        ClampArray(x, xMin, xMax, count);
        ClampArray(y, yMin, yMax, count);
        double x0 = xMin;
        double y0 = yMin;
        if (xLog) {
            for (int i = 0; i < count; ++i)
                x[i] = std::log10(x[i]);
            x0 = std::log10(xMin);
        }
        if (yLog) {
            for (int i = 0; i < count; ++i)
                y[i] = std::log10(y[i]);
            y0 = std::log10(yMin);
        }
        CKArrayMath::ArrayScalarAdd(x, -x0, count);
        CKArrayMath::ArrayScalarMult(x, xScale, count);
        CKArrayMath::ArrayScalarAdd(x, static_cast<double>(plotLeft), count);
        CKArrayMath::ArrayScalarAdd(y, -y0, count);
        CKArrayMath::ArrayScalarMult(y, -yScale, count);
        CKArrayMath::ArrayScalarAdd(y, static_cast<double>(plotBottom), count);
        CKArrayMath::CopyArray(x, reinterpret_cast<int32_t*>(px), count);
        CKArrayMath::CopyArray(y, reinterpret_cast<int32_t*>(py), count);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::ProjectAPoint");
        throw;
    }
}

void CWPlot2D::AllocTempArrays(int count) {
    try {
        if (count <= 0)
            return;
        if (tempCapacity >= count && 2 * static_cast<int64_t>(count) >= tempCapacity)
            return;
        FreeTempArrays();
        tempX = CKArrayMath::AllocDouble(count);
        tempY = CKArrayMath::AllocDouble(count);
        tempCapacity = count;
    } catch (CKError* e) {
        FreeTempArrays();
        e->AddToCallStack("CWPlot2D::AllocTempArrays");
        throw;
    }
}

namespace {

template <typename X, typename Y>
void MapImpl(CWPlot2D& plot, const X* x, const Y* y, int* px, int* py, int count) {
    try {
        if (!x || !y)
            throw new CKError("Null pointer to input data.");
        if (!px || !py)
            throw new CKError("Null pointer to output data.");
        if (count <= 0)
            throw new CKError("Invalid number of input points.");
        plot.AllocTempArrays(count);
        CKArrayMath::CopyArray(x, plot.tempX, count);
        CKArrayMath::CopyArray(y, plot.tempY, count);
        plot.ProjectAPoint(plot.tempX, plot.tempY, px, py, count);
    } catch (CKError* e) {
        e->AddToCallStack("CWPlot2D::MapToPoints");
        throw;
    }
}

}  // namespace

void CWPlot2D::MapToPoints(const float* x, const float* y, int* px, int* py, int count) {
    MapImpl(*this, x, y, px, py, count);
}

void CWPlot2D::MapToPoints(const float* x, const double* y, int* px, int* py, int count) {
    MapImpl(*this, x, y, px, py, count);
}

void CWPlot2D::MapToPoints(const double* x, const float* y, int* px, int* py, int count) {
    MapImpl(*this, x, y, px, py, count);
}

void CWPlot2D::MapToPoints(const double* x, const double* y, int* px, int* py, int count) {
    MapImpl(*this, x, y, px, py, count);
}

bool CWPlot2D::DataToPixel(double x, double y, int* px, int* py) const {
    const int w = plotRight - plotLeft;
    const int h = plotBottom - plotTop;
    if (xLog)
        *px = plotLeft +
              RoundToPixel((std::log10(x) - std::log10(xMin)) / (std::log10(xMax) - std::log10(xMin)) * w);
    else
        *px = plotLeft + TruncToPixel(w * (x - xMin) / (xMax - xMin) + 0.5);
    if (yLog)
        *py = plotBottom -
              RoundToPixel((std::log10(y) - std::log10(yMin)) / (std::log10(yMax) - std::log10(yMin)) * h);
    else
        *py = plotTop + TruncToPixel(h * (yMax - y) / (yMax - yMin) + 0.5);
    return plotLeft <= *px && *px <= plotRight && plotTop <= *py && *py <= plotBottom;
}

void CWPlot2D::PixelToData(int px, int py, double* x, double* y) const {
    const int w = plotRight - plotLeft;
    const int h = plotBottom - plotTop;
    // A plot area without width or height maps every pixel to the limit at its start.
    const double fx = w != 0 ? static_cast<double>(px - plotLeft) / w : 0.0;
    const double fy = h != 0 ? static_cast<double>(py - plotTop) / h : 0.0;
    if (xLog)
        *x = std::pow(10.0, (std::log10(xMax) - std::log10(xMin)) * fx + std::log10(xMin));
    else
        *x = xMin + (xMax - xMin) * fx;
    if (yLog)
        *y = std::pow(10.0, std::log10(yMax) - (std::log10(yMax) - std::log10(yMin)) * fy);
    else
        *y = yMax - (yMax - yMin) * fy;
}
