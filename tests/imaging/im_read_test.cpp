// Reading pictures: good files come back as bottom-up planes, every bad file gets a defined
// failure or a colour space the texture loader refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/imaging/im.h"
#include "tests/support/picture_fixtures.h"

namespace pf = picture_fixtures;

namespace {

// The outcome of open + load: the first error and the picture, if any.
struct Loaded {
    // Owns the loaded picture and frees it on destruction. Copying is deleted so one picture
    // cannot be freed twice.
    int error = IM_ERR_NONE;
    imImage* image = nullptr;
    // Lets a test tell a refusal at open from a failure during decoding.
    bool refusedByOpen = false;  // imFileOpen already said no: nothing was decoded
    Loaded() = default;
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    ~Loaded() { imImageDestroy(image); }
};

void load(const std::string& path, Loaded& out) {
    // Set to -1 first, so a call that leaves it untouched shows up as a wrong value.
    int error = -1;
    imFile* file = imFileOpen(path.c_str(), &error);
    if (!file) {
        out.error = error;
        out.refusedByOpen = true;
        return;
    }
    EXPECT_EQ(error, IM_ERR_NONE) << "open succeeded but set an error";
    error = -1;
    out.image = imFileLoadBitmap(file, 0, &error);
    // error is used only when no picture came back. On success, the code the call stored must be
    // IM_ERR_NONE.
    out.error = out.image ? IM_ERR_NONE : error;
    if (out.image) {
        EXPECT_EQ(error, IM_ERR_NONE) << "load succeeded but set an error";
    }
    // The file is closed after the load; the picture stays owned by out and outlives the file.
    imFileClose(file);
}

const unsigned char* plane(const imImage* image, int i) {
    // The plane pointers are stored untyped, so they are cast to bytes here.
    return static_cast<const unsigned char*>(image->data[i]);
}

// Checks the planes of an RGB picture against the fixture, pixel by pixel, rows bottom-up.
void expectRgbPlanes(const imImage* image, const pf::Picture& expected, const std::string& what) {
    ASSERT_EQ(image->color_space, IM_RGB) << what;
    ASSERT_EQ(image->width, expected.width) << what;
    ASSERT_EQ(image->height, expected.height) << what;
    EXPECT_EQ(image->data_type, IM_BYTE) << what;
    EXPECT_EQ(image->depth, 3) << what;
    // One byte per sample and a line size equal to the width mean rows in memory carry no padding.
    EXPECT_EQ(image->line_size, expected.width) << what;
    EXPECT_EQ(image->plane_size, expected.width * expected.height) << what;
    EXPECT_EQ(image->size, 3 * image->plane_size) << what;
    EXPECT_EQ(image->count, expected.width * expected.height) << what;
    EXPECT_EQ(image->palette, nullptr) << what;
    // The three planes sit back to back in one block, each plane_size bytes long.
    EXPECT_EQ(plane(image, 1), plane(image, 0) + image->plane_size) << what << ": one block";
    EXPECT_EQ(plane(image, 2), plane(image, 0) + 2 * image->plane_size) << what << ": one block";
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            // Row 0 of each plane is the bottom row of the picture: index x + y * width, with y
            // counted from the bottom.
            const size_t i = static_cast<size_t>(x + y * expected.width);
            const pf::Rgb want = expected.at(x, y);
            const pf::Rgb got{plane(image, 0)[i], plane(image, 1)[i], plane(image, 2)[i]};
            EXPECT_EQ(got, want) << what << " at (" << x << ", " << y << ") from the bottom: got "
                                 << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                 << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }
}

class ImReadTest : public ::testing::Test {
  protected:
    pf::TempDir dir;
};

// ---- good files ----

TEST_F(ImReadTest, TwentyFourBitBmpComesBackBottomUpInPlanes) {
    const pf::Picture p = pf::asymmetricPicture(3, 2);  // 9-byte rows: padding on disk
    // Files stored top-down and bottom-up must both come back in the same bottom-up planes.
    for (bool topDown : {false, true}) {
        const std::string path = dir.file(topDown ? "top_down.bmp" : "bottom_up.bmp");
        ASSERT_TRUE(pf::writeFile(path, pf::bmp24(p, topDown)));
        Loaded l;
        load(path, l);
        ASSERT_NE(l.image, nullptr) << path << " error " << l.error;
        EXPECT_EQ(l.image->has_alpha, 0);
        expectRgbPlanes(l.image, p, path);
    }
}

