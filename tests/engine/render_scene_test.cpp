// End-to-end renders of the mixed scene through both cameras.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/camera.h"
#include "engine/rgb_image.h"
#include "engine/stereo_camera.h"
#include "mixed_scene.h"
#include "picture_fixtures.h"
#include "tests/support/alloc_counter.h"

namespace {

namespace pf = picture_fixtures;

std::uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::vector<unsigned char> anaglyphOfMixedScene(int width, int height) {
    mixed_scene::MixedScene s;
    std::unique_ptr<StereoCamera> stereo(mixed_scene::makeStereoCamera(&s.scene));
    std::vector<unsigned char> buffer(3 * static_cast<size_t>(width) * height);
    stereo->renderAnaglyph(buffer.data(), width, height);
    return buffer;
}

constexpr int kWidth = 120;
constexpr int kHeight = 60;

// Change guard, not a worked-out answer: the checksum of the small anaglyph of the mixed scene.
// Any change to a solid, the tracer, a material or the cameras moves it. After an intended
// change, look at the picture (run DISABLED_WriteFullSizePicture, see below) and take the new
// value.
TEST(RenderSceneTest, ChangeGuardChecksumOfTheSmallAnaglyph) {
    const std::vector<unsigned char> picture = anaglyphOfMixedScene(kWidth, kHeight);
    EXPECT_EQ(fnv1a(picture), 0x1b5ff52e7a47cc98ull) << std::hex << fnv1a(picture);
    EXPECT_EQ(anaglyphOfMixedScene(kWidth, kHeight), picture) << "same input, same bytes";
}

// The anaglyph is the left view's red with the right view's green and blue; where depth
// differs the two views disagree, which shows as red and cyan fringes.
TEST(RenderSceneTest, AnaglyphComposesTheTwoViews) {
    mixed_scene::MixedScene s;
    std::unique_ptr<StereoCamera> stereo(mixed_scene::makeStereoCamera(&s.scene));
    const size_t n = 3 * static_cast<size_t>(kWidth) * kHeight;
    std::vector<unsigned char> anaglyph(n);
    std::vector<unsigned char> left(n);
    std::vector<unsigned char> right(n);
    stereo->renderAnaglyph(anaglyph.data(), kWidth, kHeight);
    stereo->leftEye->render(left.data(), kWidth, kHeight);
    stereo->rightEye->render(right.data(), kWidth, kHeight);
    int disagreeing = 0;
    for (size_t p = 0; p < n; p += 3) {
        ASSERT_EQ(anaglyph[p], left[p + 2]) << "pixel " << p / 3;
        ASSERT_EQ(anaglyph[p + 1], right[p + 1]) << "pixel " << p / 3;
        ASSERT_EQ(anaglyph[p + 2], right[p]) << "pixel " << p / 3;
        if (left[p] != right[p] || left[p + 1] != right[p + 1] || left[p + 2] != right[p + 2]) {
            ++disagreeing;
        }
    }
    EXPECT_GT(disagreeing, kWidth * kHeight / 50);
    EXPECT_LT(disagreeing, kWidth * kHeight / 2);
}

// The written BMP, read back by ImageMagick, holds the rendered bytes with row 0 at the bottom.
TEST(RenderSceneTest, StillPictureReadsBackThroughImageMagick) {
    if (!pf::fileExists(pf::imageMagickConvert())) GTEST_SKIP() << "no ImageMagick";
    const int width = 48;
    const int height = 24;
    const std::vector<unsigned char> picture = anaglyphOfMixedScene(width, height);
    pf::TempDir dir;
    const std::string bmp = dir.file("mixed.bmp");
    ASSERT_EQ(saveImageBmp(bmp.c_str(), width, height, picture.data()), 0);
    std::string format;
    ASSERT_EQ(pf::runCommand(std::string(pf::imageMagickIdentify()) + " -format '%m %wx%h' " +
                                 pf::shellQuote(bmp),
                             &format),
              0);
    EXPECT_EQ(format.substr(0, 3), "BMP") << format;
    EXPECT_EQ(format.substr(format.size() - 6), " 48x24") << format;
    std::string rgb;
    ASSERT_EQ(pf::runCommand(std::string(pf::imageMagickConvert()) + " " + pf::shellQuote(bmp) +
                                 " -depth 8 rgb:-",
                             &rgb),
              0);
    ASSERT_EQ(rgb.size(), picture.size());
    for (int row = 0; row < height; ++row) {
        // ImageMagick lists the top row first.
        const size_t from = 3 * static_cast<size_t>(width) * (height - 1 - row);
        for (int i = 0; i < 3 * width; ++i) {
            ASSERT_EQ(static_cast<unsigned char>(rgb[3 * width * row + i]), picture[from + i])
                << "row " << row << " byte " << i;
        }
    }
}

// Tracing allocates nothing: a whole picture of every solid kind through Camera::render, and
// through the stereo camera only its one temporary block.
TEST(RenderSceneTest, HotPathsAllocateNothing) {
    mixed_scene::MixedScene s;
    std::unique_ptr<StereoCamera> stereo(mixed_scene::makeStereoCamera(&s.scene));
    std::vector<unsigned char> buffer(3 * 40 * 20);

    AllocCountWindow single;
    stereo->leftEye->render(buffer.data(), 40, 20);
    EXPECT_EQ(single.close(), 0);

    AllocCountWindow both;
    stereo->renderAnaglyph(buffer.data(), 40, 20);
    EXPECT_EQ(both.close(), allocCountSeesMalloc() ? 1 : 0);

    // The counter itself sees what it should.
    AllocCountWindow probe;
    int* volatile one = new int(1);
    void* volatile block = std::malloc(16);
    const long seen = probe.close();
    delete one;
    std::free(block);
    EXPECT_EQ(seen, allocCountSeesMalloc() ? 2 : 1);
}

// Not run by default: writes the full 480 x 240 anaglyph of the mixed scene, and the left
// eye's view alone in its true colours, as mixed_scene.bmp and mixed_scene_left.bmp into
// $QUARNEL_PICTURE_DIR (or /tmp), to be looked at.
TEST(RenderSceneTest, DISABLED_WriteFullSizePicture) {
    const char* where = std::getenv("QUARNEL_PICTURE_DIR");
    const std::string folder = where != nullptr ? where : "/tmp";
    const std::vector<unsigned char> picture = anaglyphOfMixedScene(480, 240);
    ASSERT_EQ(saveImageBmp((folder + "/mixed_scene.bmp").c_str(), 480, 240, picture.data()), 0);

    mixed_scene::MixedScene s;
    std::unique_ptr<StereoCamera> stereo(mixed_scene::makeStereoCamera(&s.scene));
    std::vector<unsigned char> left(3 * 480 * 240);
    stereo->leftEye->render(left.data(), 480, 240);
    for (size_t p = 0; p < left.size(); p += 3) std::swap(left[p], left[p + 2]);
    ASSERT_EQ(saveImageBmp((folder + "/mixed_scene_left.bmp").c_str(), 480, 240, left.data()), 0);
    std::printf("wrote mixed_scene.bmp and mixed_scene_left.bmp into %s\n", folder.c_str());
}

}  // namespace
