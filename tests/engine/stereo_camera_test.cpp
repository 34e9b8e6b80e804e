/*
 * Checks StereoCamera, which builds two Camera objects for one scene and combines their pictures
 * into an anaglyph. The eye tests show each eye half the separation to the side of the given eye,
 * sharing its look-at point, up, field of view, focal distance and scene, with both kept in place
 * when the eye or look-at point moves. The composition tests show red taken from the left eye and
 * green and blue from the right, each multiplied by its factor and stored as the product's low
 * byte. Other tests cover calls that must write nothing, a failed allocation and a view that
 * starts degenerate.
 */
#include "engine/stereo_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/sphere.h"
#include "solid_test_support.h"
#include "test_objects.h"
#include "tests/support/alloc_counter.h"

namespace {

// Passed to every camera; each eye must keep it unchanged.
const float kFov = 0.5236f;

struct EyeCase {
    const char* name;
    Vec eye;
    float separation;
    Vec lookAt;
    Vec up;
    Vec left;
    Vec right;
};

TEST(StereoCameraTest, EyeCamerasStandHalfTheSeparationToEitherSide) {
    const EyeCase cases[] = {
        {"the left eye towards -U", Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), Vec(-1, -10, 0),
         Vec(1, -10, 0)},
        {"a longer up changes nothing", Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 7),
         Vec(-1, -10, 0), Vec(1, -10, 0)},
        {"separation 0 puts both on the eye", Vec(0, -10, 0), 0, Vec(0, 0, 0), Vec(0, 0, 1),
         Vec(0, -10, 0), Vec(0, -10, 0)},
        {"the default view of the dialog", Vec(-45, -45, 10), 2, Vec(0, 0, 0), Vec(0, 0, 1),
         Vec(-45 - 0.7071068f, -45 + 0.7071068f, 10), Vec(-45 + 0.7071068f, -45 - 0.7071068f, 10)},
        {"looking down along up: the stand-in right hand", Vec(0, 0, 10), 2, Vec(0, 0, 0),
         Vec(0, 0, 1), Vec(-1, 0, 10), Vec(1, 0, 10)},
        {"eye on the look-at point: both on the eye", Vec(0, 0, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1),
         Vec(0, 0, 0), Vec(0, 0, 0)},
    };
    Scene scene(Color(0, 0, 0), Light(0.3f, 0.3f, 0.3f));
    for (const EyeCase& c : cases) {
        SCOPED_TRACE(c.name);
        StereoCamera stereo(&scene, c.eye, c.separation, c.lookAt, c.up, kFov, 2.0f);
        ASSERT_NE(stereo.leftEye, nullptr);
        ASSERT_NE(stereo.rightEye, nullptr);
        EXPECT_VEC_NEAR(stereo.leftEye->eye, c.left.x, c.left.y, c.left.z, 1e-5);
        EXPECT_VEC_NEAR(stereo.rightEye->eye, c.right.x, c.right.y, c.right.z, 1e-5);
        // The left eye's position must be a point with w 1, and the right eye's len must be 0.
        EXPECT_EQ(stereo.leftEye->eye.w, 1.0f);
        EXPECT_EQ(stereo.rightEye->eye.len, 0.0f);
        for (const Camera* eye : {stereo.leftEye, stereo.rightEye}) {
            EXPECT_VEC_NEAR(eye->lookAt, c.lookAt.x, c.lookAt.y, c.lookAt.z, 0);
            EXPECT_VEC_NEAR(eye->up, c.up.x, c.up.y, c.up.z, 0);
            EXPECT_EQ(eye->fov, kFov);
            EXPECT_EQ(eye->focalDistance, 2.0f);
            EXPECT_EQ(eye->scene, &scene);
        }
        // A new stereo camera starts with every colour factor at 1.
        EXPECT_EQ(stereo.redFactor, 1.0f);
        EXPECT_EQ(stereo.greenFactor, 1.0f);
        EXPECT_EQ(stereo.blueFactor, 1.0f);
    }
}