TEST_F(ImReadTest, ThirtyTwoBitBmpHasAnAlphaPlane) {
    const pf::Picture p = pf::asymmetricPicture(4, 3);
    struct Case {
        const char* name;
        std::vector<uint8_t> alpha;
    };
    // Alpha values repeat in pixel order, so the single {0} gives every pixel zero.
    const Case cases[] = {{"alpha values", {255, 128, 7}}, {"fourth bytes all zero", {0}}};
    for (const Case& c : cases) {
        const std::string path = dir.file("a32.bmp");
        ASSERT_TRUE(pf::writeFile(path, pf::bmp32(p, c.alpha)));
        Loaded l;
        load(path, l);
        ASSERT_NE(l.image, nullptr) << c.name << " error " << l.error;
        expectRgbPlanes(l.image, p, c.name);
        // An alpha plane must be present even when every fourth byte is zero.
        ASSERT_EQ(l.image->has_alpha, 1) << c.name;
        // The alpha plane is plane 3, after the three colour planes.
        for (int i = 0; i < p.width * p.height; ++i)
            EXPECT_EQ(plane(l.image, 3)[i], c.alpha[static_cast<size_t>(i) % c.alpha.size()])
                << c.name << " pixel " << i;
    }
}

TEST_F(ImReadTest, FormatIsToldFromContentNotName) {
    // A true-colour PNG under a BMP name, made by a tool nobody here wrote.
    const pf::Picture p = pf::asymmetricPicture(5, 4);
    const std::string path = dir.file("wood01.bmp");
    // ImageMagick writes a true-colour PNG to a path that ends in .bmp.
    ASSERT_TRUE(pf::convertWithImageMagick(p, dir.file("src.ppm"), "", "PNG24:" + path));
    const std::vector<uint8_t> bytes = pf::readFile(path);
    ASSERT_GT(bytes.size(), 8u);
    // The PNG signature is checked so the test really exercises detection by content.
    ASSERT_EQ(std::memcmp(bytes.data(), "\x89PNG", 4), 0) << "convert did not write a PNG";
    Loaded l;
    load(path, l);
    ASSERT_NE(l.image, nullptr) << "error " << l.error;
    expectRgbPlanes(l.image, p, "PNG named .bmp");
}

TEST_F(ImReadTest, PalettePictureKeepsIndicesAndPalette) {
    const std::vector<pf::Rgb> palette = {{255, 0, 0}, {0, 128, 0}, {10, 20, 30}};
    // These are palette indices; the palette has three colours.
    const std::vector<uint8_t> indices = {0, 1, 2, 2, 1, 0};  // 3 x 2, bottom row first
    const std::string path = dir.file("map.bmp");
    ASSERT_TRUE(pf::writeFile(path, pf::paletteBmp(3, 2, 8, palette, indices)));
    Loaded l;
    load(path, l);
    ASSERT_NE(l.image, nullptr) << "error " << l.error;
    ASSERT_EQ(l.image->color_space, IM_MAP);
    EXPECT_EQ(l.image->depth, 1);
    EXPECT_EQ(l.image->palette_count, 3);
    for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(plane(l.image, 0)[i], indices[i]) << i;
    ASSERT_NE(l.image->palette, nullptr);
    // Each palette entry is packed as 0xRRGGBB, so {10, 20, 30} becomes 0x0A141E.
    EXPECT_EQ(l.image->palette[0], 0xFF0000L);
    EXPECT_EQ(l.image->palette[1], 0x008000L);
    EXPECT_EQ(l.image->palette[2], 0x0A141EL);
}

TEST_F(ImReadTest, GreyPaletteBecomesGreyLevels) {
    const std::vector<pf::Rgb> palette = {{200, 200, 200}, {50, 50, 50}};
    const std::vector<uint8_t> indices = {1, 0, 0, 1};
    const std::string path = dir.file("grey.bmp");
    ASSERT_TRUE(pf::writeFile(path, pf::paletteBmp(2, 2, 8, palette, indices)));
    Loaded l;
    load(path, l);
    ASSERT_NE(l.image, nullptr) << "error " << l.error;
    ASSERT_EQ(l.image->color_space, IM_GRAY);
    const uint8_t want[] = {50, 200, 200, 50};
    // Pixels hold the grey level itself, not the palette index: index 1 becomes 50 and index 0
    // becomes 200.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(plane(l.image, 0)[i], want[i]) << i;
    // The palette is replaced by all 256 grey levels, so entry 200 (0xC8) is 0xC8C8C8.
    EXPECT_EQ(l.image->palette_count, 256);
    EXPECT_EQ(l.image->palette[200], 0xC8C8C8L);
}

