/*
 * Builds a window of a chosen shape and length, either a cosine sum or a Gaussian, scaled to a
 * mean of about 1. SetShape and SetNumPoints only store parameters. Make validates them, grows the
 * buffers, fills the float window and a complex copy of it, and records the length it made. Apply,
 * GetValue and ComputeNBW use that recorded length rather than the stored one. The static helpers
 * read per-shape factors from a table and need no object.
 */
#include "dsp/CKDSPWindow.h"

#include <climits>
#include <cmath>

#include "core/CKArrayMath.h"
#include "core/CKError.h"

namespace {

// One row per shape: a nonzero alpha selects the Gaussian branch of Make, otherwise the four
// cosine coefficients are used.
struct ShapeInfo {
    double a[4];   // cosine-sum coefficients a0 .. a3 (zero for Gaussians)
    double alpha;  // Gaussian parameter (zero for cosine sums)
    // Resolution bandwidth in units of 1 / duration: CalcRBW divides it by n / sampleRate, and
    // CalcNumPoints inverts that.
    double rbwFactor;
    // Time resolution in units of the window duration n / sampleRate.
    double timeFactor;
    const wchar_t* caption;
};

// Indexed by shape code - 1.
constexpr ShapeInfo kShapes[8] = {
    {{1.0, 0.0, 0.0, 0.0}, 0.0, 0.886, 1.0, L"Rectangular"},
    {{0.5, 0.5, 0.0, 0.0}, 0.0, 1.441, 0.364, L""},
    {{0.54348, 0.45652, 0.0, 0.0}, 0.0, 1.293, 0.383, L""},
    {{0.42323, 0.49755, 0.07922, 0.0}, 0.0, 1.623, 0.291, L""},
    {{0.35875, 0.48829, 0.14128, 0.01168}, 0.0, 1.899, 0.244, L""},
    {{0.0, 0.0, 0.0, 0.0}, 2.78, 1.5, 0.299, L"Gaussian -50 dB sidelobes"},
    {{0.0, 0.0, 0.0, 0.0}, 3.46, 1.839, 0.24, L"Gaussian -70 dB sidelobes"},
    {{0.0, 0.0, 0.0, 0.0}, 4.3, 2.281, 0.193, L"Gaussian -100 dB sidelobes"},
};

// Every kShapes lookup at shape - 1 is guarded by this range check.
bool IsValidShape(int shape) {
    return shape >= kWindowRectangular && shape <= kWindowGaussian100;
}

}  // namespace

CKDSPWindow::CKDSPWindow() = default;

CKDSPWindow::~CKDSPWindow() {
    CKArrayMath::Free(m_window);
    CKArrayMath::Free(m_complexWindow);
}

void CKDSPWindow::SetShape(int shape) {
    try {
        if (!IsValidShape(shape)) {
            throw new CKError("Invalid window shape.");
        }
        m_shape = shape;
    } catch (CKError* e) {
        e->AddToCallStack("CKDSPWindow::SetShape");
        throw;
    }
}

void CKDSPWindow::SetNumPoints(int n) {
    try {
        if (n < 1) {
            throw new CKError("Invalid number of points in window.");
        }
        m_numPoints = n;
    } catch (CKError* e) {
        e->AddToCallStack("CKDSPWindow::SetNumPoints");
        throw;
    }
}

// Both buffers are taken before either old one is freed. If the second allocation fails, the first
// is released and the old buffers and capacity stay intact. Contents are not kept, and Make
// refills them.
void CKDSPWindow::Reserve(int n) {
    if (n <= m_capacity) {
        return;
    }
    float* window = CKArrayMath::AllocFloat(n);
    CKComplex* complexWindow = nullptr;
    try {
        complexWindow = CKArrayMath::AllocComplex(n);
    } catch (CKError*) {
        CKArrayMath::Free(window);
        throw;
    }
    CKArrayMath::Free(m_window);
    CKArrayMath::Free(m_complexWindow);
    m_window = window;
    m_complexWindow = complexWindow;
    m_capacity = n;
}

void CKDSPWindow::Make() {
    try {
        // Zeroed first so that a throw leaves Apply, GetValue and ComputeNBW refusing the window.
        m_made = 0;
        const int n = m_numPoints;
        if (n < 1) {
            throw new CKError("Invalid number of points in window.");
        }
        if (!IsValidShape(m_shape)) {
            throw new CKError("Invalid window shape.");
        }
        Reserve(n);
        const ShapeInfo& info = kShapes[m_shape - 1];
        if (info.alpha > 0.0) {
            MakeGaussian(info.alpha, n, m_window);
        } else {
            // Periodic (denominator n), so that the window tiles without a repeated end point; dividing
            // by a0 makes the mean exactly 1.
            const float w0 = static_cast<float>(6.28318530718 / n);
            const float a0 = static_cast<float>(info.a[0]);
            const float a1 = static_cast<float>(info.a[1]);
            const float a2 = static_cast<float>(info.a[2]);
            const float a3 = static_cast<float>(info.a[3]);
            for (int i = 0; i < n; ++i) {
                const float x = w0 * static_cast<float>(i);
                const float c1 = static_cast<float>(std::cos(static_cast<double>(x)));
                const float c2 = static_cast<float>(std::cos(static_cast<double>(2.0f * x)));
                const float c3 = static_cast<float>(std::cos(static_cast<double>(3.0f * x)));
                // For example, row 2 with n = 4 gives x = 0, π/2, π, 3π/2 and values (0.5 - 0.5
                // cos x) / 0.5 = 0, 1, 2, 1. Row 1 gives 1 everywhere.
                m_window[i] = (a0 - a1 * c1 + a2 * c2 - a3 * c3) / a0;
            }
        }
        CKArrayMath::CopyArray(m_window, m_complexWindow, n);
        m_made = n;
    } catch (CKError* e) {
        e->AddToCallStack("CKDSPWindow::Make");
        throw;
    }
}

