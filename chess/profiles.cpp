#include "chess/profiles.h"

#include <cmath>

namespace {

// 7 pi: the sine runs through seven quarter periods over the height.
const double sevenPi = 21.991148575128552;
// pi / 4 and 1 / 9, each rounded to a float.
const float quarterPi = 0.7853982f;
const float oneNinth = 0.111111112f;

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
    return static_cast<float>(std::sin(static_cast<double>(z) * frequency + quarterPi) * amplitude +
                              midRadius);
}

float SineRevolution::slope(float z) {
    return static_cast<float>(std::cos(static_cast<double>(z) * frequency + quarterPi) * amplitude *
                              frequency);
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
    return static_cast<float>(bottomRadius -
                              std::pow(static_cast<double>(z) * rate, 0.5) * halfSpan);
}

float RootRevolution::slope(float z) {
    return static_cast<float>(std::pow(static_cast<double>(z) * rate, -0.5) * halfSpan * rate *
                              -0.5);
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
    return static_cast<float>((9.0 - std::pow(static_cast<double>(z) * rate - 3.0, 2.0)) * bulge +
                              endRadius);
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
