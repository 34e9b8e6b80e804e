// The wood texture generator: what it writes, read back by ImageMagick and by the layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/imaging/im.h"
#include "tests/support/picture_fixtures.h"

namespace pf = picture_fixtures;

namespace {

// Pixel brightness for one loaded picture, stored row-major with index x + y * width. It stays 0 x
// 0 with no samples when loading fails or the image is not three-plane RGB.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<double> luminance;  // row 0 the bottom row
};

// The file is closed as soon as image 0 is loaded, before the image is checked. Each pixel is
// weighted 0.299 R + 0.587 G + 0.114 B, so pure red 255 gives 76.245.
Texture loadTexture(const std::string& path) {
    Texture t;
    int error = -1;
    imFile* file = imFileOpen(path.c_str(), &error);
    if (!file) return t;
    imImage* image = imFileLoadBitmap(file, 0, &error);
    imFileClose(file);
    if (!image) return t;
    // Anything other than a three-plane RGB image returns zero sizes, and the size assertions in
    // the test then fail on it.
    if (image->color_space == IM_RGB && image->depth == 3) {
        t.width = image->width;
        t.height = image->height;
        const auto* r = static_cast<const unsigned char*>(image->data[0]);
        const auto* g = static_cast<const unsigned char*>(image->data[1]);
        const auto* b = static_cast<const unsigned char*>(image->data[2]);
        // The planes lie one after another, and each holds image->count samples.
        for (int i = 0; i < image->count; ++i)
            t.luminance.push_back(0.299 * r[i] + 0.587 * g[i] + 0.114 * b[i]);
    }
    imImageDestroy(image);
    return t;
}

double mean(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v) s += x;
    // An empty vector gives 0 rather than dividing by zero.
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
}

// Mean absolute difference between neighbours along x and along y.
void neighbourDifferences(const Texture& t, double* alongX, double* alongY) {
    // Both loops stop one short of the last column and the last row. That way every pixel counted
    // has a right neighbour and an upper neighbour, and both sums cover the same (w - 1)(h - 1)
    // pixels: 65025 of them for 256 x 256.
    double sx = 0.0, sy = 0.0;
    for (int y = 0; y + 1 < t.height; ++y)
        for (int x = 0; x + 1 < t.width; ++x) {
            const double here = t.luminance[static_cast<size_t>(x + y * t.width)];
            sx += std::fabs(t.luminance[static_cast<size_t>(x + 1 + y * t.width)] - here);
            sy += std::fabs(t.luminance[static_cast<size_t>(x + (y + 1) * t.width)] - here);
        }
    const double n = static_cast<double>(t.width - 1) * (t.height - 1);
    *alongX = sx / n;
    *alongY = sy / n;
}

int runTool(const std::string& folder, std::string* output) {
    // Stderr is thrown away, so output holds only what the tool prints to stdout.
    return pf::runCommand(
        pf::shellQuote(WOOD_TEXTURE_TOOL) + " " + pf::shellQuote(folder) + " 2>/dev/null", output);
}

TEST(WoodTexture, WritesTwoDeterministicWoodGrainBmps) {
    pf::TempDir dir;
    std::string output;
    ASSERT_EQ(runTool(dir.path(), &output), 0);
    EXPECT_EQ(output, "") << "prints nothing";
    std::vector<std::string> names = pf::listFolder(dir.path());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::string>{"wood01.bmp", "wood02.bmp"}));

    double brightness[2];
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir.file(names[static_cast<size_t>(i)]);
        SCOPED_TRACE(path);
        std::string identify;
        ASSERT_EQ(
            pf::runCommand(std::string(pf::imageMagickIdentify()) +
                               " -format '%m %w %h %z %[type]' " + pf::shellQuote(path) + " 2>&1",
                           &identify),
            0);
        EXPECT_EQ(identify, "BMP3 256 256 8 TrueColor") << "a 24-bit picture";

        const Texture t = loadTexture(path);
        ASSERT_EQ(t.width, 256);
        ASSERT_EQ(t.height, 256);
        brightness[i] = mean(t.luminance);
        // Grain: streaks and rings run mostly along x, so neighbours along x differ less.
        double alongX, alongY;
        neighbourDifferences(t, &alongX, &alongY);
        // For example, with alongY at 10, alongX must come out below 7.
        EXPECT_LT(alongX, 0.7 * alongY) << "along x " << alongX << ", along y " << alongY;
        EXPECT_GT(alongY, 1.0) << "a pattern, not a flat colour";
    }
    // wood01's mean brightness must sit at least 60 below wood02's.
    EXPECT_LT(brightness[0] + 60.0, brightness[1])
        << "wood01 is the darker wood: " << brightness[0] << " vs " << brightness[1];

    // Same program, same bytes.
    pf::TempDir again;
    // A second run into a fresh folder must give byte-identical files, so nothing in the output
    // can depend on time or randomness.
    ASSERT_EQ(runTool(again.path(), nullptr), 0);
    for (const std::string& name : names)
        EXPECT_EQ(pf::readFile(again.file(name)), pf::readFile(dir.file(name))) << name;
}

TEST(WoodTexture, UnwritableFolderFailsWithoutPartialFiles) {
    pf::TempDir dir;
    // The tool is pointed at a folder that does not exist inside dir. It must exit nonzero and
    // create nothing next to that folder.
    EXPECT_NE(runTool(dir.file("missing"), nullptr), 0);
    EXPECT_TRUE(pf::listFolder(dir.path()).empty());
}

}  // namespace
