/*
 * Tests two ray checks against cylinders: intersectInfiniteCylinder and boundingCylinderTest.
 * intersectInfiniteCylinder is checked against a table of lines about the z axis, a shifted axis
 * with a direction of length 2, and a seeded sweep of random rays. boundingCylinderTest is checked
 * against a table for a piece of radius 1.8 and height 6. Each table case runs under SCOPED_TRACE
 * with its name, so a failure names the case.
 */
#include "engine/bounding_cylinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solid_test_support.h"

namespace {

// entry and exit are read only when crosses is true; cases that leave them out get zeros.
struct InfiniteCase {
    const char* name;
    Vec origin;
    Vec dir;
    bool crosses;
    Vec entry{};
    Vec exit{};
};

// About the z axis through the origin, radius 2.
const InfiniteCase kInfiniteCases[] = {
    {"towards the axis", Vec(5, 0, 1), Vec(-1, 0, 0), true, Vec(2, 0, 1), Vec(-2, 0, 1)},
    {"slanted", Vec(5, 0, 4), Vec(-0.6f, 0, -0.8f), true, Vec(2, 0, 0), Vec(-2, 0, -5.333333f)},
    {"from the axis, entry behind", Vec(0, 0, 1), Vec(1, 0, 0), true, Vec(-2, 0, 1), Vec(2, 0, 1)},
    {"running away: reflected points ahead", Vec(5, 0, 1), Vec(1, 0, 0), true, Vec(8, 0, 1),
     Vec(12, 0, 1)},
    {"from inside running away: exit beyond the true one", Vec(1, 0, 1), Vec(1, 0, 0), true,
     Vec(0, 0, 1), Vec(4, 0, 1)},
    {"touching line: both points at the touch", Vec(5, 2, 1), Vec(-1, 0, 0), true, Vec(0, 2, 1),
     Vec(0, 2, 1)},
    {"passing at +3", Vec(5, 3, 1), Vec(-1, 0, 0), false},
    {"passing at -3", Vec(5, -3, 1), Vec(-1, 0, 0), false},
    {"parallel up", Vec(1, 0, 0), Vec(0, 0, 1), false},
    {"parallel down, outside", Vec(7, 0, 0), Vec(0, 0, -1), false},
    {"zero direction", Vec(1, 0, 0), Vec(0, 0, 0), false},
};

TEST(InfiniteCylinderTest, CasesOfTheLineTest) {
    const Vec axisPoint(0, 0, 0);
    const Vec axisDir(0, 0, 1);
    for (const InfiniteCase& c : kInfiniteCases) {
        SCOPED_TRACE(c.name);
        // These sentinels show that a false result writes neither output.
        Vec entry(-50, -50, -50);
        Vec exit(-60, -60, -60);
        ASSERT_EQ(intersectInfiniteCylinder(axisPoint, axisDir, 2, c.origin, c.dir, &entry, &exit),
                  c.crosses);
        if (!c.crosses) {
            EXPECT_EQ(entry.x, -50);
            EXPECT_EQ(exit.x, -60);
            continue;
        }
        EXPECT_VEC_NEAR(entry, c.entry.x, c.entry.y, c.entry.z, 2e-6);
        EXPECT_VEC_NEAR(exit, c.exit.x, c.exit.y, c.exit.z, 2e-6);
        EXPECT_EQ(entry.w, 1.0f);
        EXPECT_EQ(exit.len, 0.0f);
    }
}

TEST(InfiniteCylinderTest, ShiftedAxisAndLongDirection) {
    Vec entry;
    Vec exit;
    // Axis through (10, 10, 0); dir of length 2, so t counts in half units.
    ASSERT_TRUE(intersectInfiniteCylinder(Vec(10, 10, 0), Vec(0, 0, 1), 1, Vec(10, 5, 3),
                                          Vec(0, 2, 0), &entry, &exit));
    EXPECT_VEC_NEAR(entry, 10, 9, 3, 1e-6);
    EXPECT_VEC_NEAR(exit, 10, 11, 3, 1e-6);
}

// An origin at the nearest point of its line to the axis has rho = |m| geometrically; rounding
// can make rho^2 - m^2 slightly negative, which must count as 0: the two points then lie
// symmetrically about the origin, never not-a-number.
TEST(InfiniteCylinderTest, OriginNearestTheAxisGivesSymmetricPoints) {
    // The fixed seed makes the 5000 rays repeatable, and every assertion prints the seed and ray
    // index.
    const unsigned seed = 9001u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 5000; ++i) {
        const double angle = 3.14159265358979 * unit(random);
        // Distances range from 0.05 to 0.95, all inside radius 1.
        const double distance = 0.5 + unit(random) * 0.45;  // inside radius 1
        const Vec origin(static_cast<float>(distance * std::cos(angle)),
                         static_cast<float>(distance * std::sin(angle)),
                         static_cast<float>(3 * unit(random)));
        // Across the radial direction, with some slope along the axis.
        const Vec dir = unitVec(-std::sin(angle), std::cos(angle), 0.5 * unit(random));
        Vec entry;
        Vec exit;
        ASSERT_TRUE(
            intersectInfiniteCylinder(Vec(0, 0, 0), Vec(0, 0, 1), 1, origin, dir, &entry, &exit))
            << "seed " << seed << ", ray " << i;
        ASSERT_TRUE(std::isfinite(entry.x) && std::isfinite(exit.x))
            << "seed " << seed << ", ray " << i;
        // Example: distance 0.6 gives half 0.8. A flat dir has q = 1, so each point lies 0.8 from
        // the origin; an axial slope lowers q and lengthens the 3D distance.
        const double half = std::sqrt(1.0 - distance * distance);
        const double q =
            std::sqrt(static_cast<double>(dir.x) * dir.x + static_cast<double>(dir.y) * dir.y);
        // Entry and exit at -+half / q along dir: the origin lies midway.
        ASSERT_NEAR(distance3(entry, origin), half / q, 2e-3) << "seed " << seed << ", ray " << i;
        ASSERT_NEAR(distance3(exit, origin), half / q, 2e-3) << "seed " << seed << ", ray " << i;
    }
}

