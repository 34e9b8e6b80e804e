// The power function as the C library computes it, and faster forms of the library's
// functions for the shortcuts, each with the bound within which it keeps to the library.
#ifndef QUARNEL_ENGINE_FAST_MATH_H
#define QUARNEL_ENGINE_FAST_MATH_H

// std::pow, always called: the compiler may not turn pow(d, 2.0) into d * d, whose last bit
// differs from the library's for some d. Defined apart so that no call of it is folded.
double libraryPow(double base, double exponent);

// sin(x) for |x| <= fastSineLimit, within fastSineError of std::sin (measured: 1.1e-16 at
// most over 1e8 arguments in [0, 7]; the bound keeps a factor of nine).
constexpr double fastSineLimit = 1e5;
constexpr double fastSineError = 1e-15;
double fastSine(double x);
// cos(x) on the same terms.
double fastCosine(double x);

// True when every double within delta of y rounds to the same float: then a result known
// only to lie in y - delta .. y + delta rounds to the float of y.
inline bool roundsToOneFloat(double y, double delta) {
    return static_cast<float>(y - delta) == static_cast<float>(y + delta);
}

#endif
