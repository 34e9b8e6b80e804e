#include "engine/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/sphere.h"
#include "solid_test_support.h"
#include "test_objects.h"

namespace {

// Remembers every ray it is asked about and hits nothing.
class RayRecorder : public SceneObject {
  public:
    std::vector<Vec> origins;
    std::vector<Vec> dirs;
    RayRecorder() : SceneObject(Vec(), worldX(), worldY(), worldZ()) {}
    bool intersect(const Vec& origin, const Vec& dir, Vec*, Vec*, float*, Color*, float*, float*,
                   float*) override {
        origins.push_back(origin);
        dirs.push_back(dir);
        return false;
    }
};

// A field of view whose half height at focal distance f is f / 2.
const float kFov = static_cast<float>(2.0 * std::atan(0.5));
const Color kBackground(7, 8, 9);

struct CameraFixture : ::testing::Test {
    Scene scene{kBackground, Light(0.3f, 0.3f, 0.3f)};
    RayRecorder recorder;
    CameraFixture() { scene.addObject(&recorder); }
};

using CameraTest = CameraFixture;

struct RayCase {
    const char* name;
    int width;
    int height;
    float focalDistance;
    std::vector<Vec> dirs;  // before normalising, in the order traced
};

TEST_F(CameraTest, PrimaryRaysThroughTheLowerLeftCornerOfEachCell) {
    // Eye (0, -10, 0) looking at the origin: U = +x, V = +z, and the plane at distance f.
    const RayCase cases[] = {
        {"1 x 1 looks at the plane's corner, not the look-at point",
         1,
         1,
         1,
         {Vec(-0.5f, 1, -0.5f)}},
        {"2 x 2, columns outside, rows inside; (1, 1) at the look-at point",
         2,
         2,
         1,
         {Vec(-0.5f, 1, -0.5f), Vec(-0.5f, 1, 0), Vec(0, 1, -0.5f), Vec(0, 1, 0)}},
        {"4 x 2 stops one step short of the right and top edges",
         4,
         2,
         1,
         {Vec(-1, 1, -0.5f), Vec(-1, 1, 0), Vec(-0.5f, 1, -0.5f), Vec(-0.5f, 1, 0),
          Vec(0, 1, -0.5f), Vec(0, 1, 0), Vec(0.5f, 1, -0.5f), Vec(0.5f, 1, 0)}},
        {"the focal distance changes no ray",
         2,
         2,
         3,
         {Vec(-0.5f, 1, -0.5f), Vec(-0.5f, 1, 0), Vec(0, 1, -0.5f), Vec(0, 1, 0)}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.origins.clear();
        recorder.dirs.clear();
        Camera camera(&scene, Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 0, 1), kFov, c.focalDistance);
        std::vector<unsigned char> buffer(3 * c.width * c.height, 0xAB);
        camera.render(buffer.data(), c.width, c.height);
        ASSERT_EQ(recorder.dirs.size(), c.dirs.size());
        for (size_t i = 0; i < c.dirs.size(); ++i) {
            SCOPED_TRACE(i);
            const Vec expected = unitVec(c.dirs[i].x, c.dirs[i].y, c.dirs[i].z);
            EXPECT_VEC_NEAR(recorder.dirs[i], expected.x, expected.y, expected.z, 1e-6);
            EXPECT_VEC_NEAR(recorder.origins[i], 0, -10, 0, 0);
        }
        // Nothing hit: every pixel is the background, bytes in colour order.
        for (size_t i = 0; i < buffer.size(); i += 3) {
            EXPECT_EQ(buffer[i], 7);
            EXPECT_EQ(buffer[i + 1], 8);
            EXPECT_EQ(buffer[i + 2], 9);
        }
    }
}

TEST(CameraBasisTest, UpNeedNotBeUnitNorUpright) {
    const Vec ups[] = {Vec(0, 0, 1), Vec(0, 0, 5), Vec(0, 0.5f, 1), Vec(0, -0.5f, 1),
                       Vec(0, -3, 0.2f)};
    for (const Vec& up : ups) {
        SCOPED_TRACE(::testing::PrintToString(up));
        Vec u;
        Vec v;
        Vec w;
        ASSERT_TRUE(cameraBasis(Vec(0, -10, 0), Vec(0, 0, 0), up, &u, &v, &w));
        EXPECT_VEC_NEAR(u, 1, 0, 0, 1e-6);
        EXPECT_VEC_NEAR(v, 0, 0, 1, 1e-6);
        EXPECT_VEC_NEAR(w, 0, -1, 0, 1e-6);
    }
}

// Column 0 is the left edge and row 0 the bottom edge as seen from the eye.
TEST_F(CameraTest, RowZeroIsTheBottomColumnZeroTheLeft) {
    ColorMaterial red(0, 0, 200, 1, 1, 0);
    // Down and to the left of the line of sight: plane coordinates (-0.3, -0.2) of [-0.5, 0.5].
    Sphere sphere(Vec(-3, 0, -2), worldX(), worldY(), worldZ(), 1, &red);
    scene.addObject(&sphere);
    Camera camera(&scene, Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 0, 1), kFov, 1);
    std::vector<unsigned char> buffer(3 * 8 * 8);
    camera.render(buffer.data(), 8, 8);
    auto redAt = [&](int x, int y) { return buffer[3 * (x + 8 * y) + 2]; };
    EXPECT_EQ(redAt(1, 2), 200);
    EXPECT_EQ(redAt(6, 2), 9);
    EXPECT_EQ(redAt(1, 5), 9);
    EXPECT_EQ(redAt(6, 5), 9);
}

