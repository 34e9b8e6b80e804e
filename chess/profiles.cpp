#include "chess/profiles.h"

#include <algorithm>
#include <cmath>

#include "engine/fast_math.h"
#include "engine/shortcuts.h"

namespace {

// 7 pi: the sine runs through seven quarter periods over the height.
const double sevenPi = 21.991148575128552;
// pi / 4 and 1 / 9, each rounded to a float.
const float quarterPi = 0.7853982f;
const float oneNinth = 0.111111112f;

// Bounds of a radius over a range of heights, widened far beyond the rounding of the float
// radius: r(z)^2 then lies within the bounds squared for every sample of the range.
void widen(double a, double b, double* low, double* high) {
    const double margin = 1e-6 * (1.0 + std::fabs(a) + std::fabs(b));
    *low = std::min(a, b) - margin;
    *high = std::max(a, b) + margin;
}

}  // namespace

SineRevolution::SineRevolution(const Vec& position, const Vec& axisX, const Vec& axisY,
                               const Vec& axisZ, float rMin, float rMax, float height,
                               ColorMaterial* material)
    : RevolutionSurface(position, axisX, axisY, axisZ, material) {
    zMin = 0.0f;
    zMax = height;
    boundingRadius = rMax;
    frequency = static_cast<float>(sevenPi / (4.0 * height));
    amplitude = static_cast<float>((static_cast<double>(rMax) - rMin) * 0.5);
    midRadius = static_cast<float>((static_cast<double>(rMin) + rMax) * 0.5);
}

float SineRevolution::radius(float z) {
    const double phase = static_cast<double>(z) * frequency + quarterPi;
    if (shortcutsEnabled() && std::fabs(phase) <= fastSineLimit) {
        // The faster sine keeps to the library's within fastSineError; where that could move
        // the float, the library decides.
        const double r = fastSine(phase) * amplitude + midRadius;
        const double delta = 2.0 * fastSineError * (std::fabs(amplitude) + std::fabs(r));
        if (roundsToOneFloat(r, delta)) return static_cast<float>(r);
    }
    return static_cast<float>(std::sin(phase) * amplitude + midRadius);
}

bool SineRevolution::radiusBounds(float lo, float hi, double* low, double* high) const {
    if (!(lo <= hi) || !(frequency > 0.0f)) return false;
    // The phase runs up over the range; the sine's extremes lie at its ends or at a quarter
    // turn 1/4 or 3/4 of a period on.
    const double twoPi = 6.283185307179586;
    const double a = static_cast<double>(lo) * frequency + quarterPi;
    const double b = static_cast<double>(hi) * frequency + quarterPi;
    if (!(std::fabs(a) <= fastSineLimit && std::fabs(b) <= fastSineLimit)) return false;
    const double sa = fastSine(a), sb = fastSine(b);
    double sMin = std::min(sa, sb);
    double sMax = std::max(sa, sb);
    if (std::floor((b - twoPi / 4) / twoPi) != std::floor((a - twoPi / 4) / twoPi)) sMax = 1.0;
    if (std::floor((b - 3 * twoPi / 4) / twoPi) != std::floor((a - 3 * twoPi / 4) / twoPi)) {
        sMin = -1.0;
    }
    widen(sMin * amplitude + midRadius, sMax * amplitude + midRadius, low, high);
    return std::isfinite(*low) && std::isfinite(*high);
}

float SineRevolution::slope(float z) {
    const double phase = static_cast<double>(z) * frequency + quarterPi;
    if (shortcutsEnabled() && std::fabs(phase) <= fastSineLimit) {
        const double s = fastCosine(phase) * amplitude * frequency;
        const double delta =
            4.0 * fastSineError * std::fabs(static_cast<double>(amplitude) * frequency) +
            1e-15 * std::fabs(s);
        if (roundsToOneFloat(s, delta)) return static_cast<float>(s);
    }
    return static_cast<float>(std::cos(phase) * amplitude * frequency);
}

RootRevolution::RootRevolution(const Vec& position, const Vec& axisX, const Vec& axisY,
                               const Vec& axisZ, float rBottom, float rTop, float height,
                               ColorMaterial* material)
    : RevolutionSurface(position, axisX, axisY, axisZ, material) {
    zMin = 0.0f;
    zMax = height;
    boundingRadius = rBottom;
    bottomRadius = rBottom;
    halfSpan = static_cast<float>((static_cast<double>(rBottom) - rTop) * 0.5);
    rate = static_cast<float>(4.0 / height);
}

