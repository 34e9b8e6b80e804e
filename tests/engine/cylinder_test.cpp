/*
 * Checks the open tube's ray test through shoot, which fires one ray at a solid and gathers its
 * outputs into a Shot, while a RecordingMaterial counts lookups and keeps the last (u, v). A table
 * of rays against an upright tube at the origin fixes distance, point, normal and texture
 * coordinates for hits, and an untouched Shot for misses. The tube has no caps, so rays through
 * its ends reach the inside wall. Further tests check that u is mirror-symmetric, that a tipped
 * frame is honoured, and that u stays in [0, 1] for rays grazing the side.
 */
#include "engine/cylinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solid_test_support.h"
#include "test_objects.h"

namespace {

// One ray against a tube of the given radius and height; t, point, normal, u and v are read only
// when hits is true.
struct CylinderCase {
    const char* name;
    float radius;
    float height;
    Vec origin;
    Vec dir;
    bool hits;
    float t = 0;
    Vec point{};
    Vec normal{};
    float u = 0;
    float v = 0;
};

// Every tube sits at the origin with the world axes, base at z = 0 and top at z = height; v is z /
// height and u runs from 0 on the +y side to 1 on the -y side. Example, open top: from (0, 0, 5)
// along (1, 0, -1) the wall x = 2 is met at t = 2, point (2, 0, 3), so v = 3 / 4, and y = 0 gives
// u = 0.5.
const CylinderCase kCylinderCases[] = {
    {"both roots count, the nearer is taken", 1, 2, Vec(-5, 0, 1), Vec(1, 0, 0), true, 4,
     Vec(-1, 0, 1), Vec(-1, 0, 0), 0.5f, 0.5f},
    {"the -y side has u = 1", 1, 2, Vec(0, -5, 1), Vec(0, 1, 0), true, 4, Vec(0, -1, 1),
     Vec(0, -1, 0), 1.0f, 0.5f},
    {"the +y side has u = 0", 1, 2, Vec(0, 5, 1), Vec(0, -1, 0), true, 4, Vec(0, 1, 1),
     Vec(0, 1, 0), 0.0f, 0.5f},
    {"from the axis the second root, normal away from the axis", 1, 2, Vec(0, 0, 1), Vec(1, 0, 0),
     true, 1, Vec(1, 0, 1), Vec(1, 0, 0), 0.5f, 0.5f},
    {"grazing, equal roots take the second", 1, 2, Vec(-5, 1, 1), Vec(1, 0, 0), true, 5,
     Vec(0, 1, 1), Vec(0, 1, 0), 0.0f, 0.5f},
    {"the base edge counts", 1, 2, Vec(-5, 0, 0), Vec(1, 0, 0), true, 4, Vec(-1, 0, 0),
     Vec(-1, 0, 0), 0.5f, 0.0f},
    {"the top edge counts", 1, 2, Vec(-5, 0, 2), Vec(1, 0, 0), true, 4, Vec(-1, 0, 2),
     Vec(-1, 0, 0), 0.5f, 1.0f},
    {"above the top misses", 1, 2, Vec(-5, 0, 2.5f), Vec(1, 0, 0), false},
    {"below the base misses", 1, 2, Vec(-5, 0, -0.5f), Vec(1, 0, 0), false},
    {"passing beside the tube misses", 1, 2, Vec(-5, 1.01f, 1), Vec(1, 0, 0), false},
    {"tube behind the origin misses", 1, 2, Vec(5, 0, 1), Vec(1, 0, 0), false},
    {"parallel to the axis through the open tube", 1, 2, Vec(0.5f, 0, -1), Vec(0, 0, 1), false},
    {"parallel to the axis down the wall", 1, 2, Vec(1, 0, 5), Vec(0, 0, -1), false},
    {"entering through the open top hits the inside", 2, 4, Vec(0, 0, 5), Vec(1, 0, -1), true, 2,
     Vec(2, 0, 3), Vec(1, 0, 0), 0.5f, 0.75f},
    {"entering through the open bottom hits the inside", 1, 2, Vec(-5, 0, -2.5f), Vec(1, 0, 0.5f),
     true, 6, Vec(1, 0, 0.5f), Vec(1, 0, 0), 0.5f, 0.25f},
};

TEST(CylinderTest, CasesOfTheRayTest) {
    for (const CylinderCase& c : kCylinderCases) {
        SCOPED_TRACE(c.name);
        RecordingMaterial material;
        // A fresh material for each case, so calls counts only this shot.
        Cylinder tube(Vec(0, 0, 0), worldX(), worldY(), worldZ(), c.radius, c.height, &material);
        const Shot s = shoot(tube, c.origin, c.dir);
        ASSERT_EQ(s.hit, c.hits);
        if (!c.hits) {
            EXPECT_TRUE(s.untouched());
            continue;
        }
        EXPECT_NEAR(s.t, c.t, 1e-6);
        EXPECT_VEC_NEAR(s.point, c.point.x, c.point.y, c.point.z, 1e-6);
        // The point is a position (w = 1) and the normal reports a length of exactly 1.
        EXPECT_EQ(s.point.w, 1.0f);
        EXPECT_VEC_NEAR(s.normal, c.normal.x, c.normal.y, c.normal.z, 1e-6);
        EXPECT_EQ(s.normal.len, 1.0f);
        EXPECT_EQ(material.calls, 1);
        EXPECT_NEAR(material.lastU, c.u, 1e-6);
        EXPECT_NEAR(material.lastV, c.v, 1e-6);
    }
}

// u is the same for points that mirror each other in the local plane x = 0.
TEST(CylinderTest, MirroredPointsShareTheirU) {
    RecordingMaterial material;
    Cylinder tube(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 1, 2, &material);
    // The two rays meet the side at (-0.8, 0.6, 1) and (0.8, 0.6, 1); u depends only on y / r,
    // giving acos(0.6) / pi, about 0.295, for both.
    ASSERT_TRUE(shoot(tube, Vec(-5, 0.6f, 1), Vec(1, 0, 0)).hit);
    const float left = material.lastU;
    ASSERT_TRUE(shoot(tube, Vec(5, 0.6f, 1), Vec(-1, 0, 0)).hit);
    EXPECT_FLOAT_EQ(material.lastU, left);
    EXPECT_NEAR(left, std::acos(0.6) / M_PI, 1e-6);
}

// A tube lying along world x (its frame swaps x and z) finds its side in the local frame.
TEST(CylinderTest, LyingTubeUsesItsLocalFrame) {
    RecordingMaterial material;
    Cylinder tube(Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 1, 0), Vec(1, 0, 0), 1, 2, &material);
    // In the local frame this ray runs along -x at local z = 1, meets the side x = 1 at t = 4 and
    // gets v = 1 / 2; the ray at x = 2.5 below lies past the height 2 and misses.
    const Shot s = shoot(tube, Vec(1, 0, 5), Vec(0, 0, -1));
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.t, 4, 1e-6);
    EXPECT_VEC_NEAR(s.point, 1, 0, 1, 1e-6);
    EXPECT_VEC_NEAR(s.normal, 0, 0, 1, 1e-6);
    EXPECT_NEAR(material.lastU, 0.5f, 1e-6);
    EXPECT_NEAR(material.lastV, 0.5f, 1e-6);
    EXPECT_FALSE(shoot(tube, Vec(2.5f, 0, 5), Vec(0, 0, -1)).hit);
}