TEST(StereoCameraTest, MovingRebuildsBothEyesFactorsDoNot) {
    Scene scene(Color(0, 0, 0), Light());
    StereoCamera stereo(&scene, Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
    const Camera* left = stereo.leftEye;
    stereo.setColorFactors(0.1f, 0.2f, 0.3f);
    // Setting the factors keeps the same left eye camera object.
    EXPECT_EQ(stereo.leftEye, left);
    EXPECT_EQ(stereo.redFactor, 0.1f);
    EXPECT_EQ(stereo.greenFactor, 0.2f);
    EXPECT_EQ(stereo.blueFactor, 0.3f);
    EXPECT_VEC_NEAR(stereo.leftEye->eye, -1, -10, 0, 1e-6);

    stereo.setEye(Vec(10, 0, 0));
    // From (10, 0, 0) looking at the origin, the eyes lie along y: the left at y -1 and the right
    // at +1.
    EXPECT_VEC_NEAR(stereo.leftEye->eye, 10, -1, 0, 1e-6);
    EXPECT_VEC_NEAR(stereo.rightEye->eye, 10, 1, 0, 1e-6);
    stereo.setLookAt(Vec(10, 10, 0));
    // Looking from (10, 0, 0) towards (10, 10, 0), along +y, the eyes lie along x: the left at 9
    // and the right at 11.
    EXPECT_VEC_NEAR(stereo.leftEye->eye, 9, 0, 0, 1e-6);
    EXPECT_VEC_NEAR(stereo.rightEye->eye, 11, 0, 0, 1e-6);
    EXPECT_VEC_NEAR(stereo.leftEye->lookAt, 10, 10, 0, 0);

    // deleteEyes leaves both pointers null.
    stereo.deleteEyes();
    EXPECT_EQ(stereo.leftEye, nullptr);
    EXPECT_EQ(stereo.rightEye, nullptr);
}

// Reports one colour to rays from the left of x = 0 and another to rays from the right; with
// no lights the tracer hands the colour on unshaded.
class EyeColour : public SceneObject {
  public:
    // With the eye at (0, -10, 0) and separation 2, the left eye's rays start at x -1 and get
    // leftColour, and the right eye's get rightColour.
    Color leftColour;
    Color rightColour;
    // Counts intersect calls, one per traced ray, so a test can tell how many pixels each eye
    // rendered.
    int calls = 0;
    EyeColour(Color left, Color right)
        : SceneObject(Vec(), worldX(), worldY(), worldZ()), leftColour(left), rightColour(right) {}
    bool intersect(const Vec& origin, const Vec& dir, Vec* hitPoint, Vec* normal, float* t,
                   Color* color, float* ambient, float* diffuse, float* specular) override {
        ++calls;
        // Every ray hits at distance 1 with an upward normal and zero coefficients.
        hitPoint->set3(origin.x + dir.x, origin.y + dir.y, origin.z + dir.z);
        normal->set3(0, 0, 1);
        *t = 1;
        *color = origin.x < 0 ? leftColour : rightColour;
        *ambient = *diffuse = *specular = 0;
        return true;
    }
};

struct ComposeCase {
    const char* name;
    // The Color fields are in blue, green, red order, while out lists red, green, blue.
    Color left;   // blue, green, red
    Color right;  // blue, green, red
    float red;
    float green;
    float blue;
    unsigned char out[3];  // red, green, blue
};

// The left red is 30, and the right green and blue are 50 and 40, so factors of 1 give {30, 50,
// 40}. Products wrap to their low byte: 200 x 1.5 = 300 gives 44, 30 x 300 = 9000 gives 40, 40 x
// 6.5 = 260 gives 4, and -30 gives 226.
TEST(StereoCameraTest, CompositionTakesRedFromTheLeftGreenAndBlueFromTheRight) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Color left(10, 20, 30);
    const Color right(40, 50, 60);
    const ComposeCase cases[] = {
        {"factors 1", left, right, 1, 1, 1, {30, 50, 40}},
        {"factors 0.5", left, right, 0.5f, 0.5f, 0.5f, {15, 25, 20}},
        {"products truncate toward zero", left, right, 0.999f, 0.99f, 0.01f, {29, 49, 0}},
        {"200 x 1.5 = 300 wraps to 44", Color(10, 20, 200), right, 1.5f, 1, 1, {44, 50, 40}},
        {"large factors keep the low byte", left, right, 300, 1024, 6.5f, {40, 0, 4}},
        {"negative products keep their two's-complement low byte",
         left,
         right,
         -1,
         -0.5f,
         -2.9f,
         {226, 231, 140}},
        {"huge factors store their low byte, 0", left, right, 1e30f, 3.4e38f, -1e30f, {0, 0, 0}},
        {"factors that are not numbers or infinite store 0",
         left,
         right,
         nan,
         inf,
         -inf,
         {0, 0, 0}},
        {"an infinite factor times a zero byte stores 0",
         Color(0, 0, 0),
         Color(0, 0, 0),
         inf,
         1,
         1,
         {0, 0, 0}},
    };
    Scene scene(Color(0, 0, 0), Light());
    for (const ComposeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EyeColour object(c.left, c.right);
        // The scene is emptied each time, since the object of the previous case no longer exists.
        scene.reset();
        scene.addObject(&object);
        StereoCamera stereo(&scene, Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
        stereo.setColorFactors(c.red, c.green, c.blue);
        // A 2 by 1 picture: each eye traces two rays, hence the four calls counted below.
        unsigned char buffer[3 * 2] = {};
        stereo.renderAnaglyph(buffer, 2, 1);
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(buffer[3 * p], c.out[0]);
            EXPECT_EQ(buffer[3 * p + 1], c.out[1]);
            EXPECT_EQ(buffer[3 * p + 2], c.out[2]);
        }
        EXPECT_EQ(object.calls, 4);
    }
}