float RootRevolution::radius(float z) {
    const double x = static_cast<double>(z) * rate;
    if (shortcutsEnabled() && x > 0.0 && x < 1e300) {
        // The square root and the library's power of 1/2 part by one unit in the last place
        // at most; where that could move the float, the library decides.
        const double root = std::sqrt(x);
        const double r = bottomRadius - root * halfSpan;
        const double delta = 1e-15 * (std::fabs(bottomRadius) + std::fabs(root * halfSpan));
        if (roundsToOneFloat(r, delta)) return static_cast<float>(r);
    }
    return static_cast<float>(bottomRadius - libraryPow(x, 0.5) * halfSpan);
}

float RootRevolution::slope(float z) {
    const double x = static_cast<double>(z) * rate;
    if (shortcutsEnabled() && x > 1e-300 && x < 1e300) {
        // One over the square root and the library's power of -1/2 part by two units in the
        // last place at most; where that could move the float, the library decides.
        const double s = 1.0 / std::sqrt(x) * halfSpan * rate * -0.5;
        if (roundsToOneFloat(s, 2e-15 * std::fabs(s))) return static_cast<float>(s);
    }
    return static_cast<float>(libraryPow(x, -0.5) * halfSpan * rate * -0.5);
}

bool RootRevolution::radiusBounds(float lo, float hi, double* low, double* high) const {
    // The radius falls with the height for a taper that narrows; other tapers are not bounded.
    if (!(lo >= 0.0f && lo <= hi) || !(rate >= 0.0f) || !(halfSpan >= 0.0f)) return false;
    widen(bottomRadius - std::sqrt(static_cast<double>(lo) * rate) * halfSpan,
          bottomRadius - std::sqrt(static_cast<double>(hi) * rate) * halfSpan, low, high);
    return std::isfinite(*low) && std::isfinite(*high);
}

ParabolaRevolution::ParabolaRevolution(const Vec& position, const Vec& axisX, const Vec& axisY,
                                       const Vec& axisZ, float rMid, float rEnds, float height,
                                       ColorMaterial* material)
    : RevolutionSurface(position, axisX, axisY, axisZ, material) {
    zMin = 0.0f;
    zMax = height;
    boundingRadius = rMid;
    endRadius = rEnds;
    bulge = static_cast<float>((static_cast<double>(rMid) - rEnds) * oneNinth);
    rate = static_cast<float>(6.0 / height);
}

float ParabolaRevolution::radius(float z) {
    const double u = static_cast<double>(z) * rate - 3.0;
    if (shortcutsEnabled() && std::fabs(u) < 1e150) {
        // u * u and the library's square part by one unit in the last place at most; near the
        // ends, where 9 - u^2 cancels, that can move the float, and the library decides.
        const double square = u * u;
        const double r = (9.0 - square) * bulge + endRadius;
        const double delta =
            1e-15 * ((9.0 + square) * std::fabs(bulge) + std::fabs(endRadius) + std::fabs(r));
        if (roundsToOneFloat(r, delta)) return static_cast<float>(r);
    }
    return static_cast<float>((9.0 - libraryPow(u, 2.0)) * bulge + endRadius);
}

bool ParabolaRevolution::radiusBounds(float lo, float hi, double* low, double* high) const {
    if (!(lo <= hi) || !(rate > 0.0f)) return false;
    // The bulge peaks (or dips) where z rate = 3 and is monotone on either side.
    auto at = [this](double z) {
        const double u = z * rate - 3.0;
        return (9.0 - u * u) * bulge + endRadius;
    };
    const double top =
        std::min(std::max(3.0 / rate, static_cast<double>(lo)), static_cast<double>(hi));
    const double a = at(lo), b = at(hi), c = at(top);
    widen(std::min({a, b, c}), std::max({a, b, c}), low, high);
    return std::isfinite(*low) && std::isfinite(*high);
}

float ParabolaRevolution::slope(float z) {
    return static_cast<float>((static_cast<double>(z) * rate - 3.0) * bulge * rate * -2.0);
}

ConeRevolution::ConeRevolution(const Vec& position, const Vec& axisX, const Vec& axisY,
                               const Vec& axisZ, float r0, float r1, float height,
                               ColorMaterial* material)
    : RevolutionSurface(position, axisX, axisY, axisZ, material) {
    zMin = 0.0f;
    zMax = height;
    boundingRadius = r0 > r1 ? r0 : r1;
    taper = static_cast<float>((static_cast<double>(r0) - r1) / height);
    bottomRadius = r0;
}

float ConeRevolution::radius(float z) {
    return static_cast<float>(bottomRadius - static_cast<double>(z) * taper);
}

float ConeRevolution::slope(float z) {
    return -taper;
}

bool ConeRevolution::radiusBounds(float lo, float hi, double* low, double* high) const {
    if (!(lo <= hi)) return false;
    widen(bottomRadius - static_cast<double>(lo) * taper,
          bottomRadius - static_cast<double>(hi) * taper, low, high);
    return std::isfinite(*low) && std::isfinite(*high);
}