// ---- the table of files the texture loader must not take ----

// The loader accepts IM_RGB bytes in three planes with at least one pixel, nothing else.
bool textureLoaderAccepts(const imImage* image) {
    return image && image->color_space == IM_RGB && image->data_type == IM_BYTE &&
           image->depth == 3 && image->width > 0 && image->height > 0;
}

struct BadFile {
    const char* name;
    // make builds the bad file at path. It also receives the case folder so ImageMagick has a
    // place for its source picture.
    std::function<bool(const std::string& path, const std::string& dir)>
        make;        // false: setup failed
    int error;       // the expected IM_ERR_ code, or IM_ERR_NONE when a picture loads
    // Used only when error is IM_ERR_NONE.
    int colorSpace;  // when it loads: the colour space it comes back in
};

std::vector<uint8_t> validBmp(int w, int h) {
    return pf::bmp24(pf::asymmetricPicture(w, h));
}

void setLe32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    // Writes x little-endian, low byte first: 100000 = 0x000186A0 becomes A0 86 01 00.
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

std::vector<uint8_t> greyIndices(int n) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    // Indices alternate 0, 1, 0, ... so both palette entries are used.
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 2);
    return v;
}

const BadFile kBadFiles[] = {
    {"missing file", [](const std::string&, const std::string&) { return true; }, IM_ERR_OPEN, 0},
    {"empty file", [](const std::string& p, const std::string&) { return pf::writeFile(p, {}); },
     IM_ERR_FORMAT, 0},
    {"truncated header",
     [](const std::string& p, const std::string&) {
         std::vector<uint8_t> v = validBmp(4, 4);
         // At 20 bytes the file ends inside the header.
         v.resize(20);
         return pf::writeFile(p, v);
     },
     IM_ERR_FORMAT, 0},
    {"truncated pixel data",
     [](const std::string& p, const std::string&) {
         std::vector<uint8_t> v = validBmp(16, 16);
         // The 54-byte header stays whole, followed by half of the 16 rows of 16 * 3 = 48 bytes;
         // this must fail with IM_ERR_ACCESS.
         v.resize(54 + 16 * 48 / 2);
         return pf::writeFile(p, v);
     },
     IM_ERR_ACCESS, 0},
    {"8-bit palette",
     [](const std::string& p, const std::string&) {
         return pf::writeFile(
             p, pf::paletteBmp(4, 2, 8, {{255, 0, 0}, {0, 0, 255}}, {0, 1, 1, 0, 1, 0, 0, 1}));
     },
     IM_ERR_NONE, IM_MAP},
    {"4-bit palette",
     [](const std::string& p, const std::string&) {
         return pf::writeFile(p, pf::paletteBmp(5, 2, 4, {{9, 8, 7}, {1, 2, 3}, {100, 0, 0}},
                                                {0, 1, 2, 1, 0, 2, 2, 1, 0, 0}));
     },
     IM_ERR_NONE, IM_MAP},
    {"1-bit black and white",
     [](const std::string& p, const std::string&) {
         // A black and white palette comes back as IM_BINARY; two other colours stay IM_MAP.
         return pf::writeFile(
             p, pf::paletteBmp(9, 2, 1, {{0, 0, 0}, {255, 255, 255}}, greyIndices(18)));
     },
     IM_ERR_NONE, IM_BINARY},
    {"1-bit two colours",
     [](const std::string& p, const std::string&) {
         return pf::writeFile(p,
                              pf::paletteBmp(9, 2, 1, {{255, 0, 0}, {0, 0, 255}}, greyIndices(18)));
     },
     IM_ERR_NONE, IM_MAP},
    {"8-bit grey",
     [](const std::string& p, const std::string&) {
         return pf::writeFile(p,
                              pf::paletteBmp(2, 2, 8, {{10, 10, 10}, {90, 90, 90}}, {0, 1, 1, 0}));
     },
     IM_ERR_NONE, IM_GRAY},
    {"grey holding only black and white",
     [](const std::string& p, const std::string&) {
         // A grey palette that holds only black and white also comes back as IM_BINARY.
         return pf::writeFile(p,
                              pf::paletteBmp(2, 2, 8, {{255, 255, 255}, {0, 0, 0}}, {0, 1, 1, 0}));
     },
     IM_ERR_NONE, IM_BINARY},
    {"header claims 100000 x 100000 on a tiny file",
     [](const std::string& p, const std::string&) {
         std::vector<uint8_t> v = validBmp(2, 2);
         // Width at offset 18 and height at 22 are overwritten, leaving a claimed size of far more
         // pixels than the few bytes on disk.
         setLe32(v, 18, 100000);
         setLe32(v, 22, 100000);
         return pf::writeFile(p, v);
     },
     IM_ERR_MEM, 0},
    {"header claims 4000 x 4000, more than the file holds",
     [](const std::string& p, const std::string&) {
         std::vector<uint8_t> v = validBmp(2, 2);
         // A smaller claim than the case above, and a different expected code: IM_ERR_ACCESS
         // instead of IM_ERR_MEM.
         setLe32(v, 18, 4000);
         setLe32(v, 22, 4000);
         return pf::writeFile(p, v);
     },
     IM_ERR_ACCESS, 0},
    {"zero width",
     [](const std::string& p, const std::string&) {
         std::vector<uint8_t> v = validBmp(2, 2);
         setLe32(v, 18, 0);
         return pf::writeFile(p, v);
     },
     IM_ERR_FORMAT, 0},
    {"zero height",
     [](const std::string& p, const std::string&) {
         std::vector<uint8_t> v = validBmp(2, 2);
         setLe32(v, 22, 0);
         return pf::writeFile(p, v);
     },
     IM_ERR_FORMAT, 0},
    {"text file named .bmp",
     [](const std::string& p, const std::string&) {
         return pf::writeTextFile(p, "This is not a picture.\nJust two lines of text.\n");
     },
     IM_ERR_FORMAT, 0},
    {"palette PNG named .bmp",
     [](const std::string& p, const std::string& dir) {
         return pf::convertWithImageMagick(pf::asymmetricPicture(4, 4), dir + "/src.ppm",
                                           "-colors 8", "PNG8:" + p);
     },
     IM_ERR_NONE, IM_MAP},
    {"grey PNG named .bmp",
     [](const std::string& p, const std::string& dir) {
         return pf::convertWithImageMagick(pf::asymmetricPicture(4, 4), dir + "/src.ppm",
                                           "-colorspace Gray -type Grayscale", "PNG:" + p);
     },
     IM_ERR_NONE, IM_GRAY},
    {"folder named wood01.bmp",
     [](const std::string& p, const std::string&) { return ::mkdir(p.c_str(), 0755) == 0; },
     IM_ERR_OPEN, 0},
};

