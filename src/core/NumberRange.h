#pragma once
// Checked conversions of numbers read from saves and tables into the types
// the game keeps them in. A stored number may be anything a text can say
// (1e300, NaN, 2^63), and converting such a value straight into an integer
// or a float is undefined; these helpers never convert out of range.

#include <cmath>
#include <limits>

/// `d` as an integer of type T: the fraction is cut toward zero as a cast
/// cuts it, a value beyond T gives T's nearest end, and NaN gives 0.
template <typename T>
T saturatedInteger(double d) {
    if (std::isnan(d)) return 0;
    // Compare in double: the maxima of the integer types round up to the
    // next power of two there, so >= is the overflow test.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (d <= lo) return std::numeric_limits<T>::min();
    if (d >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

/// Whether `d` is a finite number a float can hold; sets `out` only then.
inline bool floatInRange(double d, float& out) {
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}
