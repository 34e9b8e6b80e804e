#include "engine/fast_math.h"

#include <cmath>

double libraryPow(double base, double exponent) {
    return std::pow(base, exponent);
}

namespace {

// sin(x + quarter pi / 2): the series after whole quarter turns.
double fastSineShifted(double x, long quarterShift) {
    // Bring x into [-pi/4, pi/4] by whole quarter turns; pi/2 in three parts keeps the
    // remainder exact to the last bit for the quarter-turn counts allowed here.
    // Adding and taking away 1.5 * 2^52 rounds to the nearest whole number (|x| is small).
    const double shifter = 6755399441055744.0;
    const double quarterTurns = (x * 0.63661977236758134308 + shifter) - shifter;
    const double r = ((x - quarterTurns * 1.57079632673412561417e+00) -
                      quarterTurns * 6.07710050650619224932e-11) -
                     quarterTurns * 2.02226624879595063154e-21;
    const double r2 = r * r;
    // Taylor series of sine and cosine, far enough for |r| <= pi/4; only the one the quarter
    // turn asks for.
    const long quarter = (static_cast<long>(quarterTurns) + quarterShift) & 3;
    if ((quarter & 1) == 0) {
        const double sine =
            r + r * r2 *
                    (-1.0 / 6 +
                     r2 * (1.0 / 120 +
                           r2 * (-1.0 / 5040 +
                                 r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                            r2 * (1.0 / 6227020800 +
                                                                  r2 * (-1.0 / 1307674368000)))))));
        return quarter == 0 ? sine : -sine;
    }
    const double cosine =
        1.0 +
        r2 * (-0.5 +
              r2 * (1.0 / 24 +
                    r2 * (-1.0 / 720 +
                          r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
                                                    r2 * (1.0 / 479001600 +
                                                          r2 * (-1.0 / 87178291200 +
                                                                r2 * (1.0 / 20922789888000))))))));
    return quarter == 1 ? cosine : -cosine;
}

}  // namespace

double fastSine(double x) {
    return fastSineShifted(x, 0);
}

double fastCosine(double x) {
    return fastSineShifted(x, 1);  // cos x = sin(x + pi / 2)
}