TEST_F(ImReadTest, BadFilesFailOrComeBackInASpaceTheTextureLoaderRefuses) {
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so files made by one case cannot affect the next.
        pf::TempDir caseDir;
        const std::string path = caseDir.file("wood01.bmp");
        ASSERT_TRUE(c.make(path, caseDir.path())) << "could not make the file";
        Loaded l;
        load(path, l);
        EXPECT_EQ(l.error, c.error);
        if (c.error != IM_ERR_NONE) {
            EXPECT_EQ(l.image, nullptr);
            // Sizes are checked against the file before anything is decoded or allocated.
            EXPECT_TRUE(l.refusedByOpen);
            continue;
        }
        ASSERT_NE(l.image, nullptr);
        EXPECT_EQ(l.image->color_space, c.colorSpace);
        // Each picture that loads must be one the texture loader refuses.
        EXPECT_FALSE(textureLoaderAccepts(l.image));
        // A single-plane picture carries a palette and values inside it.
        ASSERT_NE(l.image->palette, nullptr);
        EXPECT_EQ(l.image->depth, 1);
        for (int i = 0; i < l.image->count; ++i)
            ASSERT_LT(plane(l.image, 0)[i], l.image->palette_count) << "pixel " << i;
        if (c.colorSpace == IM_BINARY) {
            for (int i = 0; i < l.image->count; ++i)
                ASSERT_LE(plane(l.image, 0)[i], 1) << "pixel " << i;
        }
    }
}