void CKDSPWindow::MakeGaussian(double alpha, int n, float* out) {
    try {
        if (!(alpha > 0.0)) {
            throw new CKError("Invalid window parameter: alpha.");
        }
        if (n < 1) {
            throw new CKError("Invalid number of points in window.");
        }
        if (out == nullptr) {
            throw new CKError("NULL pointer.");
        }
        if (n == 1) {
            // b would be 0: a single point carries the whole (unit) mean.
            out[0] = 1.0f;
            return;
        }
        // Symmetric about b = (n - 1) / 2, so x runs from -alpha to +alpha. For example, n = 5 and
        // alpha = 2.78 give b = 2, and the end points are exp(-3.864), about 0.021.
        const double b = (n - 1) * 0.5;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double x = (i - b) * alpha / b;
            const double g = std::exp(-0.5 * x * x);
            out[i] = static_cast<float>(g);
            sum += g;
        }
        const float mean = static_cast<float>(sum / n);
        // Dividing by the float mean brings the window's mean to 1, matching the cosine sums.
        for (int i = 0; i < n; ++i) {
            out[i] /= mean;
        }
    } catch (CKError* e) {
        e->AddToCallStack("CKDSPWindow::MakeGaussian");
        throw;
    }
}

void CKDSPWindow::Apply(CKComplex* data, int n) const {
    try {
        if (data == nullptr) {
            throw new CKError("Invalid pointer.");
        }
        // Compared with the length actually made, not the stored one, so that a SetNumPoints without a
        // new Make can never read past the window.
        if (m_made < 1 || n != m_made) {
            throw new CKError("Invalid number of points in window.");
        }
        // The complex copy lets complex data be multiplied in place, point by point.
        CKArrayMath::ArrayMult(data, m_complexWindow, n);
    } catch (CKError* e) {
        e->AddToCallStack("CKDSPWindow::Apply");
        throw;
    }
}

double CKDSPWindow::ComputeNBW(double sampleRate) const {
    float* temp = nullptr;
    try {
        if (!(sampleRate > 0.0)) {
            throw new CKError("Invalid sample rate.");
        }
        if (m_made < 1) {
            throw new CKError("No window function.");
        }
        const int n = m_made;
        // The squares are formed in a scratch copy so m_window is untouched; the copy is freed on
        // both the normal and the error path.
        temp = CKArrayMath::AllocFloat(n);
        CKArrayMath::CopyArray(m_window, temp, n);
        const double s1 = CKArrayMath::Sum(temp, n);
        CKArrayMath::ArrayMult(temp, temp, n);
        const double s2 = CKArrayMath::Sum(temp, n);
        CKArrayMath::Free(temp);
        const double mean = s1 / n;
        // n Σw² / (Σw)² is the noise bandwidth in bins, and dividing by the duration n /
        // sampleRate converts it to Hz. For example, a rectangular window with n = 1000 at 1000 Hz
        // gives 1 / 1 s = 1 Hz.
        return (s2 / n) / (mean * mean) / (n / sampleRate);
    } catch (CKError* e) {
        CKArrayMath::Free(temp);
        e->AddToCallStack("CKDSPWindow::ComputeNBW");
        throw;
    }
}

float CKDSPWindow::GetValue(int i) const {
    // Out-of-range indices return 0 instead of throwing.
    if (m_made < 1 || i < 0 || i >= m_made) {
        return 0.0f;
    }
    return m_window[i];
}

double CKDSPWindow::GetRBWFactor(int shape) {
    return IsValidShape(shape) ? kShapes[shape - 1].rbwFactor : 0.0;
}

double CKDSPWindow::GetTimeFactor(int shape) {
    return IsValidShape(shape) ? kShapes[shape - 1].timeFactor : 0.0;
}

const wchar_t* CKDSPWindow::GetShapeCaption(int shape) {
    return IsValidShape(shape) ? kShapes[shape - 1].caption : L"";
}

int CKDSPWindow::CalcNumPoints(double sampleRate, double rbw, int shape) {
    // Rounds half up. For example, factor 0.886, sampleRate 100000 and rbw 1000 give 88.6 + 0.5,
    // truncated to 89. An invalid shape has factor 0, which gives 0.5, truncated to 0.
    const double n = GetRBWFactor(shape) / rbw * sampleRate + 0.5;
    if (!(n >= 0.0)) {
        return 0;  // NaN or negative
    }
    // A zero rbw makes n infinite, and the result is clamped to INT_MAX.
    if (n >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(n);
}

double CKDSPWindow::CalcRBW(double sampleRate, int n, int shape) {
    // The inverse of CalcNumPoints: factor 0.886 with n = 89 at 100000 Hz gives 0.886 / 0.00089,
    // about 995.5 Hz.
    return GetRBWFactor(shape) / (n / sampleRate);
}

double CKDSPWindow::CalcTimeResolution(double sampleRate, int n, int shape) {
    // For example, n = 89 at 100000 Hz with factor 1.0 gives 0.89 ms.
    return (n / sampleRate) * GetTimeFactor(shape);
}
