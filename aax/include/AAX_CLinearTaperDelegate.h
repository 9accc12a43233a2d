/*
 * Maps a float parameter between a normalized 0..1 value and a real value on a straight line from
 * mMinValue to mMaxValue, clamping real values into the span between the two ends. All three
 * conversions share one rule for a zero-width range: every real value is the minimum, and its
 * normalized value is 0.5, which also keeps RealToNormalized from dividing by zero.
 */
#pragma once

#include "AAX_ITaperDelegate.h"

#include <type_traits>

/** A straight-line taper between a minimum and a maximum (either may be the larger).
    Only the unrounded form (Precision 0) exists.
*/
template <typename T, int32_t Precision = 0>
class AAX_CLinearTaperDelegate : public AAX_ITaperDelegate<T>
{
    static_assert (std::is_same_v<T, float> && Precision == 0, "only the unrounded float taper exists");

public:
    AAX_CLinearTaperDelegate (T minimum = T (0), T maximum = T (1)) : mMinValue (minimum), mMaxValue (maximum) {}

    AAX_CLinearTaperDelegate* Clone() const override    { return new AAX_CLinearTaperDelegate (*this); }
    T GetMaximum() const override                        { return mMaxValue; }
    T GetMinimum() const override                        { return mMinValue; }

    T ConstrainReal (T value) const override
    {
        if (mMinValue == mMaxValue)
            return mMinValue;

        /* Sorting the ends lets a reversed taper clamp too: with minimum 1 and maximum 0, a real
           value of 1.4 becomes 1. */
        const T low  = mMinValue < mMaxValue ? mMinValue : mMaxValue;
        const T high = mMinValue < mMaxValue ? mMaxValue : mMinValue;

        if (value > high)   return high;
        if (low > value)    return low;
        return value;
    }

    T NormalizedToReal (double normalizedValue) const override
    {
        if (mMinValue == mMaxValue)
            return mMinValue;

        /* With minimum 10 and maximum 20, 0.25 gives 12.5, and 1.3 gives 23, which is clamped to
           20. */
        const double real = double (mMinValue) + (double (mMaxValue) - double (mMinValue)) * normalizedValue;
        return ConstrainReal (T (real));
    }

    double RealToNormalized (T realValue) const override
    {
        if (mMinValue == mMaxValue)
            return 0.5;

        const T constrained = ConstrainReal (realValue);
        return (double (constrained) - double (mMinValue)) / (double (mMaxValue) - double (mMinValue));
    }

private:
    T mMinValue;
    T mMaxValue;
};
