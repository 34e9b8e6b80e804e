#include "engine/revolution_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solid_test_support.h"
#include "test_objects.h"

namespace {

// A straight cone from r0 at the bottom to r1 at the top; remembers the heights at which the
// search asks for its radius.
class TestCone : public RevolutionSurface {
  public:
    float taper;
    float bottomRadius;
    std::vector<float> radiusHeights;
    int slopeCalls = 0;

    TestCone(const Vec& position, float r0, float r1, float height, ColorMaterial* material,
             const Vec& axisZ = worldZ())
        : RevolutionSurface(position, worldX(), worldY(), axisZ, material) {
        zMin = 0.0f;
        zMax = height;
        boundingRadius = r0 > r1 ? r0 : r1;
        taper = static_cast<float>((static_cast<double>(r0) - r1) / height);
        bottomRadius = r0;
    }
    float radius(float z) override {
        radiusHeights.push_back(z);
        return static_cast<float>(bottomRadius - static_cast<double>(z) * taper);
    }
    float slope(float) override {
        ++slopeCalls;
        return -taper;
    }
};

// A parabolic bulge: rEnds at both ends, rMid at half height.
class TestParabola : public RevolutionSurface {
  public:
    float endRadius;
    float bulge;
    float rate;

    TestParabola(const Vec& position, float rMid, float rEnds, float height,
                 ColorMaterial* material)
        : RevolutionSurface(position, worldX(), worldY(), worldZ(), material) {
        zMin = 0.0f;
        zMax = height;
        boundingRadius = rMid;
        endRadius = rEnds;
        bulge = static_cast<float>((static_cast<double>(rMid) - rEnds) * 0.111111112f);
        rate = static_cast<float>(6.0 / height);
    }
    float radius(float z) override {
        const double s = static_cast<double>(z) * rate - 3.0;
        return static_cast<float>((9.0 - std::pow(s, 2.0)) * bulge + endRadius);
    }
    float slope(float z) override {
        return static_cast<float>((static_cast<double>(z) * rate - 3.0) * bulge * rate * -2.0);
    }
};

// A profile with a jump: the two squares never agree near it.
class SteppedProfile : public RevolutionSurface {
  public:
    long radiusCalls = 0;
    SteppedProfile() : RevolutionSurface(Vec(0, 0, 0), worldX(), worldY(), worldZ(), nullptr) {
        zMax = 1.0f;
        boundingRadius = 2.0f;
    }
    float radius(float z) override {
        ++radiusCalls;
        return z < 0.3f ? 0.5f : 1.5f;
    }
    float slope(float) override { return 0.0f; }
};

const Vec kDiagonalDown(-0.7071068f, 0.0f, -0.7071068f);

// Tolerance of the figures worked out by hand, given to six decimals.
constexpr double kFigure = 2e-6;

TEST(RevolutionSurfaceTest, ConeHitKeepsTheUpperEndOfTheLastBracket) {
    TestCone cone(Vec(0, 0, 0), 1, 0, 1, nullptr);
    const Shot s = shoot(cone, Vec(2, 0, 2), kDiagonalDown);
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.point.z, 0.500208, kFigure);
    EXPECT_NEAR(s.t, 2.121026, kFigure);
    EXPECT_VEC_NEAR(s.point, 0.500208, 0, 0.500208, kFigure);
    EXPECT_VEC_NEAR(s.normal, 0.7071068, 0, 0.7071068, kFigure);
    EXPECT_EQ(s.point.w, 1.0f);
    EXPECT_EQ(cone.slopeCalls, 1);

    // Four passes of eight samples each over [0, 1], [0.428571, 0.571429],
    // [0.489796, 0.510204] and [0.498542, 0.501458].
    const double lows[] = {0.0, 0.428571, 0.489796, 0.498542};
    const double highs[] = {1.0, 0.571429, 0.510204, 0.501458};
    ASSERT_EQ(cone.radiusHeights.size(), 32u);
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_NEAR(cone.radiusHeights[8 * pass], lows[pass], kFigure);
        EXPECT_NEAR(cone.radiusHeights[8 * pass + 7], highs[pass], kFigure);
        for (int i = 1; i < 8; ++i) {
            EXPECT_LT(cone.radiusHeights[8 * pass + i - 1], cone.radiusHeights[8 * pass + i]);
        }
    }
}

