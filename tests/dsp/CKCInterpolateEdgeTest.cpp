// How far the circular edges of the interpolation reach into its result: an impulse at one end of the
// input shows, exactly, which outputs at the other end take it in.
#include "dsp/CKCInterpolate.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/CKCArrayTD.h"

namespace {

// The interpolation of n points that are zero but for a 1 at index `at`.
std::vector<CKComplex> InterpolateImpulse(int rate, int n, int at) {
    std::vector<CKComplex> x(static_cast<size_t>(n), CKComplex(0.0f, 0.0f));
    x[static_cast<size_t>(at)] = CKComplex(1.0f, 0.0f);
    CKCInterpolate interp;
    EXPECT_TRUE(interp.SetInterpolationRate(rate));
    interp.Compute(x.data(), n, 1e6);
    const CKCArrayTD* out = interp.GetOutput();
    return std::vector<CKComplex>(out->GetData(), out->GetData() + out->GetNumPoints());
}

bool IsZero(const CKComplex& v) {
    return v.re == 0.0f && v.im == 0.0f;
}

}  // namespace

TEST(CKCInterpolateEdges, EdgePointsAreTheOutputsThatTakeInTheOtherEnd) {
    // One stage of each factor, several of one, mixed factors and the rates the LFM dialog offers.
    const int rates[] = {1, 2, 3, 4, 5, 7, 8, 10, 21, 49};
    const int n = 256;
    for (int rate : rates) {
        SCOPED_TRACE(rate);
        CKCInterpolate interp;
        ASSERT_TRUE(interp.SetInterpolationRate(rate));
        const int edge = interp.GetEdgePoints();
        const int total = n * rate;
        ASSERT_LT(2 * edge, total / 2);
        if (rate == 1) {
            EXPECT_EQ(edge, 0);
        }

        // The first input point reaches the end of the result through the wrap, and exactly the last
        // `edge` points of it: in the second half nothing else sees that point.
        const std::vector<CKComplex> first = InterpolateImpulse(rate, n, 0);
        ASSERT_EQ(static_cast<int>(first.size()), total);
        for (int i = total / 2; i < total - edge; ++i)
            ASSERT_TRUE(IsZero(first[static_cast<size_t>(i)])) << i;
        if (edge > 0) {
            EXPECT_FALSE(IsZero(first[static_cast<size_t>(total - edge)]));
        }

        // The last input point reaches no further than `edge` points into the start.
        const std::vector<CKComplex> last = InterpolateImpulse(rate, n, n - 1);
        for (int i = edge; i < total / 2; ++i)
            ASSERT_TRUE(IsZero(last[static_cast<size_t>(i)])) << i;
        if (edge > 0) {
            EXPECT_FALSE(IsZero(last[0]));
        }
    }
}