// With the separation 0 both eyes see the same: the picture is the scene in output order.
TEST(StereoCameraTest, ZeroSeparationComposesOneView) {
    Scene scene(Color(5, 6, 7), Light());
    ColorMaterial material(40, 50, 60, 1, 1, 0);
    Sphere sphere(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 1.5f, &material);
    scene.addObject(&sphere);
    StereoCamera stereo(&scene, Vec(0, -10, 0), 0, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
    std::vector<unsigned char> anaglyph(3 * 8 * 6);
    stereo.renderAnaglyph(anaglyph.data(), 8, 6);
    std::vector<unsigned char> view(3 * 8 * 6);
    stereo.leftEye->render(view.data(), 8, 6);
    int sphereSeen = 0;
    for (size_t p = 0; p < view.size(); p += 3) {
        // The anaglyph stores red, green, blue, while the eye's own render stores blue first, so
        // bytes 0 and 2 swap.
        EXPECT_EQ(anaglyph[p], view[p + 2]);
        EXPECT_EQ(anaglyph[p + 1], view[p + 1]);
        EXPECT_EQ(anaglyph[p + 2], view[p]);
        // The sphere's blue of 40 must show somewhere, so the comparison covers more than
        // background.
        if (view[p] == 40) ++sphereSeen;
    }
    EXPECT_GT(sphereSeen, 0);
}

// Each call lacks something: a scene, a buffer, a positive width or height, the right eye, or both
// eyes. None of them may touch the buffer.
TEST(StereoCameraTest, NothingIsWrittenWithoutBufferSceneEyesOrSize) {
    Scene scene(Color(5, 6, 7), Light());
    std::vector<unsigned char> buffer(12, 0xAB);
    StereoCamera sceneless(nullptr, Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
    sceneless.renderAnaglyph(buffer.data(), 2, 2);
    StereoCamera stereo(&scene, Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
    stereo.renderAnaglyph(nullptr, 2, 2);
    stereo.renderAnaglyph(buffer.data(), 0, 2);
    stereo.renderAnaglyph(buffer.data(), 2, -3);
    // Removes only the right eye; the left eye is still present when the next call is made.
    delete stereo.rightEye;
    stereo.rightEye = nullptr;
    stereo.renderAnaglyph(buffer.data(), 2, 2);
    stereo.deleteEyes();
    stereo.renderAnaglyph(buffer.data(), 2, 2);
    for (unsigned char b : buffer) EXPECT_EQ(b, 0xAB);
}

// Without the block for the right eye neither eye is rendered and the buffer keeps its bytes.
TEST(StereoCameraTest, FailedTemporaryBlockWritesNothing) {
    Scene scene(Color(5, 6, 7), Light());
    EyeColour object(Color(1, 2, 3), Color(4, 5, 6));
    scene.addObject(&object);
    StereoCamera stereo(&scene, Vec(0, -10, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
    std::vector<unsigned char> buffer(12, 0xAB);
    // The test is skipped where the allocation counter cannot force a failure.
    if (!allocFailNextMalloc()) GTEST_SKIP() << "malloc cannot be made to fail in this build";
    stereo.renderAnaglyph(buffer.data(), 2, 2);
    // No ray was traced, so neither eye was rendered.
    EXPECT_EQ(object.calls, 0);
    for (unsigned char b : buffer) EXPECT_EQ(b, 0xAB);
    // The next call has its block again.
    stereo.renderAnaglyph(buffer.data(), 2, 2);
    // The next call renders four pixels for each of the two eyes, and byte 0 is the left eye's
    // red, 3.
    EXPECT_EQ(object.calls, 8);
    EXPECT_EQ(buffer[0], 3);
}

// The video starts from a stereo camera whose eye and look-at point are both the origin and
// then moves it: the picture must then be the one of a camera made there.
TEST(StereoCameraTest, LeavingADegenerateViewRecovers) {
    Scene scene(Color(5, 6, 7), Light());
    ColorMaterial material(40, 50, 60, 1, 1, 0);
    Sphere sphere(Vec(0, 0, 0), worldX(), worldY(), worldZ(), 5, &material);
    scene.addObject(&sphere);

    // The eye sits on the look-at point, so each pixel must come out as the background of (5, 6,
    // 7), written red first.
    StereoCamera stereo(&scene, Vec(0, 0, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), kFov, 2);
    std::vector<unsigned char> buffer(3 * 8 * 4, 0xAB);
    stereo.renderAnaglyph(buffer.data(), 8, 4);
    for (size_t p = 0; p < buffer.size(); p += 3) {
        EXPECT_EQ(buffer[p], 7);  // the background's red, from the left eye
        EXPECT_EQ(buffer[p + 1], 6);
        EXPECT_EQ(buffer[p + 2], 5);
    }

    stereo.setEye(Vec(-45, -45, 10));
    // Moving the eye and then the look-at point must give the same bytes as a camera built at once
    // with those values.
    stereo.setLookAt(Vec(450000, 450000, 0));
    StereoCamera fresh(&scene, Vec(-45, -45, 10), 2, Vec(450000, 450000, 0), Vec(0, 0, 1), kFov, 2);
    std::vector<unsigned char> expected(buffer.size());
    fresh.renderAnaglyph(expected.data(), 8, 4);
    stereo.renderAnaglyph(buffer.data(), 8, 4);
    EXPECT_EQ(buffer, expected);
}

}  // namespace
