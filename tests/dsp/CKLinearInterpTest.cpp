/*
 * Tests CKLinearInterp, which resamples a CKFArrayLD on an evenly spaced axis onto an output grid
 * set by a point count, a start and a step. The start and step setters return true when the new
 * value lies within the given tolerance of the current one, and then keep the current value.
 * Compute returns false and leaves the previous output in place when any output point falls
 * outside the input axis. It reports missing input or a bad point count or step as an error with a
 * message and the call stack "CKLinearInterp::Compute".
 */
#include "dsp/CKLinearInterp.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/CKFArrayLD.h"
#include "tests/core/CKArrayTestSupport.h"

namespace {

// y = a + b x sampled on the axis x0 + i dx.
void SetLine(CKFArrayLD* in, int n, float x0, float dx, double a, double b) {
    // Each sample is computed in double and rounded once to float, so interpolating the line is
    // exact up to float rounding; the ramp test checks this within 2e-5.
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = static_cast<float>(a + b * (x0 + i * static_cast<double>(dx)));
    // The argument order is data, count, spacing, then first axis value.
    in->Set(y.data(), n, dx, x0);
}

TEST(CKLinearInterp, MidpointsOfTheExampleGrid) {
    CKFArrayLD in;
    const float y[11] = {3, 5, -1, 2, 8, 8, 0, 1, 4, 9, 6};
    in.Set(y, 11, 1.0f, 0.0f);
    in.SetTimeValue(12.5);
    CKLinearInterp interp;
    interp.SetNumPoints(5);
    // false means the start changed and the new value was stored.
    EXPECT_FALSE(interp.SetStart(0.5, 0.001));
    EXPECT_FALSE(interp.SetDelta(2.0, 0.001));
    ASSERT_TRUE(interp.Compute(&in));
    const CKFArrayLD* out = interp.GetOutput();
    ASSERT_EQ(out->GetNumPoints(), 5);
    // Output j lies at 0.5 + 2j, halfway between input points 2j and 2j+1, so it is their mean;
    // for j = 1, (-1 + 2) / 2 = 0.5. The input's time value is passed through to the output.
    for (int j = 0; j < 5; ++j)
        EXPECT_FLOAT_EQ(out->GetData()[j], 0.5f * (y[2 * j] + y[2 * j + 1])) << j;
    EXPECT_EQ(out->GetStart(), 0.5f);
    EXPECT_EQ(out->GetDelta(), 2.0f);
    EXPECT_EQ(out->GetTimeValue(), 12.5);
}

TEST(CKLinearInterp, GridsOutsideTheAxisLeaveTheOutputUnchanged) {
    CKFArrayLD in;
    SetLine(&in, 11, 0.0f, 1.0f, 1.0, 1.0);
    CKLinearInterp interp;
    interp.SetNumPoints(5);
    interp.SetStart(0.5, 0.001);
    interp.SetDelta(2.0, 0.001);
    ASSERT_TRUE(interp.Compute(&in));
    const float first = interp.GetOutput()->GetData()[0];
    // -0.1 lies before the axis, which starts at 0.
    interp.SetStart(-0.1, 0.001);
    EXPECT_FALSE(interp.Compute(&in));
    interp.SetStart(0.5, 0.001);
    interp.SetNumPoints(6);  // the last point at 10.5
    EXPECT_FALSE(interp.Compute(&in));
    // The failed computations left the earlier five-point output untouched.
    ASSERT_EQ(interp.GetOutput()->GetNumPoints(), 5);
    EXPECT_EQ(interp.GetOutput()->GetData()[0], first);
}

TEST(CKLinearInterp, ExactOnARampAcrossGridAndAxisChanges) {
    // The index table must follow the input axis as well as the output grid.
    struct Case {
        int inCount;
        float x0, dx;
        int outCount;
        double start, step;
    };
    // Every grid stays inside its axis; for the first case the axis runs from -5 to -5 + 100 * 0.5
    // = 45 and the last output is at -4.9 + 39 * 1.1 = 38. The same objects are reused from case
    // to case.
    const Case cases[] = {{101, -5.0f, 0.5f, 40, -4.9, 1.1}, {101, -5.0f, 0.25f, 40, -4.9, 0.5},
                          {60, -5.0f, 0.25f, 40, -4.9, 0.2}, {60, -6.0f, 0.25f, 40, -4.9, 0.2},
                          {500, 0.0f, 0.125f, 7, 1.0, 9.0},  {500, 0.0f, 0.125f, 300, 0.0, 0.2075}};
    CKLinearInterp interp;
    CKFArrayLD in;
    for (const Case& c : cases) {
        SetLine(&in, c.inCount, c.x0, c.dx, 2.0, -0.75);
        interp.SetNumPoints(c.outCount);
        interp.SetStart(c.start, 0.001);
        interp.SetDelta(c.step, 0.001);
        ASSERT_TRUE(interp.Compute(&in)) << c.inCount << " " << c.dx;
        const float* out = interp.GetOutput()->GetData();
        for (int j = 0; j < c.outCount; ++j)
            EXPECT_NEAR(out[j], 2.0 - 0.75 * (c.start + j * c.step), 2e-5) << c.inCount << " " << j;
    }
}

// 1.0009 is within 0.001 of 1.0, so the setter returns true and GetStart still reads 1.0; 1.002 is
// outside the tolerance and is stored.
TEST(CKLinearInterp, SettersCompareWithinTheTolerance) {
    CKLinearInterp interp;
    EXPECT_FALSE(interp.SetStart(1.0, 0.001));
    EXPECT_TRUE(interp.SetStart(1.0009, 0.001));
    EXPECT_EQ(interp.GetStart(), 1.0);
    EXPECT_FALSE(interp.SetStart(1.002, 0.001));
    EXPECT_EQ(interp.GetStart(), 1.002);
    EXPECT_FALSE(interp.SetDelta(0.5, 0.001));
    EXPECT_TRUE(interp.SetDelta(0.5005, 0.001));
    EXPECT_FALSE(interp.SetDelta(0.51, 0.001));
    EXPECT_EQ(interp.GetDelta(), 0.51);
}

// noPoints has no point count set, so with valid input it fails on the count; badStep gets past
// the count and fails on its negative step.
TEST(CKLinearInterp, Errors) {
    CKFArrayLD empty;
    CKFArrayLD in;
    SetLine(&in, 11, 0.0f, 1.0f, 0.0, 1.0);
    CKLinearInterp noPoints;
    CKLinearInterp badStep;
    badStep.SetNumPoints(3);
    badStep.SetStart(0.5, 0.001);
    badStep.SetDelta(-1.0, 0.001);
    // startBefore also has a negative step but returns false without raising, so the start's
    // position is checked before the step.
    CKLinearInterp startBefore;
    startBefore.SetNumPoints(3);
    startBefore.SetStart(-1.0, 0.001);
    startBefore.SetDelta(-1.0, 0.001);
    struct Case {
        std::function<void()> call;
        const wchar_t* message;
    };
    const Case cases[] = {
        {[&] { noPoints.Compute(nullptr); }, L"Null pointer to input array."},
        {[&] { noPoints.Compute(&empty); }, L"Null pointer to input data."},
        {[&] { noPoints.Compute(&in); }, L"Invalid number of output points."},
        {[&] { badStep.Compute(&in); }, L"Invalid output delta value."},
    };
    for (const Case& c : cases) {
        const CaughtError e = CatchError(c.call);
        ASSERT_TRUE(e.thrown);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.stack, "CKLinearInterp::Compute\n");
    }
    // The start lies before the axis: that is checked first and is no error.
    EXPECT_FALSE(startBefore.Compute(&in));
}

// A single point at 2.0 can be read only at 2.0 itself; a second output point at 3.0 lies past the
// axis, so Compute returns false.
TEST(CKLinearInterp, SinglePointInput) {
    CKFArrayLD in;
    const float y = 4.5f;
    in.Set(&y, 1, 1.0f, 2.0f);
    CKLinearInterp interp;
    interp.SetNumPoints(1);
    interp.SetStart(2.0, 0.001);
    interp.SetDelta(1.0, 0.001);
    ASSERT_TRUE(interp.Compute(&in));
    EXPECT_EQ(interp.GetOutput()->GetData()[0], 4.5f);
    interp.SetNumPoints(2);
    EXPECT_FALSE(interp.Compute(&in));
}

}  // namespace
