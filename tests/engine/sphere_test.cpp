/*
 * Checks Sphere::intersect by shooting single rays through shoot(), which presets every output to
 * a sentinel. A table of rays against a sphere at the origin covers outside, inside, tangent,
 * surface and missing rays, and checks t, point, normal, coefficients and the (u, v) handed to a
 * RecordingMaterial. Further tests check that u and v follow the sphere's own axes, that translate
 * moves the centre, and that randomly placed rays aimed at the centre always hit the near side.
 */
#include "engine/sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "solid_test_support.h"
#include "test_objects.h"

namespace {

// Rows for misses give only the first five fields; the rest keep these defaults and are not read.
struct SphereCase {
    const char* name;
    float radius;
    Vec origin;
    Vec dir;
    bool hits;
    float t = 0;
    Vec point{};
    Vec normal{};
    float u = 0;
    float v = 0;
};

const SphereCase kSphereCases[] = {
    {"outside, nearer crossing", 1, Vec(0, 0, -5), Vec(0, 0, 1), true, 4, Vec(0, 0, -1),
     Vec(0, 0, -1), 0.5f, 0.5f},
    {"from the centre, b = 0 goes on", 1, Vec(0, 0, 0), Vec(1, 0, 0), true, 1, Vec(1, 0, 0),
     Vec(1, 0, 0), 1.0f, 0.5f},
    {"inside towards the centre takes the far side", 1, Vec(0, 0, 0.5f), Vec(0, 0, -1), true, 1.5f,
     Vec(0, 0, -1), Vec(0, 0, -1), 0.5f, 0.5f},
    {"inside pointing away misses", 1, Vec(0, 0, 0.5f), Vec(0, 0, 1), false},
    {"centre behind the origin misses", 1, Vec(0, 0, 5), Vec(0, 0, 1), false},
    {"line passes farther than r", 1, Vec(1.5f, 0, -5), Vec(0, 0, 1), false},
    {"tangent, d = r", 3, Vec(3, 0, -4), Vec(0, 0, 1), true, 4, Vec(3, 0, 0), Vec(1, 0, 0), 1.0f,
     0.5f},
    {"origin on the surface counts as outside: t = 0", 1, Vec(0, 0, -1), Vec(0, 0, 1), true, 0,
     Vec(0, 0, -1), Vec(0, 0, -1), 0.5f, 0.5f},
};

TEST(SphereTest, CasesOfTheRayTest) {
    for (const SphereCase& c : kSphereCases) {
        SCOPED_TRACE(c.name);
        RecordingMaterial material;
        Sphere sphere(Vec(0, 0, 0), worldX(), worldY(), worldZ(), c.radius, &material);
        const Shot s = shoot(sphere, c.origin, c.dir);
        ASSERT_EQ(s.hit, c.hits);
        // A miss must leave all nine outputs at their sentinels and must never consult the
        // material.
        if (!c.hits) {
            EXPECT_TRUE(s.untouched());
            EXPECT_EQ(material.calls, 0);
            continue;
        }
        EXPECT_NEAR(s.t, c.t, 1e-6);
        EXPECT_VEC_NEAR(s.point, c.point.x, c.point.y, c.point.z, 1e-6);
        EXPECT_VEC_NEAR(s.normal, c.normal.x, c.normal.y, c.normal.z, 1e-6);
        EXPECT_EQ(s.point.w, 1.0f);
        EXPECT_EQ(material.calls, 1);
        EXPECT_NEAR(material.lastU, c.u, 1e-6);
        EXPECT_NEAR(material.lastV, c.v, 1e-6);
        // Color keeps blue first, so the material's first value, 40, is its blue.
        EXPECT_EQ(s.color.blue, 40);
        EXPECT_EQ(s.ambient, 0.25f);
        EXPECT_EQ(s.diffuse, 0.5f);
        EXPECT_EQ(s.specular, 0.75f);
    }
}

// The texture coordinates follow the sphere's own axisX and axisY.
TEST(SphereTest, TextureCoordinatesFollowTheStoredAxes) {
    RecordingMaterial material;
    // Here axisX is world y and axisY is -x, so a hit straight along +y uses the full radius along
    // axisX: u is 1, v is 0.5.
    Sphere sphere(Vec(1, 2, 3), Vec(0, 1, 0), Vec(-1, 0, 0), worldZ(), 2, &material);
    // Hits the point centre + (0, 2, 0): along axisX by the full radius, across axisY by 0.
    const Shot s = shoot(sphere, Vec(1, 10, 3), Vec(0, -1, 0));
    ASSERT_TRUE(s.hit);
    EXPECT_VEC_NEAR(s.point, 1, 4, 3, 1e-6);
    EXPECT_VEC_NEAR(s.normal, 0, 1, 0, 1e-6);
    EXPECT_NEAR(material.lastU, 1.0f, 1e-6);
    EXPECT_NEAR(material.lastV, 0.5f, 1e-6);
}

TEST(SphereTest, MovingTheSphereMovesItsCentre) {
    // Only t and the point are checked, so no material is given.
    Sphere sphere(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 1, nullptr);
    sphere.translate(0, 0, 3);
    const Shot s = shoot(sphere, Vec(0, 0, -5), Vec(0, 0, 1));
    ASSERT_TRUE(s.hit);
    // The centre is now (0, 0, 3), so the near crossing is at z 2, which is 7 from z -5.
    EXPECT_NEAR(s.t, 7, 1e-6);
    EXPECT_VEC_NEAR(s.point, 0, 0, 2, 1e-6);
}

// Rays aimed at the centre from anywhere outside: rounding can make |L|^2 - b^2 slightly
// negative, which must count as a distance of 0, not as a miss or a non-number. (Storing |L|
// and b as floats leaves d a small error that grows with the distance; the hit stays on the
// near side and faces the ray.)
TEST(SphereTest, RaysAimedAtTheCentreAlwaysHit) {
    // A fixed seed makes the 2000 rays repeat on every run; it is printed with each failure.
    const unsigned seed = 20240611u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    for (int i = 0; i < 2000; ++i) {
        const Vec centre(coordinate(random), coordinate(random), coordinate(random));
        const float radius = size(random);
        Vec origin(coordinate(random), coordinate(random), coordinate(random));
        const double distance = distance3(origin, centre);
        // Origins within 1.01 radii of the centre are skipped, so every ray starts clearly
        // outside.
        if (distance < radius * 1.01) continue;
        Vec dir = unitVec(static_cast<double>(centre.x) - origin.x,
                          static_cast<double>(centre.y) - origin.y,
                          static_cast<double>(centre.z) - origin.z);
        // unitVec leaves len at 0; this ray sets it to 1.
        dir.len = 1.0f;
        Sphere sphere(centre, worldX(), worldY(), worldZ(), radius, nullptr);
        const Shot s = shoot(sphere, origin, dir);
        ASSERT_TRUE(s.hit) << "seed " << seed << ", ray " << i;
        // The hit must lie between the near surface, less a slack of 1e-4 per unit of distance,
        // and the centre. At distance 100 and radius 2, for example, t must be in [97.99, 100].
        ASSERT_GE(s.t, distance - radius - 1e-4 * distance) << "seed " << seed << ", ray " << i;
        ASSERT_LE(s.t, distance) << "seed " << seed << ", ray " << i;
        // The normal must face back along the ray and stay within 1e-2 of unit length.
        ASSERT_LT(s.normal.dot(dir), -0.99) << "seed " << seed << ", ray " << i;
        ASSERT_NEAR(s.normal.length(), 1.0, 1e-2) << "seed " << seed << ", ray " << i;
    }
}

}  // namespace
