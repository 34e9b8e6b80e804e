/*
 * Checks the four profile surfaces of revolution used by the pieces. It samples radius and slope
 * at chosen heights, reads the fields each constructor derives, checks the root profile's infinite
 * slope at the bottom, and checks which parabola crossing a ray reports. It also checks the normal
 * of a widening cone. The helpers build each surface at the origin with the world axes and no
 * material, so the sample heights are local and world heights at once.
 */
#include "chess/profiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "chess_set_support.h"
#include "printers.h"

namespace {

const Vec origin(0.0f, 0.0f, 0.0f);
const Vec worldX(1.0f, 0.0f, 0.0f);
const Vec worldY(0.0f, 1.0f, 0.0f);
const Vec worldZ(0.0f, 0.0f, 1.0f);

// Values are given to about seven digits; this allows for that and for float rounding.
const double tolerance = 2e-6;

// Arguments are forwarded in the constructors' own order, with a null material, since only
// geometry is read.
std::unique_ptr<RevolutionSurface> sine(float a, float b, float h) {
    return std::make_unique<SineRevolution>(origin, worldX, worldY, worldZ, a, b, h, nullptr);
}
std::unique_ptr<RevolutionSurface> root(float a, float b, float h) {
    return std::make_unique<RootRevolution>(origin, worldX, worldY, worldZ, a, b, h, nullptr);
}
std::unique_ptr<RevolutionSurface> parabola(float a, float b, float h) {
    return std::make_unique<ParabolaRevolution>(origin, worldX, worldY, worldZ, a, b, h, nullptr);
}
std::unique_ptr<RevolutionSurface> cone(float a, float b, float h) {
    return std::make_unique<ConeRevolution>(origin, worldX, worldY, worldZ, a, b, h, nullptr);
}

// One profile with its expected bound, its height and its sample points. `hasSlope` marks the
// samples whose slope is also compared.
struct ProfileCase {
    const char* name;
    std::function<std::unique_ptr<RevolutionSurface>()> make;
    float boundingRadius;
    float height;
    // Heights with the radius (and the slope, where it is given) expected there.
    struct Sample {
        float z;
        float radius;
        bool hasSlope;
        float slope;
    };
    std::vector<Sample> samples;
};

TEST(Profiles, RadiiSlopesAndBoundingRadiiOfThePieceProfiles) {
    const ProfileCase cases[] = {
        {"SineRevolution(1.35, 1.8, 1.0)",
         [] { return sine(1.35f, 1.8f, 1.0f); },
         1.8f,
         1.0f,
         {{0.0f, 1.734099f, true, 0.874692f},
          {1.0f / 7.0f, 1.8f, true, 0.0f},
          {0.5f, 1.488896f, false, 0},
          {5.0f / 7.0f, 1.35f, false, 0},
          {1.0f, 1.575f, true, 1.237002f}}},
        {"RootRevolution(1.53, 0.45, 3.0)",
         [] { return root(1.53f, 0.45f, 3.0f); },
         1.53f,
         3.0f,
         {{0.0f, 1.53f, false, 0},
          {0.75f, 0.99f, true, -0.36f},
          {1.5f, 0.766325f, false, 0},
          {3.0f, 0.45f, true, -0.18f}}},
        {"ParabolaRevolution(1.2, 0.75, 0.5)",
         [] { return parabola(1.2f, 0.75f, 0.5f); },
         1.2f,
         0.5f,
         {{0.0f, 0.75f, true, 3.6f}, {0.25f, 1.2f, true, 0.0f}, {0.5f, 0.75f, true, -3.6f}}},
        {"ParabolaRevolution(0.9, 0.0, 1.0)",
         [] { return parabola(0.9f, 0.0f, 1.0f); },
         0.9f,
         1.0f,
         {{0.0f, 0.0f, false, 0}, {0.5f, 0.9f, false, 0}, {1.0f, 0.0f, false, 0}}},
        {"ConeRevolution(0.75, 0.0, 0.65)",
         [] { return cone(0.75f, 0.0f, 0.65f); },
         0.75f,
         0.65f,
         {{0.0f, 0.75f, true, -1.1538462f}, {0.65f, 0.0f, true, -1.1538462f}}},
        {"ConeRevolution(0.7, 0.9, 1.0)",
         [] { return cone(0.7f, 0.9f, 1.0f); },
         0.9f,
         1.0f,
         {{0.0f, 0.7f, true, 0.2f}, {1.0f, 0.9f, true, 0.2f}}},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RevolutionSurface> s = c.make();
        EXPECT_EQ(s->boundingRadius, c.boundingRadius);
        EXPECT_EQ(s->zMin, 0.0f);
        EXPECT_EQ(s->zMax, c.height);
        // The search settings are the same for every profile kind.
        EXPECT_EQ(s->searchSteps, 7);
        EXPECT_EQ(s->epsilon, 0.001f);
        for (const ProfileCase::Sample& p : c.samples) {
            EXPECT_NEAR(s->radius(p.z), p.radius, tolerance) << "radius at z = " << p.z;
            if (p.hasSlope) {
                EXPECT_NEAR(s->slope(p.z), p.slope, tolerance) << "slope at z = " << p.z;
            }
        }
    }
}

TEST(Profiles, FieldsFromTheConstructorArguments) {
    SineRevolution s(origin, worldX, worldY, worldZ, 1.35f, 1.8f, 1.0f, nullptr);
    EXPECT_NEAR(s.frequency, 5.497787, tolerance);
    // Exact equality pins the stored value to that double quotient rounded once to float, not
    // merely near it.
    EXPECT_EQ(s.frequency, static_cast<float>(21.991148575128552 / 4.0));
    EXPECT_NEAR(s.amplitude, 0.225, tolerance);
    EXPECT_NEAR(s.midRadius, 1.575, tolerance);

    RootRevolution r(origin, worldX, worldY, worldZ, 1.53f, 0.45f, 3.0f, nullptr);
    EXPECT_EQ(r.bottomRadius, 1.53f);
    // halfSpan is (1.53 − 0.45) / 2.
    EXPECT_NEAR(r.halfSpan, 0.54, tolerance);
    EXPECT_NEAR(r.rate, 1.333333, tolerance);

    ParabolaRevolution p(origin, worldX, worldY, worldZ, 1.2f, 0.75f, 0.5f, nullptr);
    EXPECT_EQ(p.endRadius, 0.75f);
    EXPECT_NEAR(p.bulge, 0.05, tolerance);
    EXPECT_EQ(p.rate, 12.0f);

    ConeRevolution c(origin, worldX, worldY, worldZ, 0.75f, 0.0f, 0.65f, nullptr);
    EXPECT_NEAR(c.taper, 1.1538462, tolerance);
    EXPECT_EQ(c.bottomRadius, 0.75f);
}

TEST(Profiles, RootSlopeIsUnboundedAtTheBottom) {
    RootRevolution r(origin, worldX, worldY, worldZ, 1.53f, 0.45f, 3.0f, nullptr);
    // With the root at zero under the slope's divisor, float arithmetic yields −infinity instead
    // of a finite number.
    const float s = r.slope(0.0f);
    EXPECT_TRUE(std::isinf(s) && s < 0.0f) << s;
}

TEST(Profiles, ParabolaIsHitAtTheCrossingNearerTheOrigin) {
    // A descending ray that crosses the bulge twice: the higher crossing is met first, and
    // the normal leans outward and up where the profile narrows towards the top.
    ParabolaRevolution p(origin, worldX, worldY, worldZ, 1.0f, 0.0f, 2.0f, nullptr);
    Hit hit;
    // Direction (−1, 0, −3) scaled to unit length. At t 1.818869 the ray has moved 0.57518 in x
    // and 1.72553 down, reaching (0.9248, 0, 1.2745). There the profile 1 − (z − 1)² also gives
    // 0.9248, and the point is above mid-height, so the normal tips up.
    ASSERT_TRUE(shoot(p, Vec(1.5f, 0.0f, 3.0f), unit(-1.0f, 0.0f, -3.0f), &hit));
    EXPECT_NEAR(hit.point.z, 1.274469, 1e-5);
    EXPECT_NEAR(hit.point.x, 0.924823, 1e-5);
    EXPECT_NEAR(hit.t, 1.818869, 1e-5);
    EXPECT_NEAR(hit.normal.x, 0.876609, 1e-5);
    EXPECT_NEAR(hit.normal.y, 0.0, 1e-6);
    EXPECT_NEAR(hit.normal.z, 0.481204, 1e-5);
}

TEST(Profiles, ConeWidensWhenTheTopRadiusIsLarger) {
    // The queen's and king's crown bases: the slope is positive and the normal leans down.
    ConeRevolution c(Vec(0.0f, 0.0f, 5.8f), worldX, worldY, worldZ, 0.7f, 0.9f, 1.0f, nullptr);
    Hit hit;
    ASSERT_TRUE(shoot(c, Vec(-5.0f, 0.0f, 6.3f), unit(1.0f, 0.0f, -0.01f), &hit));
    EXPECT_LT(hit.normal.x, 0.0f);
    EXPECT_LT(hit.normal.z, 0.0f);
    // The cone sits at z 5.8, so `radius` takes the hit's height measured from there.
    EXPECT_NEAR(hit.point.x, -c.radius(hit.point.z - 5.8f), 2e-3);
}

}  // namespace
