// Raises the sample rate of complex data by an integer rate made of the factors 2, 3, 5 and 7: one stage
// per factor (all factor-2 stages first, then 3, 5 and 7), each a zero-stuffing with gain L followed by
// the factor's fixed low-pass filter (CKInterpFilterTaps.h) with circular edges.
#pragma once

#include "core/CKComplex.h"
#include "dsp/CKCFIR.h"

class CKCArrayTD;
class CWHelperThreads;

class CKCInterpolate {
public:
    CKCInterpolate() = default;
    ~CKCInterpolate();
    CKCInterpolate(const CKCInterpolate&) = delete;
    CKCInterpolate& operator=(const CKCInterpolate&) = delete;

    // False, with nothing changed, for a rate IsValidInterpolationRate refuses.
    bool SetInterpolationRate(int rate);
    // The one rule for the rates this object takes: above 0 and with no prime factor other than 2, 3, 5
    // and 7. Callers that take a rate from the user ask it, so that they refuse exactly what it refuses.
    static bool IsValidInterpolationRate(int rate);
    int GetInterpolationRate() const { return m_rate; }
    void GetStageCounts(int* twos, int* threes, int* fives, int* sevens) const;
    // The points at either end of a result, at most, whose filters reach past the ends of the input and
    // so take in points from its other end (the edges are circular): there the result is not the
    // interpolation of the input's own neighbourhood. 0 for a rate of 1.
    int GetEdgePoints() const;
    // True when the caller has already multiplied the input by the rate (the product of the stages'
    // gains), in a pass it makes anyway: the stages then filter without a gain of their own.
    void SetGainApplied(bool applied) { m_gainApplied = applied; }
    // Threads that share each stage's work (not owned; null: the calling thread alone).
    void SetHelpers(CWHelperThreads* helpers);

    // Interpolates n points at sampleRate into the output (n * rate points at sampleRate * rate, time
    // origin 0). A rate of 1 copies the input. When n * rate points would not fit in one array, it fails
    // with an allocation error before any stage runs.
    void Compute(const CKComplex* in, int n, double sampleRate);
    // The same result written into the caller's array, which keeps its buffer while the length stays;
    // the stage methods below then have no working data until the next Compute.
    void Compute(const CKComplex* in, int n, double sampleRate, CKCArrayTD* output);
    // Owned by the object; valid until the next Compute. Null before the first Compute.
    CKCArrayTD* GetOutput() const { return m_output; }

    // One stage each on the working data: the input of the last Compute after the stages run since.
    void InterpolateBy2();
    void InterpolateBy3();

    static bool FactorInterpolationRate(int rate, int* twos, int* threes, int* fives, int* sevens);

private:
    void ComputeInto(const CKComplex* in, int n, double sampleRate, CKCArrayTD* output);
    // One stage of the factor; its result goes to dest when given, else to a filter's buffer.
    void Stage(int factor, CKComplex* dest);
    void ReserveWork(int n);

    bool m_gainApplied = false;
    int m_numPoints = 0;
    int m_rate = 0;
    int m_twos = 0;
    int m_threes = 0;
    int m_fives = 0;
    int m_sevens = 0;
    double m_sampleRate = 0.0;
    // Kept between computations and only grown: a capture of a million points interpolated by ten is an
    // 80 MB buffer, and taking it afresh each time costs more in page faults than the filtering saves.
    // The first stage reads the input where it lies, the stages alternate between two filters, each
    // reading the other's output, and the last stage writes straight into the output array, so no
    // result is copied.
    CKComplex* m_work = nullptr;  // a copy of an input that lies in the output array
    int m_workCapacity = 0;
    const CKComplex* m_current = nullptr;  // the data so far: the input, a filter's output or the output
    CKCFIR m_filters[2];
    CKCArrayTD* m_output = nullptr;
};
