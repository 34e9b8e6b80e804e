// The shortcuts against the algorithms as written, ray by ray: every solid alone, in a group and
// in a framed scene, a group of many, and the mixed scene's traces must give the same bits with
// the shortcuts off and on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/box.h"
#include "engine/cylinder.h"
#include "engine/disc.h"
#include "engine/group.h"
#include "engine/material.h"
#include "engine/scene.h"
#include "engine/sphere.h"
#include "mixed_scene.h"
#include "shortcut_tables.h"
#include "test_objects.h"

namespace {

// The world axes turned by angle about the axis (ux, uy, uz): the columns of the rotation.
struct Axes {
    Vec x;
    Vec y;
    Vec z;
};

// Builds the rotation about the unit axis with the usual cosine, sine and one-minus-cosine terms,
// and returns its columns, which are where the world x, y and z axes end up. For turnedAxes(1, 0,
// 0, a), the rows are (1, 0, 0), (0, c, -s) and (0, s, c), so the columns are x (1, 0, 0), y (0,
// c, s) and z (0, -s, c).
Axes turnedAxes(double ux, double uy, double uz, double angle) {
    // The axis is scaled to unit length first, so any nonzero length gives the same turn; a zero
    // axis would divide by zero.
    const double n = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= n;
    uy /= n;
    uz /= n;
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    const double m[3][3] = {{c + ux * ux * k, ux * uy * k - uz * s, ux * uz * k + uy * s},
                            {uy * ux * k + uz * s, c + uy * uy * k, uy * uz * k - ux * s},
                            {uz * ux * k - uy * s, uz * uy * k + ux * s, c + uz * uz * k}};
    auto column = [&m](int j) {
        // The matrix is worked out in double and only rounded to float here, so each axis is unit
        // and the three are perpendicular up to float rounding.
        return Vec(static_cast<float>(m[0][j]), static_cast<float>(m[1][j]),
                   static_cast<float>(m[2][j]));
    };
    return Axes{column(0), column(1), column(2)};
}

// File-level constants, built once before any test runs and shared by the sphere, disc, cylinder
// and box cases and by the group test.
const Axes kSkew = turnedAxes(1, 2, 3, 0.7);
const Axes kKnightHead = turnedAxes(1, 0, 0, 0.5235988);

// The object alone for every ray; as the only child of a group and alone in a framed scene
// (traced at depth -1) for every other ray, and at depths 0 and 1 for every eighth. Returns the
// count of the object alone and its literal records in *literal when it is given.
TableCount compareEverywhere(const std::string& name, Group& holder,
                             const std::vector<ProbeRay>& rays,
                             std::vector<Written>* literal = nullptr) {
    // Precondition: holder has at least one child. Only the front child is compared alone and in
    // the framed scene, while the whole holder is what the group comparison traces.
    SceneObject& object = *holder.children.front();
    // Only this pass gets the full ray list and the literal records, and only its count is
    // returned. The group and framed-scene passes report through their own checks.
    const TableCount alone = compareIntersect(name + ", alone", object, rays, literal);
    // everyNth(rays, 2) gives the half of the rays that the group comparison uses.
    compareIntersect(name + ", only child of a group", holder, everyNth(rays, 2));
    // The 2 and 8 are the strides of the comment above: every other ray in the framed scene, and
    // every eighth at depths 0 and 1.
    compareFramedScene(name, object, rays, 2, 8);
    return alone;
}

// make returns a newly built solid for the given material. The tests hand the pointer straight to
// Group::append.
struct SolidCase {
    const char* name;
    std::function<SceneObject*(ColorMaterial*)> make;
};

// The lambdas capture the three world axes by value; the skew and knight's-head axes are globals
// and need no capture.
std::vector<SolidCase> solidCases() {
    const Vec x = worldX(), y = worldY(), z = worldZ();
    return {
        {"sphere",
         [=](ColorMaterial* m) { return new Sphere(Vec(3, -2, 1.5f), x, y, z, 1.2f, m); }},
        {"sphere where a pawn's head stands",
         [=](ColorMaterial* m) { return new Sphere(Vec(-10, -2, 4.8f), x, y, z, 0.9f, m); }},
        {"sphere, skew axes",
         [=](ColorMaterial* m) {
             return new Sphere(Vec(1, 1, 1), kSkew.x, kSkew.y, kSkew.z, 0.5f, m);
         }},
        {"disc, world axes",
         [=](ColorMaterial* m) { return new Disc(Vec(1, 2, 0.2f), x, y, z, 1.5f, m); }},
        {"disc facing along x",
         [=](ColorMaterial* m) { return new Disc(Vec(7, 6, 1.5f), z, y, x, 1.2f, m); }},
        {"disc, skew axes",
         [=](ColorMaterial* m) {
             return new Disc(Vec(-2, 3, 1), kSkew.x, kSkew.y, kSkew.z, 0.8f, m);
         }},
        {"cylinder, world axes",
         [=](ColorMaterial* m) { return new Cylinder(Vec(-6, 3, 0), x, y, z, 0.7f, 3, m); }},
        {"cylinder, skew axes",
         [=](ColorMaterial* m) {
             return new Cylinder(Vec(4, 4, 0.5f), kSkew.x, kSkew.y, kSkew.z, 0.5f, 2, m);
         }},
        {"box, world axes",
         [=](ColorMaterial* m) {
             return new Box(Vec(-3, -1, 0.75f), x, y, z, 0.75f, 0.75f, 0.75f, m);
         }},
        {"box shaped like a board square",
         [=](ColorMaterial* m) { return new Box(Vec(-14, -6, 0), x, y, z, 2, 2, 0.2f, m); }},
        {"box shaped like a battlement",
         [=](ColorMaterial* m) {
             return new Box(Vec(-13.1f, -14, 6.25f), x, y, z, 0.3f, 0.3f, 0.15f, m);
         }},
        {"box tilted about x like a knight's head",
         [=](ColorMaterial* m) {
             return new Box(Vec(-14, -9.3f, 4.9f), kKnightHead.x, kKnightHead.y, kKnightHead.z,
                            0.5f, 1.8f, 0.6f, m);
         }},
        {"box, skew axes",
         [=](ColorMaterial* m) {
             return new Box(Vec(0.5f, -4, 2), kSkew.x, kSkew.y, kSkew.z, 1.0f, 0.4f, 0.7f, m);
         }},
        {"cone of revolution, upright",
         [](ColorMaterial* m) { return new mixed_scene::Cone(Vec(-1, -4, 0), 1, 0, 2, m); }},
        {"bulge of revolution, upright",
         [](ColorMaterial* m) {
             return new mixed_scene::Bulge(Vec(2, 6.5f, 0), 0.9f, 0.4f, 2.5f, m);
         }},
    };
}

// Each solid gets its own seed, counting up from 1101, so every case draws different rays and each
// run repeats them. The seed is shown in the trace of any failure.
TEST(ShortcutExactness, EverySolidAloneInAGroupAndInAFramedScene) {
    ColorMaterial material(200, 150, 100, 0.8f, 0.7f, 0.4f);
    unsigned seed = 1101u;
    for (const SolidCase& c : solidCases()) {
        SCOPED_TRACE(std::string(c.name) + ", random rays seeded with " + std::to_string(seed));
        Group holder(Vec(), worldX(), worldY(), worldZ());
        holder.append(c.make(&material));
        ASSERT_EQ(holder.children.size(), 1u);
        Footprint fp;
        // The rays are drawn around the solid's footprint; without one the case cannot run, so the
        // test stops here.
        ASSERT_TRUE(footprintOfSolid(*holder.children.front(), &fp));
        compareTableAndItsHits(c.name, raysAround(fp, seed++, 100), 30,
                               [&](const std::string& name, const std::vector<ProbeRay>& rays,
                                   std::vector<Written>* literal) {
                                   return compareEverywhere(name, holder, rays, literal);
                               });
    }
}

// The holder's only child is the outer group, so compareEverywhere compares that whole group of
// solids (nested group included) as "the object alone".
TEST(ShortcutExactness, GroupOfSeveralSolidsAndANestedGroup) {
    ColorMaterial material(90, 160, 220, 0.8f, 0.7f, 0.5f);
    const Vec x = worldX(), y = worldY(), z = worldZ();
    Group holder(Vec(), x, y, z);
    Group* group = new Group(Vec(), x, y, z);
    holder.append(group);
    // Close together, so that many rays meet several children.
    group->append(new Sphere(Vec(0, 0, 1), x, y, z, 0.8f, &material));
    group->append(new Disc(Vec(1.5f, 0, 0.5f), x, y, z, 0.6f, &material));
    group->append(new Cylinder(Vec(-1.5f, 0.5f, 0), x, y, z, 0.5f, 1.5f, &material));
    group->append(new Box(Vec(0.5f, 1.5f, 0.6f), x, y, z, 0.4f, 0.4f, 0.6f, &material));
    group->append(
        new Box(Vec(-0.5f, -1.5f, 1), kSkew.x, kSkew.y, kSkew.z, 0.5f, 0.3f, 0.4f, &material));
    group->append(new mixed_scene::Cone(Vec(1.5f, -1.2f, 0), 0.6f, 0, 1.5f, &material));
    group->append(new mixed_scene::Bulge(Vec(-1.5f, -0.5f, 1.5f), 0.5f, 0.3f, 1, &material));
    // A group inside the group, so the comparison also passes through two levels of groups.
    Group* nested = new Group(Vec(0, 0, 2.4f), x, y, z);
    nested->append(new Sphere(Vec(0, 0, 2.4f), x, y, z, 0.4f, &material));
    nested->append(new Box(Vec(0, 0, 2.9f), x, y, z, 0.2f, 0.2f, 0.2f, &material));
    group->append(nested);

    // Bounds set by hand around the group's children, which reach from the ground up to about z
    // 3.1, the top of the nested box.
    Footprint whole;
    whole.low[0] = whole.low[1] = -2.2;
    whole.low[2] = 0.0;
    whole.high[0] = whole.high[1] = 2.2;
    whole.high[2] = 3.2;
    whole.radius = 2.2;
    whole.heights = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.1};
    const unsigned seed = 1201u;
    SCOPED_TRACE("random rays seeded with " + std::to_string(seed));
    std::vector<ProbeRay> rays = raysAround(whole, seed, 300);
    std::vector<SceneObject*> solids;
    collectSolids(*group, &solids);
    // Seven solids sit in the group and two in the nested group, so the count of 9 shows that
    // collectSolids descends into nested groups and leaves the groups themselves out.
    ASSERT_EQ(solids.size(), 9u);
    // Six extra rays per solid join the 300 random ones, so every child is met, however small it
    // is.
    for (SceneObject* solid : solids) addRaysAlongSolid(*solid, 6, &rays);