// Rays grazing the side close to its +y or -y line, where rounding can put the local y over r
// just past +-1: u must stay a number in [0, 1] (kept inside the arc cosine's domain).
TEST(CylinderTest, UStaysInsideItsRangeWhereRoundingPassesTheRim) {
    // A fixed seed makes any failure repeatable, and the seed is printed with each message.
    const unsigned seed = 5151u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int pastTheRim = 0;
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        RecordingMaterial material;
        const double radius = 0.3 + 3 * unit(random);
        const Vec base(static_cast<float>(unit(random) - 0.5), static_cast<float>(unit(random)),
                       0.0f);
        Cylinder tube(base, worldX(), worldY(), worldZ(), static_cast<float>(radius), 1, &material);
        // Tangent at the angle phi from the +y (or -y) line, a hair inside the side.
        const double side = unit(random) < 0.5 ? 1.0 : -1.0;
        const double phi = 3e-4 * (unit(random) - 0.5);
        // Just under the radius, so the line still crosses the side, with its two roots very close
        // together.
        const double touch = radius * (1.0 - 2e-7 * unit(random));
        const double tx = base.x + touch * std::sin(phi);
        const double ty = base.y + side * touch * std::cos(phi);
        const Vec dir = unitVec(std::cos(phi), -side * std::sin(phi), 0.01 * unit(random));
        // Started 10 units back along dir, with z near 0.5 so the hit stays between base and top
        // of the unit-height tube.
        const Vec origin(static_cast<float>(tx - 10 * dir.x), static_cast<float>(ty - 10 * dir.y),
                         static_cast<float>(0.5 - 10 * dir.z));
        const Shot s = shoot(tube, origin, dir);
        if (!s.hit) continue;
        ++hits;
        const Vec q = tube.toLocalPoint(s.point);
        // Counts hits whose local y / r rounds past 1, the inputs where an arc cosine taken
        // without clamping would give NaN.
        if (std::fabs(static_cast<double>(q.y) / tube.radius) > 1.0) ++pastTheRim;
        ASSERT_TRUE(material.lastU >= 0.0f && material.lastU <= 1.0f)
            << "seed " << seed << ", ray " << i << ": u = " << material.lastU;
    }
    // The case must actually have come up.
    EXPECT_GT(hits, 1000) << "seed " << seed;
    EXPECT_GT(pastTheRim, 0) << "seed " << seed;
}

}  // namespace