TEST_F(ImReadTest, EveryTruncationOfABmpIsRefused) {
    const std::vector<uint8_t> full = validBmp(3, 2);
    // n runs over every length shorter than the whole file, from empty to one byte short.
    for (size_t n = 0; n < full.size(); ++n) {
        const std::string path = dir.file("cut.bmp");
        ASSERT_TRUE(pf::writeFile(
            path, std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(n))));
        Loaded l;
        load(path, l);
        EXPECT_EQ(l.image, nullptr) << n << " of " << full.size() << " bytes";
        EXPECT_NE(l.error, IM_ERR_NONE) << n << " of " << full.size() << " bytes";
    }
}

TEST_F(ImReadTest, CorruptedFilesNeverCrash) {
    // Random bytes flipped in a BMP and in a PNG: each load fails with a code or yields a
    // consistent picture. Run under the sanitizers this catches reads out of bounds and leaks.
    const std::string png = dir.file("src.png");
    ASSERT_TRUE(pf::convertWithImageMagick(pf::asymmetricPicture(6, 5), dir.file("src.ppm"), "",
                                           "PNG24:" + png));
    const std::vector<std::vector<uint8_t>> originals = {validBmp(6, 5), pf::readFile(png)};
    // The seed is fixed and printed with each failure, so a failing round can be reproduced.
    const unsigned seed = 20240611;
    std::mt19937 random(seed);
    for (const std::vector<uint8_t>& original : originals) {
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 150; ++round) {
            std::vector<uint8_t> v = original;
            // One to six bytes per round are overwritten with random values at random positions;
            // the same byte may be hit twice.
            const int flips = 1 + static_cast<int>(random() % 6);
            for (int f = 0; f < flips; ++f) v[random() % v.size()] = static_cast<uint8_t>(random());
            const std::string path = dir.file("fuzz.bmp");
            ASSERT_TRUE(pf::writeFile(path, v));
            Loaded l;
            load(path, l);
            if (l.image) {
                EXPECT_GT(l.image->width, 0) << "seed " << seed << " round " << round;
                EXPECT_GT(l.image->height, 0) << "seed " << seed << " round " << round;
                // A picture that does load must have a pixel count that agrees with its size.
                EXPECT_EQ(l.image->count, l.image->width * l.image->height);
            } else {
                EXPECT_NE(l.error, IM_ERR_NONE) << "seed " << seed << " round " << round;
            }
        }
    }
}

TEST(ImReadApi, NullArgumentsAreRefused) {
    int error = IM_ERR_NONE;
    // A null path is refused with IM_ERR_OPEN, and a null file gets some error.
    EXPECT_EQ(imFileOpen(nullptr, &error), nullptr);
    EXPECT_EQ(error, IM_ERR_OPEN);
    error = IM_ERR_NONE;
    EXPECT_EQ(imFileLoadBitmap(nullptr, 0, &error), nullptr);
    EXPECT_NE(error, IM_ERR_NONE);
    // Destroying and closing null must do nothing.
    imImageDestroy(nullptr);
    imFileClose(nullptr);
}

TEST_F(ImReadTest, OnlyPictureZeroExistsAndLoadsRepeat) {
    const pf::Picture p = pf::asymmetricPicture(2, 3);
    const std::string path = dir.file("one.bmp");
    ASSERT_TRUE(pf::writeFile(path, pf::bmp24(p)));
    int error = -1;
    imFile* file = imFileOpen(path.c_str(), &error);
    ASSERT_NE(file, nullptr);
    // Reset to IM_ERR_NONE so the failure for index 1 has to set it.
    error = IM_ERR_NONE;
    EXPECT_EQ(imFileLoadBitmap(file, 1, &error), nullptr);
    EXPECT_NE(error, IM_ERR_NONE);
    // Loading index 0 twice from one open file gives the same picture both times, so a load leaves
    // the file usable.
    for (int i = 0; i < 2; ++i) {
        imImage* image = imFileLoadBitmap(file, 0, &error);
        ASSERT_NE(image, nullptr) << "load " << i;
        expectRgbPlanes(image, p, "load " + std::to_string(i));
        imImageDestroy(image);
    }
    imFileClose(file);
}

}  // namespace