TEST(RevolutionSurfaceTest, OriginWithinTheHeightsSearchesOnlyAhead) {
    TestCone cone(Vec(0, 0, 0), 1, 0, 1, nullptr);
    const Shot s = shoot(cone, Vec(1, 0, 0.9f), kDiagonalDown);
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.point.z, 0.450188, kFigure);
    EXPECT_NEAR(s.t, 0.636131, kFigure);
    EXPECT_VEC_NEAR(s.point, 0.550188, 0, 0.450188, kFigure);
    // The first pass covers [0, 0.9].
    ASSERT_GE(cone.radiusHeights.size(), 8u);
    EXPECT_EQ(cone.radiusHeights[0], 0.0f);
    EXPECT_NEAR(cone.radiusHeights[7], 0.9, kFigure);
}

struct MissCase {
    const char* name;
    Vec origin;
    Vec dir;
};

const MissCase kConeMisses[] = {
    {"level ray through the cone", Vec(2, 0, 0.5f), Vec(-1, 0, 0)},
    {"parallel to the axis", Vec(0.2f, 0, 5), Vec(0, 0, -1)},
    {"above the cone going up", Vec(0.5f, 0, 1.5f), Vec(-0.6f, 0, 0.8f)},
    {"below the cone going down", Vec(0.5f, 0, -0.5f), Vec(-0.6f, 0, -0.8f)},
    {"heights beside the surface's", Vec(2, 0, 5), kDiagonalDown},
    {"outside the bounding cylinder", Vec(2, 1.5f, 0.5f), Vec(-1, 0, 0.1f)},
    {"running away beside the cone", Vec(0.9f, 0.9f, 0.05f), Vec(0.1f, 0, 1)},
};

TEST(RevolutionSurfaceTest, ConeMisses) {
    for (const MissCase& c : kConeMisses) {
        SCOPED_TRACE(c.name);
        RecordingMaterial material;
        TestCone cone(Vec(0, 0, 0), 1, 0, 1, &material);
        const Shot s = shoot(cone, c.origin, c.dir);
        EXPECT_FALSE(s.hit);
        EXPECT_TRUE(s.untouched());
        EXPECT_EQ(material.calls, 0);
    }
}

// The nearer of two crossings ahead is kept: for this descending ray the higher one.
TEST(RevolutionSurfaceTest, ParabolaKeepsTheCrossingNearestTheOrigin) {
    TestParabola parabola(Vec(0, 0, 0), 1, 0, 2, nullptr);
    const Shot s = shoot(parabola, Vec(1.5f, 0, 3), unitVec(-1, 0, -3));
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.point.z, 1.274469, kFigure);
    EXPECT_NEAR(s.t, 1.818869, kFigure);
    EXPECT_VEC_NEAR(s.point, 0.924823, 0, 1.274469, kFigure);
    EXPECT_VEC_NEAR(s.normal, 0.876609, 0, 0.481204, kFigure);
    EXPECT_NEAR(s.normal.length(), 1.0, 1e-6);
}

TEST(RevolutionSurfaceTest, TranslateRebuildsTheMatricesSetPositionAloneDoesNot) {
    TestCone cone(Vec(0, 0, 0), 1, 0, 1, nullptr);
    const Shot before = shoot(cone, Vec(2, 0, 2), kDiagonalDown);
    cone.translate(5, 0, 0);
    const Shot moved = shoot(cone, Vec(7, 0, 2), kDiagonalDown);
    ASSERT_TRUE(moved.hit);
    EXPECT_NEAR(moved.t, before.t, 1e-6);
    EXPECT_VEC_NEAR(moved.point, before.point.x + 5, 0, before.point.z, 1e-5);
    EXPECT_VEC_NEAR(moved.normal, before.normal.x, before.normal.y, before.normal.z, 1e-6);
    EXPECT_FALSE(shoot(cone, Vec(2, 0, 2), kDiagonalDown).hit);

    // setPosition leaves the matrices describing the old place until the next translate.
    cone.setPosition(Vec(0, 0, 0));
    EXPECT_TRUE(shoot(cone, Vec(7, 0, 2), kDiagonalDown).hit);
    cone.translate(0, 0, 0);
    EXPECT_FALSE(shoot(cone, Vec(7, 0, 2), kDiagonalDown).hit);
    EXPECT_TRUE(shoot(cone, Vec(2, 0, 2), kDiagonalDown).hit);
}