struct BoundingCase {
    const char* name;
    Vec origin;
    Vec dir;
    bool passes;
};

// Radius 1.8 and height 6.
const BoundingCase kBoundingCases[] = {
    {"straight in", Vec(10, 0, 3), Vec(-1, 0, 0), true},
    {"running away", Vec(10, 0, 3), Vec(1, 0, 0), false},
    {"from inside", Vec(0, 0, 3), Vec(1, 0, 0), true},
    {"touching the wall, m = r", Vec(10, 1.8f, 3), Vec(-1, 0, 0), true},
    {"just beside", Vec(10, 1.81f, 3), Vec(-1, 0, 0), false},
    {"at the top limit", Vec(10, 0, 6), Vec(-1, 0, 0), true},
    {"at the base limit", Vec(10, 0, 0), Vec(-1, 0, 0), true},
    {"above", Vec(10, 0, 10), Vec(-1, 0, 0), false},
    {"below", Vec(10, 0, -1), Vec(-1, 0, 0), false},
    {"coming in through the top", Vec(10, 0, 20), Vec(-0.6f, 0, -0.8f), true},
    {"passing over the top", Vec(10, 0, 30), Vec(-0.6f, 0, -0.8f), false},
    {"leaving through the bottom", Vec(0, 0, 0.5f), Vec(0.6f, 0, -0.8f), true},
    {"straight down the axis never passes", Vec(0, 0, 20), Vec(0, 0, -1), false},
    {"zero direction", Vec(0, 0, 3), Vec(0, 0, 0), false},
    {"wall crossing exactly at the origin, t = 0", Vec(1.8f, 0, 3), Vec(1, 0, 0), true},
};

TEST(BoundingCylinderTest, CasesOfThePieceTest) {
    for (const BoundingCase& c : kBoundingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boundingCylinderTest(1.8f, 6.0f, c.origin, c.dir), c.passes);
    }
}

}  // namespace
