/*
 * Tests Box ray hits through shoot and RecordingMaterial. A table of rays against a box centred at
 * the origin with world axes checks t, hit point, normal and the (u, v) the material received.
 * Further tests show that the normal is the stored axis without transformation, that setPosition
 * moves the faces, and, over seeded random rays, that leaving along the hit normal never hits the
 * box again.
 */
#include "engine/box.h"

#include <gtest/gtest.h>

#include <random>

#include "solid_test_support.h"
#include "test_objects.h"

namespace {

// t, point, normal, u and v are read only for cases that hit.
struct BoxCase {
    const char* name;
    Vec half;
    Vec origin;
    Vec dir;
    bool hits;
    float t = 0;
    Vec point{};
    Vec normal{};
    float u = 0;
    float v = 0;
};

const BoxCase kBoxCases[] = {
    {"the -x face replaces the farther +x face", Vec(1, 2, 3), Vec(-5, 0, 0), Vec(1, 0, 0), true, 4,
     Vec(-1, 0, 0), Vec(-1, 0, 0), 0.5f, 0.5f},
    {"(u, v) on the -x face", Vec(1, 2, 3), Vec(-5, 1, 1.5f), Vec(1, 0, 0), true, 4,
     Vec(-1, 1, 1.5f), Vec(-1, 0, 0), 0.75f, 0.75f},
    {"a point on the face's edge counts", Vec(1, 2, 3), Vec(-5, 2, 0), Vec(1, 0, 0), true, 4,
     Vec(-1, 2, 0), Vec(-1, 0, 0), 1.0f, 0.5f},
    {"just past the edge misses", Vec(1, 2, 3), Vec(-5, 2.001f, 0), Vec(1, 0, 0), false},
    {"from the centre the face it leaves, outward", Vec(1, 2, 3), Vec(0, 0, 0), Vec(0, 0, 1), true,
     3, Vec(0, 0, 3), Vec(0, 0, 1), 0.5f, 0.5f},
    {"from inside towards -y", Vec(1, 2, 3), Vec(0.5f, 0, -1.5f), Vec(0, -1, 0), true, 2,
     Vec(0.5f, -2, -1.5f), Vec(0, -1, 0), 0.75f, 0.25f},
    {"top face maps u along x and v along y", Vec(1, 2, 3), Vec(0.5f, -1, 10), Vec(0, 0, -1), true,
     7, Vec(0.5f, -1, 3), Vec(0, 0, 1), 0.75f, 0.25f},
    {"bottom face from below", Vec(1, 2, 3), Vec(0, 0, -10), Vec(0, 0, 2), true, 3.5f,
     Vec(0, 0, -3), Vec(0, 0, -1), 0.5f, 0.5f},
    {"edge of -x and -y: -x, earlier in the order, wins", Vec(1, 1, 1), Vec(-2, -2, 0),
     Vec(1, 1, 0), true, 1, Vec(-1, -1, 0), Vec(-1, 0, 0), 0.0f, 0.5f},
    {"edge of +y and +z: +y wins", Vec(1, 1, 1), Vec(0, 2, 2), Vec(0, -1, -1), true, 1,
     Vec(0, 1, 1), Vec(0, 1, 0), 0.5f, 1.0f},
    {"corner of three faces: -x wins", Vec(1, 1, 1), Vec(-2, -2, -2), Vec(1, 1, 1), true, 1,
     Vec(-1, -1, -1), Vec(-1, 0, 0), 0.0f, 0.0f},
    {"box behind the origin", Vec(1, 1, 1), Vec(5, 0, 0), Vec(1, 0, 0), false},
    {"beside the box", Vec(1, 1, 1), Vec(-5, 0, 1.5f), Vec(1, 0, 0), false},
    {"a zero direction meets no face", Vec(1, 1, 1), Vec(-5, 0, 0), Vec(0, 0, 0), false},
    {"a face at 1e9 or beyond is never accepted", Vec(1, 1, 1), Vec(-1e9f - 1, 0, 0), Vec(1, 0, 0),
     false},
};

TEST(BoxTest, CasesOfTheRayTest) {
    for (const BoxCase& c : kBoxCases) {
        SCOPED_TRACE(c.name);
        RecordingMaterial material;
        Box box(Vec(0, 0, 0), worldX(), worldY(), worldZ(), c.half.x, c.half.y, c.half.z,
                &material);
        const Shot s = shoot(box, c.origin, c.dir);
        ASSERT_EQ(s.hit, c.hits);
        if (!c.hits) {
            EXPECT_TRUE(s.untouched());
            continue;
        }
        EXPECT_NEAR(s.t, c.t, 1e-6);
        EXPECT_VEC_NEAR(s.point, c.point.x, c.point.y, c.point.z, 1e-6);
        EXPECT_EQ(s.point.w, 1.0f);
        // A tolerance of 0 requires the normal to be exactly a stored axis.
        EXPECT_VEC_NEAR(s.normal, c.normal.x, c.normal.y, c.normal.z, 0);
        // The material is called exactly once per hit, with the (u, v) of that hit.
        EXPECT_EQ(material.calls, 1);
        EXPECT_NEAR(material.lastU, c.u, 1e-6);
        EXPECT_NEAR(material.lastV, c.v, 1e-6);
    }
}

// The faces are found in the local frame but the normal is the stored axis as it is, never
// transformed: for a frame whose matrix is not symmetric it need not face outward.
TEST(BoxTest, NormalIsTheStoredAxisUntransformed) {
    // axisX = (0, 1, 0), axisY = (-1, 0, 0): local x is -world y, local y is world x.
    Box box(Vec(0, 0, 0), Vec(0, 1, 0), Vec(-1, 0, 0), worldZ(), 1, 2, 3, nullptr);
    const Shot s = shoot(box, Vec(0, -10, 0), Vec(0, 1, 0));
    ASSERT_TRUE(s.hit);
    // The +x face (local x = 1) lies at world y = -1.
    EXPECT_NEAR(s.t, 9, 1e-6);
    EXPECT_VEC_NEAR(s.point, 0, -1, 0, 1e-6);
    // The stored axisX, (0, 1, 0), comes back as it is, pointing along the ray rather than out of
    // the box.
    EXPECT_VEC_NEAR(s.normal, 0, 1, 0, 0);
}

TEST(BoxTest, MovingTheBoxMovesItsFaces) {
    Box box(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 1, 1, 1, nullptr);
    // The box now spans z from 4 to 6, so a ray from the origin along +z meets the -z face at t =
    // 4.
    box.setPosition(Vec(0, 0, 5));
    const Shot s = shoot(box, Vec(0, 0, 0), Vec(0, 0, 1));
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.t, 4, 1e-6);
    EXPECT_VEC_NEAR(s.normal, 0, 0, -1, 0);
}