TEST(RevolutionSurfaceTest, MaterialIsLookedUpAtZeroZero) {
    RecordingMaterial material;
    material.lastU = material.lastV = -5;
    TestCone cone(Vec(0, 0, 0), 1, 0, 1, &material);
    const Shot s = shoot(cone, Vec(2, 0, 2), kDiagonalDown);
    ASSERT_TRUE(s.hit);
    EXPECT_EQ(material.calls, 1);
    EXPECT_EQ(material.lastU, 0.0f);
    EXPECT_EQ(material.lastV, 0.0f);
    EXPECT_EQ(s.color.red, 60);

    TestCone bare(Vec(0, 0, 0), 1, 0, 1, nullptr);
    const Shot plain = shoot(bare, Vec(2, 0, 2), kDiagonalDown);
    ASSERT_TRUE(plain.hit);
    EXPECT_EQ(plain.color.blue, kSentinelColor.blue);
    EXPECT_EQ(plain.ambient, kSentinelCoefficient);
    EXPECT_EQ(plain.diffuse, kSentinelCoefficient);
    EXPECT_EQ(plain.specular, kSentinelCoefficient);
}

// A hit exactly on the axis has no radial direction; it gets the axis as its normal, in
// world terms. A thin tube (radius 0.01) searched in quarter steps lands on the axis.
TEST(RevolutionSurfaceTest, HitOnTheAxisGetsTheAxisAsNormal) {
    struct AxisCase {
        const char* name;
        Vec axisZ;
        Vec origin;
        Vec dir;
        Vec point;
    };
    const AxisCase cases[] = {
        {"upright", worldZ(), Vec(-1, 0, -0.5f), Vec(1, 0, 1), Vec(0, 0, 0.5f)},
        {"lying along x", Vec(1, 0, 0), Vec(-0.5f, 0, -1), Vec(1, 0, 1), Vec(0.5f, 0, 0)},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestCone tube(Vec(0, 0, 0), 0.01f, 0.01f, 1, nullptr, c.axisZ);
        tube.boundingRadius = 2.0f;
        tube.searchSteps = 4;
        const Shot s = shoot(tube, c.origin, c.dir);
        ASSERT_TRUE(s.hit);
        EXPECT_VEC_NEAR(s.point, c.point.x, c.point.y, c.point.z, 0);
        EXPECT_VEC_NEAR(s.normal, c.axisZ.x, c.axisZ.y, c.axisZ.z, 0);
        EXPECT_EQ(tube.slopeCalls, 0);
    }
}

// A ray whose distance from the axis only touches the profile: the sample where the squares
// agree counts on neither side, so there is no sign change and no hit. Just inside, a hit.
TEST(RevolutionSurfaceTest, GrazingRayTouchesWithoutASignChange) {
    TestCone tube(Vec(0, 0, 0), 1, 1, 1, nullptr);
    tube.boundingRadius = 2.0f;
    tube.searchSteps = 4;
    // d(z)^2 = 1 + (4z - 2)^2 touches r^2 = 1 at z = 0.5 and crosses it nowhere.
    EXPECT_FALSE(shoot(tube, Vec(-2, 1, 0), Vec(1, 0, 0.25f)).hit);
    const Shot inner = shoot(tube, Vec(-2, 0.9f, 0), Vec(1, 0, 0.25f));
    ASSERT_TRUE(inner.hit);
    EXPECT_LT(inner.point.x, 0.0f);  // the nearer crossing, on the way in
    EXPECT_NEAR(std::hypot(inner.point.x, inner.point.y), 1.0, 1e-3);
}

TEST(RevolutionSurfaceTest, FindRootRejectsEmptyOrNegativeRanges) {
    TestCone cone(Vec(0, 0, 0), 1, 0, 1, nullptr);
    // A ray for which [0, 1] holds a crossing.
    ASSERT_TRUE(shoot(cone, Vec(2, 0, 2), kDiagonalDown).hit);
    float z = -1.0f;
    EXPECT_TRUE(cone.findRoot(0.0f, 1.0f, &z));
    EXPECT_NEAR(z, 0.500208, kFigure);
    z = -1.0f;
    EXPECT_FALSE(cone.findRoot(0.6f, 0.5f, &z));
    EXPECT_FALSE(cone.findRoot(-0.1f, 1.0f, &z));
    EXPECT_FALSE(cone.findRoot(0.0f, 0.4f, &z));  // no crossing inside
    cone.searchSteps = 0;
    EXPECT_FALSE(cone.findRoot(0.0f, 1.0f, &z));
    EXPECT_EQ(z, -1.0f);
}

