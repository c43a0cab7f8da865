// Tapering windows for spectra, each scaled to a mean of 1 (unit coherent gain) so that a tone keeps its
// amplitude, and the conversions between a resolution bandwidth (RBW) and a window length.
// A window of n points at sample rate fs has RBW = k * fs / n with the shape's RBW factor k.
#pragma once

#include "core/CKComplex.h"

enum CKDSPWindowShape {
    kWindowRectangular = 1,
    kWindowHann = 2,
    kWindowHamming = 3,
    kWindowBlackmanHarris3 = 4,
    kWindowBlackmanHarris4 = 5,
    kWindowGaussian50 = 6,
    kWindowGaussian70 = 7,
    kWindowGaussian100 = 8,
};

class CKDSPWindow {
public:
    CKDSPWindow();
    ~CKDSPWindow();
    CKDSPWindow(const CKDSPWindow&) = delete;
    CKDSPWindow& operator=(const CKDSPWindow&) = delete;

    // Store only; a change takes effect at the next Make. A refused value leaves the old one.
    void SetShape(int shape);  // 1 .. 8
    void SetNumPoints(int n);  // above 0
    int GetShape() const { return m_shape; }

    // Builds the window of the stored shape and length. A failed Make leaves no window.
    void Make();
    // The Gaussian window exp(-0.5 ((i - b) alpha / b)^2), b = (n - 1) / 2, scaled to a mean of 1.
    // A one-point window is 1.
    static void MakeGaussian(double alpha, int n, float* out);

    // data[i] *= w[i]; n must equal the length of the window last made.
    void Apply(CKComplex* data, int n) const;
    // The equivalent noise bandwidth in Hz.
    double ComputeNBW(double sampleRate) const;
    // w[i], or 0 when there is no window or i is outside it.
    float GetValue(int i) const;
    // The window last made (null and 0 when there is none).
    const float* GetWindowPtr() const { return m_made > 0 ? m_window : nullptr; }

    // The window length for a wanted RBW, (k / rbw * fs) rounded; computed in double and clamped to
    // 0 .. INT_MAX, so a far too small RBW gives a huge length instead of an overflow.
    static int CalcNumPoints(double sampleRate, double rbw, int shape);
    // The RBW of an n-point window in Hz.
    static double CalcRBW(double sampleRate, int n, int shape);
    // The effective duration of an n-point window in seconds.
    static double CalcTimeResolution(double sampleRate, int n, int shape);
    // The shape's RBW factor k and time factor; 0 for codes outside 1 .. 8.
    static double GetRBWFactor(int shape);
    static double GetTimeFactor(int shape);
    // The text a dialog shows for the shape ("Rectangular", "Gaussian -50 dB sidelobes", ...); empty for
    // the shapes no dialog offers and for codes outside 1 .. 8.
    static const wchar_t* GetShapeCaption(int shape);

private:
    void Reserve(int n);

    int m_numPoints = 0;
    int m_shape = kWindowRectangular;
    int m_made = 0;      // the length of the window last made; 0 when there is none
    int m_capacity = 0;  // both arrays only grow
    float* m_window = nullptr;
    CKComplex* m_complexWindow = nullptr;
};