// A ray that leaves a convex solid through the face it hit never meets the solid again.
TEST(BoxTest, RayLeavingOutwardNeverHitsAgain) {
    // The fixed seed makes the 3000 rays repeatable, and a failure prints the seed and ray index.
    const unsigned seed = 4242u;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
        // A fresh box each round keeps every ray independent of earlier ones.
        Box box(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 1.0f, 2.0f, 0.5f, nullptr);
        const Vec origin(static_cast<float>(8 * unit(random)), static_cast<float>(8 * unit(random)),
                         static_cast<float>(8 * unit(random)));
        // Aim at a random point inside the box so that most rays hit.
        const Vec target(static_cast<float>(0.9 * unit(random)),
                         static_cast<float>(1.9 * unit(random)),
                         static_cast<float>(0.45 * unit(random)));
        const Vec dir = unitVec(static_cast<double>(target.x) - origin.x,
                                static_cast<double>(target.y) - origin.y,
                                static_cast<double>(target.z) - origin.z);
        const Shot in = shoot(box, origin, dir);
        if (!in.hit) continue;
        // Leave along the outward normal from just outside the face.
        const Vec out(in.point.x + 1e-3f * in.normal.x, in.point.y + 1e-3f * in.normal.y,
                      in.point.z + 1e-3f * in.normal.z);
        ASSERT_FALSE(shoot(box, out, in.normal).hit) << "seed " << seed << ", ray " << i;
    }
}

}  // namespace