// Near a jump of the profile the squares never agree to within epsilon; the bracket shrinks
// until its samples coincide and the search gives up.
TEST(RevolutionSurfaceTest, SearchAcrossAJumpEndsWithoutAHit) {
    SteppedProfile stepped;
    // The ray stays at distance 1 from the axis: inside r = 1.5 above 0.3, outside r = 0.5 below.
    EXPECT_FALSE(shoot(stepped, Vec(-3, 1, -3), unitVec(1, 0, 1)).hit);
    EXPECT_GT(stepped.radiusCalls, 8);
    EXPECT_LT(stepped.radiusCalls, 2000);
}

struct AxisCase {
    const char* name;
    Vec axisZ;
    float expectedZ;  // where axisZ lands in the local frame
};

// Every axis the local rotation is built for; a downward axis lands on -z.
const AxisCase kAxes[] = {
    {"upright", Vec(0, 0, 1), 1},           {"tilted in x", Vec(0.6f, 0, 0.8f), 1},
    {"tilted in y", Vec(0, 0.6f, 0.8f), 1}, {"tilted both ways", Vec(0.48f, 0.6f, 0.64f), 1},
    {"level along +x", Vec(1, 0, 0), 1},    {"level along -x", Vec(-1, 0, 0), 1},
    {"level along y", Vec(0, 1, 0), 1},     {"level, slanted", Vec(0.6f, -0.8f, 0), 1},
    {"downward", Vec(0, 0, -1), -1},        {"downward, tilted", Vec(0.6f, 0, -0.8f), -1},
};

TEST(RevolutionSurfaceTest, LocalRotationTakesTheAxisToZAndBack) {
    for (const AxisCase& c : kAxes) {
        SCOPED_TRACE(c.name);
        TestCone cone(Vec(1, 2, 3), 1, 0, 1, nullptr, c.axisZ);
        Vec axis = c.axisZ;
        axis.w = 0.0f;
        EXPECT_VEC_NEAR(cone.toLocalRotation.transform(axis), 0, 0, c.expectedZ, 1e-6);
        // Round trip, and translations that undo each other.
        const Vec probe(0.3f, -1.7f, 2.9f);
        EXPECT_VEC_NEAR(cone.fromLocalRotation.transform(cone.toLocalRotation.transform(probe)),
                        probe.x, probe.y, probe.z, 1e-6);
        EXPECT_VEC_NEAR(cone.toLocalTranslation.transform(probe), probe.x - 1, probe.y - 2,
                        probe.z - 3, 1e-6);
        EXPECT_VEC_NEAR(cone.fromLocalTranslation.transform(probe), probe.x + 1, probe.y + 2,
                        probe.z + 3, 1e-6);
    }
}

// A tilted cone is hit by the tilted ray where the upright cone is hit by the upright one.
TEST(RevolutionSurfaceTest, TiltedSurfaceMatchesTheUprightOne) {
    TestCone upright(Vec(0, 0, 0), 1, 0, 1, nullptr);
    const Shot local = shoot(upright, Vec(2, 0, 2), kDiagonalDown);
    ASSERT_TRUE(local.hit);
    for (const AxisCase& c : kAxes) {
        if (c.expectedZ < 0) continue;
        SCOPED_TRACE(c.name);
        const Vec where(1, 2, 3);
        TestCone tilted(where, 1, 0, 1, nullptr, c.axisZ);
        const Vec origin =
            tilted.fromLocalTranslation.transform(tilted.fromLocalRotation.transform(Vec(2, 0, 2)));
        Vec dir = kDiagonalDown;
        dir = tilted.fromLocalRotation.transform(dir);
        const Shot s = shoot(tilted, origin, dir);
        ASSERT_TRUE(s.hit);
        EXPECT_NEAR(s.t, local.t, 1e-5);
        const Vec point =
            tilted.fromLocalTranslation.transform(tilted.fromLocalRotation.transform(local.point));
        EXPECT_VEC_NEAR(s.point, point.x, point.y, point.z, 1e-5);
        const Vec normal = tilted.fromLocalRotation.transform(local.normal);
        EXPECT_VEC_NEAR(s.normal, normal.x, normal.y, normal.z, 1e-5);
    }
}

}  // namespace
