// Shared helpers of the solid and camera tests: one ray shot at one object with the outputs
// preset to visible sentinels, a material that records its lookups, and small vector helpers.
#ifndef QUARNEL_TESTS_ENGINE_SOLID_TEST_SUPPORT_H
#define QUARNEL_TESTS_ENGINE_SOLID_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>

#include "engine/material.h"
#include "engine/scene_object.h"
#include "engine/vec.h"

// Outputs preset to values no solid writes, so that a test sees what was left alone.
const Color kSentinelColor(1, 2, 3);
constexpr float kSentinelCoefficient = -7.0f;
constexpr float kSentinelT = -99.0f;

struct Shot {
    bool hit = false;
    Vec point{-123.0f, -123.0f, -123.0f};
    Vec normal{-321.0f, -321.0f, -321.0f};
    float t = kSentinelT;
    Color color = kSentinelColor;
    float ambient = kSentinelCoefficient;
    float diffuse = kSentinelCoefficient;
    float specular = kSentinelCoefficient;

    // True when none of the nine outputs was written.
    bool untouched() const {
        return point.x == -123.0f && normal.x == -321.0f && t == kSentinelT &&
               color.blue == kSentinelColor.blue && color.green == kSentinelColor.green &&
               color.red == kSentinelColor.red && ambient == kSentinelCoefficient &&
               diffuse == kSentinelCoefficient && specular == kSentinelCoefficient;
    }
};

inline Shot shoot(SceneObject& object, const Vec& origin, const Vec& dir) {
    Shot s;
    s.hit = object.intersect(origin, dir, &s.point, &s.normal, &s.t, &s.color, &s.ambient,
                             &s.diffuse, &s.specular);
    return s;
}

// A colour material that remembers the (u, v) of its last lookup.
class RecordingMaterial : public ColorMaterial {
  public:
    int calls = 0;
    float lastU = -1.0f;
    float lastV = -1.0f;

    RecordingMaterial() : ColorMaterial(40, 50, 60, 0.25f, 0.5f, 0.75f) {}
    void lookup(float u, float v, Color* color, float* ambient, float* diffuse,
                float* specular) override {
        ++calls;
        lastU = u;
        lastV = v;
        ColorMaterial::lookup(u, v, color, ambient, diffuse, specular);
    }
};

// (x, y, z) scaled to unit length in double precision, as a point-like Vec (w 1, len 0).
inline Vec unitVec(double x, double y, double z) {
    const double l = std::sqrt(x * x + y * y + z * z);
    return Vec(static_cast<float>(x / l), static_cast<float>(y / l), static_cast<float>(z / l));
}

inline double distance3(const Vec& a, const Vec& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Component-wise comparison of x, y and z within tol.
#define EXPECT_VEC_NEAR(actual, ex, ey, ez, tol)   \
    do {                                           \
        const Vec vecNearValue_ = (actual);        \
        EXPECT_NEAR(vecNearValue_.x, (ex), (tol)); \
        EXPECT_NEAR(vecNearValue_.y, (ey), (tol)); \
        EXPECT_NEAR(vecNearValue_.z, (ez), (tol)); \
    } while (0)

#endif