    compareTableAndItsHits("group of several", rays, 80,
                           [&](const std::string& name, const std::vector<ProbeRay>& table,
                               std::vector<Written>* literal) {
                               return compareEverywhere(name, holder, table, literal);
                           });
}

TEST(ShortcutExactness, MixedSceneTracedAtEveryDepth) {
    mixed_scene::MixedScene mixed;
    Scene& scene = mixed.scene;
    const unsigned seed = 1301u;
    SCOPED_TRACE("random rays seeded with " + std::to_string(seed));

    // Primary rays from the kept pictures' eye into the scene, and rays along every object.
    std::vector<ProbeRay> rays;
    const double low[3] = {-9, -9, 0};
    const double high[3] = {9, 9, 4};
    // Rays from the eye at (-20, -16, 9) towards points in the box from (-9, -9, 0) to (9, 9, 4).
    addPrimaryRays(Vec(-20, -16, 9), low, high, seed, 250, "primary ray from the eye", &rays);
    for (const std::unique_ptr<SceneObject>& object : mixed.objects) {
        addRaysAlongSolid(*object, 20, &rays);
    }

    // The frame is built before compareTraces and lives until the end of the test.
    const SceneFrame frame(scene);
    const TraceCounts counts = compareTraces("mixed scene", scene, rays, 1, 4);
    // At each depth, more than a tenth of the rows must hit and at least one must miss, so both
    // branches of the traces are compared. With 1000 rows, for example, that means 101 to 999
    // hits.
    for (const TableCount& count : counts.depth) {
        EXPECT_GT(count.literalHits, count.rows / 10);
        EXPECT_LT(count.literalHits, count.rows);
    }
}

}  // namespace
