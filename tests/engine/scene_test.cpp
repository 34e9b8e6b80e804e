#include "engine/scene.h"

#include <gtest/gtest.h>

#include "engine/light.h"
#include "printers.h"
#include "test_objects.h"

namespace {

const Color kBlack(0, 0, 0);

Color traceOnce(Scene& scene, Vec origin, Vec dir, int depth, bool* hit = nullptr) {
    Color result(9, 9, 9);
    bool flag = true;
    scene.trace(&result, origin, dir, &flag, depth);
    if (hit != nullptr) *hit = flag;
    return result;
}

TEST(SceneTrace, EmptySceneGivesBackgroundAtEveryDepth) {
    Scene scene(Color(1, 2, 3), Light(0.5f, 0.5f, 0.5f));
    for (int depth : {-1, 0, 1, 5}) {
        bool hit = true;
        EXPECT_EQ(traceOnce(scene, Vec(0, 0, 5), Vec(0, 0, -1), depth, &hit), Color(1, 2, 3));
        EXPECT_FALSE(hit);
    }
}

TEST(SceneTrace, ShadowRayReturnsUnshadedColour) {
    ColorMaterial m(100, 60, 20, 1.0f, 0.5f, 0.0f);
    FloorFromAbove floor(&m);
    Scene scene(kBlack, Light(0.25f, 0.25f, 0.25f));
    scene.addObject(&floor);
    Light light(Vec(0, 0, 10), 0.5f, 0.5f, 0.5f);
    scene.addLight(&light);
    bool hit = false;
    EXPECT_EQ(traceOnce(scene, Vec(0, 0, 5), Vec(0, 0, -3), -1, &hit), Color(100, 60, 20));
    EXPECT_TRUE(hit);
    EXPECT_EQ(traceOnce(scene, Vec(0, 0, 5), Vec(0, 0, 1), -1, &hit), kBlack);
    EXPECT_FALSE(hit);
}

// The floor of colour (100, 60, 20) with ambient 1.0 and diffuse 0.5 under lights of 0.5.
struct WorkedCase {
    const char* name;
    float specular;
    int lights;
    Color expected;
};

class WorkedExamples : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExamples, Shade) {
    const WorkedCase& c = GetParam();
    ColorMaterial m(100, 60, 20, 1.0f, 0.5f, c.specular);
    FloorFromAbove floor(&m);
    Scene scene(kBlack, Light(0.25f, 0.25f, 0.25f));
    scene.addObject(&floor);
    Light a(Vec(0, 0, 10), 0.5f, 0.5f, 0.5f);
    Light b(Vec(0, 0, 10), 0.5f, 0.5f, 0.5f);
    if (c.lights > 0) scene.addLight(&a);
    if (c.lights > 1) scene.addLight(&b);
    EXPECT_EQ(traceOnce(scene, Vec(0, 0, 5), Vec(0, 0, -1), 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tracer, WorkedExamples,
    ::testing::Values(
        WorkedCase{"OneLight", 0.0f, 1, Color(50, 30, 10)},
        // The second light starts from the first one's clamped result; ambient counted twice.
        WorkedCase{"TwoLights", 0.0f, 2, Color(74, 44, 14)},
        // No light: the material's colour exactly, no ambient term.
        WorkedCase{"NoLight", 0.0f, 0, Color(100, 60, 20)},
        // The highlight adds 63.75 per channel; the mirror ray sees the black background.
        WorkedCase{"Specular", 0.5f, 1, Color(113, 93, 73)}),
    [](const ::testing::TestParamInfo<WorkedCase>& i) { return std::string(i.param.name); });

TEST(SceneTrace, SumsAboveFullAreClampedAfterEachLight) {
    ColorMaterial m(250, 250, 250, 1.0f, 1.0f, 0.0f);
    FloorFromAbove floor(&m);
    Scene scene(kBlack, Light(0.5f, 0.5f, 0.5f));
    scene.addObject(&floor);
    Light a(Vec(0, 0, 10), 1.0f, 1.0f, 1.0f);
    scene.addLight(&a);
    EXPECT_EQ(traceOnce(scene, Vec(0, 0, 5), Vec(0, 0, -1), 1), Color(255, 255, 255));
}

TEST(SceneTrace, ShadowFlagIsSharedBetweenLights) {
    // A glancing view of the floor; light 1 overhead is blocked by a ceiling that stops every
    // upward ray; light 2 lies just below the floor, so it casts no shadow ray and inherits
    // the flag that light 1's shadow ray set: it adds only its ambient term (no highlight,
    // no mirror ray), although nothing blocks it.
    ColorMaterial floorMaterial(100, 60, 20, 1.0f, 0.5f, 0.5f);
    ColorMaterial ceilingMaterial(0, 0, 200, 1.0f, 0.5f, 0.0f);
    FloorFromAbove floor(&floorMaterial);
    CeilingFromBelow ceiling(&ceilingMaterial, 3.0f);
    Scene scene(kBlack, Light(0.25f, 0.25f, 0.25f));
    scene.addObject(&floor);
    scene.addObject(&ceiling);
    Light above(Vec(0, 0, 10), 0.5f, 0.5f, 0.5f);
    Light below(Vec(0, 10, -0.1f), 0.5f, 0.5f, 0.5f);
    scene.addLight(&above);
    scene.addLight(&below);
    // Light 1: ambient only, 25 15 5; light 2: ambient on that, 31 18 6.
    EXPECT_EQ(traceOnce(scene, Vec(0, -10, 1), Vec(0, 10, -1), 1), Color(31, 18, 6));

    // The same second light alone is lit: its highlight and mirror terms show.
    Scene lit(kBlack, Light(0.25f, 0.25f, 0.25f));
    lit.addObject(&floor);
    lit.addObject(&ceiling);
    lit.addLight(&below);
    const Color alone = traceOnce(lit, Vec(0, -10, 1), Vec(0, 10, -1), 1);
    EXPECT_GT(alone.red, 25);
}

TEST(SceneTrace, NoMirrorRayWithoutSpecularOrDepth) {
    // A ceiling far above would colour any mirror ray red.
    struct Case {
        float specular;
        int depth;
        bool mirror;
    } cases[] = {{0.0f, 1, false}, {0.5f, 0, false}, {0.5f, 1, true}};
    for (const Case& c : cases) {
        ColorMaterial floorMaterial(0, 0, 0, 0.0f, 0.0f, c.specular);
        // Lit by the ambient light alone (its own shadow ray finds the floor).
        ColorMaterial ceilingMaterial(0, 0, 200, 1.0f, 0.0f, 0.0f);
        FloorFromAbove floor(&floorMaterial);
        CeilingFromBelow ceiling(&ceilingMaterial, 50.0f);
        Scene scene(kBlack, Light(1.0f, 1.0f, 1.0f));
        scene.addObject(&floor);
        scene.addObject(&ceiling);
        // The light sits below the floor: no shadow ray, no highlight for this view.
        Light light(Vec(0, 0, -10), 0.5f, 0.5f, 0.5f);
        scene.addLight(&light);
        const Color out = traceOnce(scene, Vec(0, -1, 1), Vec(0, 1, -1), c.depth);
        EXPECT_EQ(out.red > 0, c.mirror) << c.specular << " " << c.depth;
        if (c.mirror) {
            EXPECT_EQ(out.red, 100);  // 200 x 0.5
        }
    }
}

TEST(SceneTrace, ResetEmptiesBothLists) {
    ColorMaterial m;
    FloorFromAbove floor(&m);
    Light light;
    Scene scene(kBlack, Light());
    scene.addObject(&floor);
    scene.addLight(&light);
    scene.reset();
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(scene.lights.empty());
}

}  // namespace
