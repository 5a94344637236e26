// Rounding a double to the nearest 32-bit float, as IEEE arithmetic does,
// without the undefined behaviour C++ gives a value beyond float's range:
// such a value becomes an infinity of its sign, NaN stays NaN.
#ifndef IDL_SEISIO_FLOAT_CONV_H
#define IDL_SEISIO_FLOAT_CONV_H

#include <cmath>

inline float to_float(double v)
{
    // Halfway between the largest float and the next power of two: values
    // from here on round to infinity.  NaN compares false and passes as it
    // is.  A select rather than a branch, so that loops over it vectorise.
    constexpr double limit = 0x1.ffffffp127;
    const double in_range = std::fabs(v) >= limit ? std::copysign(HUGE_VAL, v) : v;
    return static_cast<float>(in_range);
}

#endif