TEST_F(CameraTest, NothingIsWrittenWithoutBufferSceneOrSize) {
    std::vector<unsigned char> buffer(12, 0xAB);
    Camera camera(&scene, Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 0, 1), kFov, 1);
    camera.render(nullptr, 2, 2);
    camera.render(buffer.data(), 0, 2);
    camera.render(buffer.data(), 2, -1);
    Camera sceneless(nullptr, Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 0, 1), kFov, 1);
    sceneless.render(buffer.data(), 2, 2);
    EXPECT_TRUE(recorder.dirs.empty());
    for (unsigned char b : buffer) EXPECT_EQ(b, 0xAB);
}

struct DegenerateCase {
    const char* name;
    Vec eye;
    Vec lookAt;
    Vec up;
    float fov;
    bool traces;  // false: the picture is the background and no ray is traced
};

// The views that have no basis of their own: they complete, with rays that are numbers or with
// the background.
TEST_F(CameraTest, DegenerateViewsCompleteWithADefinedPicture) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const DegenerateCase cases[] = {
        {"eye on the look-at point", Vec(1, 2, 3), Vec(1, 2, 3), Vec(0, 0, 1), kFov, false},
        {"eye not a number", Vec(nan, 0, 0), Vec(0, 0, 0), Vec(0, 0, 1), kFov, false},
        {"field of view not a number", Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 0, 1), nan, false},
        {"looking straight down along up", Vec(0, 0, 10), Vec(0, 0, 0), Vec(0, 0, 1), kFov, true},
        {"looking straight up along up", Vec(0, 0, -10), Vec(0, 0, 0), Vec(0, 0, 1), kFov, true},
        {"up along y, looking along y", Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 1, 0), kFov, true},
        {"zero up", Vec(0, -10, 0), Vec(0, 0, 0), Vec(0, 0, 0), kFov, true},
        {"up not a number", Vec(0, -10, 0), Vec(0, 0, 0), Vec(nan, 0, 1), kFov, true},
    };
    for (const DegenerateCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.dirs.clear();
        recorder.origins.clear();
        Camera camera(&scene, c.eye, c.lookAt, c.up, c.fov, 1);
        std::vector<unsigned char> buffer(3 * 3 * 2, 0xAB);
        camera.render(buffer.data(), 3, 2);
        for (size_t i = 0; i < buffer.size(); i += 3) {
            EXPECT_EQ(buffer[i], 7);
            EXPECT_EQ(buffer[i + 2], 9);
        }
        if (!c.traces) {
            EXPECT_TRUE(recorder.dirs.empty());
            continue;
        }
        ASSERT_EQ(recorder.dirs.size(), 6u);
        for (const Vec& d : recorder.dirs) {
            EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
            EXPECT_NEAR(d.length(), 1.0, 1e-6);
        }
        // The centre of the picture still looks at the look-at point.
        const Vec& middle = recorder.dirs[1 * 2 + 1];  // pixel (1, 1) of 3 x 2
        const Vec toTarget = unitVec(static_cast<double>(c.lookAt.x) - c.eye.x,
                                     static_cast<double>(c.lookAt.y) - c.eye.y,
                                     static_cast<double>(c.lookAt.z) - c.eye.z);
        EXPECT_GT(middle.dot(toTarget), 0.95);
    }
}

// Looking straight down the up axis uses the world y axis as up: +x to the right, +y up.
TEST(CameraBasisTest, StraightDownUsesTheWorldYAxisAsUp) {
    Vec u;
    Vec v;
    Vec w;
    ASSERT_TRUE(cameraBasis(Vec(0, 0, 10), Vec(0, 0, 0), Vec(0, 0, 1), &u, &v, &w));
    EXPECT_VEC_NEAR(u, 1, 0, 0, 0);
    EXPECT_VEC_NEAR(v, 0, 1, 0, 0);
    EXPECT_VEC_NEAR(w, 0, 0, 1, 0);
    EXPECT_FALSE(cameraBasis(Vec(0, 0, 10), Vec(0, 0, 10), Vec(0, 0, 1), &u, &v, &w));
}

// A camera taken out of a degenerate view renders exactly what a fresh camera renders.
TEST_F(CameraTest, LeavingADegenerateViewRecovers) {
    ColorMaterial red(10, 20, 200, 1, 1, 0);
    Sphere sphere(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 2, &red);
    scene.addObject(&sphere);
    Camera fresh(&scene, Vec(0, -10, 1), Vec(0, 0, 0), Vec(0, 0, 1), kFov, 1);
    std::vector<unsigned char> expected(3 * 6 * 4);
    fresh.render(expected.data(), 6, 4);

    Camera camera(&scene, Vec(5, 5, 5), Vec(5, 5, 5), Vec(0, 0, 1), kFov, 1);
    std::vector<unsigned char> buffer(3 * 6 * 4);
    camera.render(buffer.data(), 6, 4);
    camera.setEye(Vec(0, -10, 1));
    camera.setLookAt(Vec(0, 0, 0));
    camera.render(buffer.data(), 6, 4);
    EXPECT_EQ(buffer, expected);
}

}  // namespace
