// The fixed low-pass filters of the interpolation stages (one per factor 2, 3, 5 and 7): symmetric, odd in
// length, unity gain at DC within the passband ripple, designed at the stage's output rate L * fs to pass
// 0 .. 0.4 fs within +/-0.001 dB and stop 0.6 fs and above. The values come from
// tools/filterdesign/design_interp_filters.py, which also writes CKInterpFilterTaps.cpp.
#pragma once

constexpr int kInterpFilterLength2 = 51;
constexpr int kInterpFilterLength3 = 77;
constexpr int kInterpFilterLength5 = 129;
constexpr int kInterpFilterLength7 = 181;

extern const float kInterpFilterTaps2[kInterpFilterLength2];
extern const float kInterpFilterTaps3[kInterpFilterLength3];
extern const float kInterpFilterTaps5[kInterpFilterLength5];
extern const float kInterpFilterTaps7[kInterpFilterLength7];
