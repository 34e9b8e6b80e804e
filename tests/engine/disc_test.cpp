#include "engine/disc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solid_test_support.h"
#include "test_objects.h"

namespace {

struct DiscCase {
    const char* name;
    Vec origin;
    Vec dir;
    bool hits;
    float t = 0;
    Vec point{};
    Vec normal{};
    float u = 0;
    float v = 0;
};

// A disc of radius 2 at the origin with the world axes.
const DiscCase kDiscCases[] = {
    {"from above", Vec(1, 0, 3), Vec(0, 0, -1), true, 3, Vec(1, 0, 0), Vec(0, 0, 1), 0.75f, 0.5f},
    {"from below the normal faces down", Vec(1, 0, -3), Vec(0, 0, 1), true, 3, Vec(1, 0, 0),
     Vec(0, 0, -1), 0.75f, 0.5f},
    {"the rim counts", Vec(2, 0, 1), Vec(0, 0, -1), true, 1, Vec(2, 0, 0), Vec(0, 0, 1), 1.0f,
     0.5f},
    {"t in units of a longer dir", Vec(0, -1, 3), Vec(0, 0, -2), true, 1.5f, Vec(0, -1, 0),
     Vec(0, 0, 1), 0.5f, 0.25f},
    {"just outside the rim", Vec(2.001f, 0, 1), Vec(0, 0, -1), false},
    {"origin in the plane, t = 0", Vec(0, 0, 0), Vec(0, 0, 1), false},
    {"plane behind the origin, t = -3", Vec(0, 0, 3), Vec(0, 0, 1), false},
    {"parallel to the plane", Vec(0, 0, 1), Vec(1, 0, 0), false},
    {"lying in the plane", Vec(-5, 0, 0), Vec(1, 0, 0), false},
};

TEST(DiscTest, CasesOfTheRayTest) {
    for (const DiscCase& c : kDiscCases) {
        SCOPED_TRACE(c.name);
        RecordingMaterial material;
        Disc disc(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 2, &material);
        const Shot s = shoot(disc, c.origin, c.dir);
        ASSERT_EQ(s.hit, c.hits);
        if (!c.hits) {
            EXPECT_TRUE(s.untouched());
            continue;
        }
        EXPECT_NEAR(s.t, c.t, 1e-6);
        EXPECT_VEC_NEAR(s.point, c.point.x, c.point.y, c.point.z, 1e-6);
        EXPECT_EQ(s.point.w, 1.0f);
        EXPECT_EQ(s.point.len, 0.0f);
        EXPECT_VEC_NEAR(s.normal, c.normal.x, c.normal.y, c.normal.z, 0);
        EXPECT_EQ(material.calls, 1);
        EXPECT_NEAR(material.lastU, c.u, 1e-6);
        EXPECT_NEAR(material.lastV, c.v, 1e-6);
    }
}

// A tilted disc tests in its local frame and hands back its stored axisZ, or its negation.
TEST(DiscTest, TiltedDiscUsesItsLocalFrame) {
    // Upright in the plane y = 2: local z is world y, so world x and z span the disc.
    Disc disc(Vec(0, 2, 0), worldX(), worldZ(), Vec(0, 1, 0), 1, nullptr);
    const Shot front = shoot(disc, Vec(0.5f, 10, 0), Vec(0, -1, 0));
    ASSERT_TRUE(front.hit);
    EXPECT_NEAR(front.t, 8, 1e-6);
    EXPECT_VEC_NEAR(front.point, 0.5f, 2, 0, 1e-6);
    EXPECT_VEC_NEAR(front.normal, 0, 1, 0, 0);
    const Shot back = shoot(disc, Vec(0, -10, 0.5f), Vec(0, 1, 0));
    ASSERT_TRUE(back.hit);
    EXPECT_VEC_NEAR(back.normal, 0, -1, 0, 0);
    EXPECT_FALSE(shoot(disc, Vec(0, 10, 1.5f), Vec(0, -1, 0)).hit);
}

// A grid of parallel rays hits a disc exactly inside its outline: every ray whose crossing
// with the plane lies clearly inside the rim hits there, every one clearly outside misses.
TEST(DiscTest, GridOfParallelRaysHitsExactlyInsideTheOutline) {
    const unsigned seed = 77031u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        // A disc with an orthonormal frame turned at random about a random axis.
        const Vec n = unitVec(unit(random), unit(random), unit(random));
        const Vec helper = std::fabs(n.x) < 0.9f ? Vec(1, 0, 0) : Vec(0, 1, 0);
        Vec ax = cross(helper, n);
        ax.normalize();
        const Vec ay = cross(n, ax);
        const Vec centre(static_cast<float>(5 * unit(random)), static_cast<float>(5 * unit(random)),
                         static_cast<float>(5 * unit(random)));
        const float radius = static_cast<float>(1.5 + unit(random));
        // Local coordinates are the columns of the matrix whose rows are the axes; store the
        // transposed frame so that (ax, ay, n) are the world directions of local x, y, z.
        const Vec sx(ax.x, ay.x, n.x);
        const Vec sy(ax.y, ay.y, n.y);
        const Vec sz(ax.z, ay.z, n.z);
        Disc disc(centre, sx, sy, sz, radius, nullptr);

        Vec dir =
            unitVec(n.x + 0.3 * unit(random), n.y + 0.3 * unit(random), n.z + 0.3 * unit(random));
        for (int i = -12; i <= 12; ++i) {
            for (int j = -12; j <= 12; ++j) {
                // The ray through the plane point centre + a ax + b ay, started 10 back.
                const double a = radius * 1.25 * i / 12.0;
                const double b = radius * 1.25 * j / 12.0;
                const double px = centre.x + a * ax.x + b * ay.x;
                const double py = centre.y + a * ax.y + b * ay.y;
                const double pz = centre.z + a * ax.z + b * ay.z;
                const Vec origin(static_cast<float>(px - 10 * dir.x),
                                 static_cast<float>(py - 10 * dir.y),
                                 static_cast<float>(pz - 10 * dir.z));
                const double rim = std::sqrt(a * a + b * b) / radius;
                const Shot s = shoot(disc, origin, dir);
                if (rim < 0.999) {
                    ASSERT_TRUE(s.hit)
                        << "seed " << seed << " trial " << trial << " at " << i << "," << j;
                    ASSERT_NEAR(
                        distance3(s.point, Vec(static_cast<float>(px), static_cast<float>(py),
                                               static_cast<float>(pz))),
                        0.0, 1e-4)
                        << "seed " << seed << " trial " << trial;
                    // The stored axisZ, negated when the ray comes from local z < 0.
                    const float side = disc.toLocalPoint(origin).z >= 0.0f ? 1.0f : -1.0f;
                    ASSERT_EQ(s.normal.x, side * sz.x) << "seed " << seed << " trial " << trial;
                    ASSERT_EQ(s.normal.y, side * sz.y) << "seed " << seed << " trial " << trial;
                    ASSERT_EQ(s.normal.z, side * sz.z) << "seed " << seed << " trial " << trial;
                } else if (rim > 1.001) {
                    ASSERT_FALSE(s.hit)
                        << "seed " << seed << " trial " << trial << " at " << i << "," << j;
                }
            }
        }
    }
}

}  // namespace
