/*
 * Checks the two materials' lookup, which writes a colour and three lighting coefficients for a
 * (u, v) pair. ColorMaterial hands out the same values everywhere; TextureMaterial maps u and v
 * onto a pixel of its picture, clamped to its edges. A fixture installs a hand-made picture to
 * test that mapping without files, and the file tests write true-colour BMPs, PNGs renamed .bmp
 * and a range of broken or unsupported files into temporary folders through picture_fixtures. A
 * file that cannot be read leaves the material not loaded, its colour output untouched and its
 * coefficients still written.
 */
#include "engine/material.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "picture_fixtures.h"
#include "printers.h"

namespace {

// Sentinels that show which outputs a lookup wrote.
struct Lookup {
    Color color = Color(1, 2, 3);
    float ambient = -1, diffuse = -1, specular = -1;
};

Lookup look(ColorMaterial& m, float u, float v) {
    Lookup l;
    m.lookup(u, v, &l.color, &l.ambient, &l.diffuse, &l.specular);
    return l;
}

TEST(ColorMaterial, HandsOutItsColourAndCoefficientsEverywhere) {
    ColorMaterial m(240, 230, 230, 1.0f, 0.8f, 0.2f);
    for (float u : {0.0f, 0.5f, 7.0f}) {
        Lookup l = look(m, u, -u);
        EXPECT_EQ(l.color, Color(240, 230, 230));
        EXPECT_EQ(l.ambient, 1.0f);
        EXPECT_EQ(l.diffuse, 0.8f);
        EXPECT_EQ(l.specular, 0.2f);
    }
}

// Each channel keeps its low eight bits: 300 becomes 44, -1 becomes 255 and 511 becomes 255.
TEST(ColorMaterial, ChannelsKeepTheLowByte) {
    ColorMaterial m(300, -1, 511, 0, 0, 0);
    EXPECT_EQ(m.baseColor, Color(44, 255, 255));
}

TEST(ColorMaterial, DefaultIsBlueWithCoefficientsPointEight) {
    ColorMaterial m;
    // Color's first argument is blue here, so (255, 0, 0) is blue; the texture test below builds
    // its expectation from (b, g, r) the same way.
    EXPECT_EQ(m.baseColor, Color(255, 0, 0));
    EXPECT_EQ(m.ambient, 0.8f);
    EXPECT_EQ(m.diffuse, 0.8f);
    EXPECT_EQ(m.specular, 0.8f);
}

// A material whose picture is set by hand: each pixel's colour encodes its column and row.
class HandTexture : public ::testing::Test {
  protected:
    // The path names no file, so the material starts not loaded; give then installs a picture and
    // sets width, height and loaded by hand.
    TextureMaterial material{"/nonexistent/none.bmp", 0.8f, 0.8f, 0.1f};
    void give(int w, int h) {
        material.texture = rgbImageCreate(w, h);
        ASSERT_NE(material.texture, nullptr);
        // Red holds the column, green the row and blue 7, so a looked-up colour names the pixel it
        // came from.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                rgbImageSetPixel(material.texture, x, y, static_cast<unsigned char>(x),
                                 static_cast<unsigned char>(y), 7);
        material.width = w;
        material.height = h;
        material.loaded = true;
    }
    // (column, row) that a lookup selected.
    std::pair<int, int> select(float u, float v) {
        Lookup l = look(material, u, v);
        EXPECT_EQ(l.color.blue, 7);
        return {l.color.red, l.color.green};
    }
};

TEST_F(HandTexture, MissingFileLeavesColourButWritesCoefficients) {
    EXPECT_FALSE(material.loaded);
    EXPECT_EQ(material.texture, nullptr);
    Lookup l = look(material, 0.5f, 0.5f);
    EXPECT_EQ(l.color, Color(1, 2, 3));
    EXPECT_EQ(l.ambient, 0.8f);
    EXPECT_EQ(l.diffuse, 0.8f);
    EXPECT_EQ(l.specular, 0.1f);
}

TEST_F(HandTexture, CoordinatesSelectPixelsInsideThePicture) {
    give(256, 128);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The column is (width - 1) u cut down to a whole number and clamped to [0, width - 1], the
    // row likewise: 255 * 0.5 = 127.5 gives 127, 127 * 0.5 = 63.5 gives 63 and 255 * 0.999 = 254.7
    // gives 254; values below 0, NaN and -inf give 0, values above 1 and +inf give the last pixel.
    struct Case {
        float u, v;
        int x, y;
    } cases[] = {
        {0, 0, 0, 0},        {1, 1, 255, 127},    {0.5f, 0.5f, 127, 63},
        {0.999f, 0, 254, 0}, {-0.3f, 0, 0, 0},    {1.7f, 0, 255, 0},
        {nan, nan, 0, 0},    {inf, -inf, 255, 0}, {1e30f, 1e30f, 255, 127},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select(c.u, c.v), std::make_pair(c.x, c.y)) << "u " << c.u << " v " << c.v;
    }
}

TEST_F(HandTexture, OnePixelPictureGivesItsPixelEverywhere) {
    // With width 1 the factor width - 1 is 0, so every u selects column 0.
    give(1, 1);
    for (float u : {-1.0f, 0.0f, 0.3f, 1.0f, 5.0f}) EXPECT_EQ(select(u, u), std::make_pair(0, 0));
}

namespace pf = picture_fixtures;

// Every byte of the texture matches the file's pixel at the same column and bottom-up row.
void expectTextureHolds(const TextureMaterial& m, const pf::Picture& p) {
    ASSERT_TRUE(m.loaded);
    ASSERT_EQ(m.width, p.width);
    ASSERT_EQ(m.height, p.height);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            unsigned char r, g, b;
            rgbImageGetPixel(m.texture, x, y, &r, &g, &b);
            ASSERT_EQ(r, p.at(x, y).r) << x << "," << y;
            ASSERT_EQ(g, p.at(x, y).g) << x << "," << y;
            ASSERT_EQ(b, p.at(x, y).b) << x << "," << y;
        }
    }
}

TEST(TextureMaterialFile, TrueColourBmpLoadsBottomRowFirst) {
    pf::TempDir dir;
    const pf::Picture p = pf::asymmetricPicture(5, 7);
    const std::string file = dir.file("wood.bmp");
    ASSERT_TRUE(pf::writeFile(file, pf::bmp24(p)));
    TextureMaterial m(file.c_str(), 0.8f, 0.8f, 0.1f);
    expectTextureHolds(m, p);
    // Loading a texture leaves baseColor at its default.
    EXPECT_EQ(m.baseColor, Color(255, 0, 0));

    // Column 3 of row 5 through the lookup: (width - 1) u = 3.5, (height - 1) v = 5.5.
    Color c;
    float a, d, s;
    // The lookup cuts 3.5 and 5.5 down to column 3 and row 5 of the 5 x 7 picture.
    m.lookup(3.5f / 4.0f, 5.5f / 6.0f, &c, &a, &d, &s);
    EXPECT_EQ(c, Color(p.at(3, 5).b, p.at(3, 5).g, p.at(3, 5).r));
    EXPECT_EQ(a, 0.8f);
    EXPECT_EQ(s, 0.1f);
}

TEST(TextureMaterialFile, OtherTrueColourFilesLoadWhateverTheirName) {
    pf::TempDir dir;
    const pf::Picture p = pf::asymmetricPicture(4, 3, 2);
    // The loader goes by content, not by extension: a top-down BMP, a 32-bit BMP with alpha and a
    // PNG under a .bmp name all give the same pixels.
    const std::string topDown = dir.file("top-down.bmp");
    ASSERT_TRUE(pf::writeFile(topDown, pf::bmp24(p, true)));
    expectTextureHolds(TextureMaterial(topDown.c_str(), 1, 1, 1), p);

    const std::string withAlpha = dir.file("alpha.bmp");
    ASSERT_TRUE(pf::writeFile(withAlpha, pf::bmp32(p, {255, 0, 128})));
    expectTextureHolds(TextureMaterial(withAlpha.c_str(), 1, 1, 1), p);

    const std::string png = dir.file("actually-png.bmp");
    ASSERT_TRUE(pf::convertWithImageMagick(p, dir.file("scratch.ppm"), "", "PNG24:" + png));
    expectTextureHolds(TextureMaterial(png.c_str(), 1, 1, 1), p);
}

// make is a plain function pointer, so each entry below is a lambda without captures; scratch is a
// spare path the ImageMagick fixtures use.
struct BadFile {
    const char* name;
    // Makes the file (or folder) at path; false when the fixture itself could not be made.
    bool (*make)(const std::string& path, const std::string& scratch);
};

std::vector<uint8_t> goodBmp() {
    return pf::bmp24(pf::asymmetricPicture(8, 8));
}

// Only true-colour pictures load: palette BMPs at 8, 4 and 1 bits, grey pictures, palette PNGs,
// text, a folder and files with cut-off or impossible headers are all refused; missing writes
// nothing, so no file exists at all.
const BadFile kBadFiles[] = {
    {"missing", [](const std::string&, const std::string&) { return true; }},
    {"empty", [](const std::string& f, const std::string&) { return pf::writeFile(f, {}); }},
    {"truncated header",
     [](const std::string& f, const std::string&) {
         std::vector<uint8_t> b = goodBmp();
         b.resize(30);
         return pf::writeFile(f, b);
     }},
    {"truncated pixels",
     [](const std::string& f, const std::string&) {
         std::vector<uint8_t> b = goodBmp();
         // 54 header bytes plus 40 pixel bytes, short of the 8 x 8 x 3 = 192 bytes the picture
         // needs.
         b.resize(54 + 40);
         return pf::writeFile(f, b);
     }},
    {"8-bit palette",
     [](const std::string& f, const std::string&) {
         return pf::writeFile(f, pf::paletteBmp(4, 2, 8, {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}},
                                                {0, 1, 2, 0, 1, 2, 0, 1}));
     }},
    {"4-bit palette",
     [](const std::string& f, const std::string&) {
         return pf::writeFile(
             f, pf::paletteBmp(4, 2, 4, {{255, 0, 0}, {0, 0, 255}}, {0, 1, 1, 0, 1, 0, 0, 1}));
     }},
    {"1-bit",
     [](const std::string& f, const std::string&) {
         return pf::writeFile(f, pf::paletteBmp(8, 2, 1, {{0, 0, 0}, {255, 255, 255}},
                                                {0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1}));
     }},
    {"grey palette BMP",
     [](const std::string& f, const std::string&) {
         return pf::writeFile(f, pf::paletteBmp(4, 2, 8, {{0, 0, 0}, {90, 90, 90}, {200, 200, 200}},
                                                {0, 1, 2, 0, 1, 2, 0, 1}));
     }},
    {"grey PNG named .bmp",
     [](const std::string& f, const std::string& scratch) {
         return pf::convertWithImageMagick(pf::asymmetricPicture(4, 4), scratch, "-type Grayscale",
                                           "PNG:" + f);
     }},
    {"claims 100000 x 100000",
     [](const std::string& f, const std::string&) {
         std::vector<uint8_t> b = goodBmp();
         for (int at : {18, 22}) {  // width and height fields
             const uint32_t v = 100000;
             // Writes 100000 lowest byte first into the four bytes at the field's offset.
             for (int i = 0; i < 4; ++i) b[size_t(at + i)] = uint8_t(v >> (8 * i));
         }
         return pf::writeFile(f, b);
     }},
    {"zero width",
     [](const std::string& f, const std::string&) {
         std::vector<uint8_t> b = goodBmp();
         for (int i = 0; i < 4; ++i) b[size_t(18 + i)] = 0;
         return pf::writeFile(f, b);
     }},
    {"text named .bmp", [](const std::string& f,
                           const std::string&) { return pf::writeTextFile(f, "not a picture\n"); }},
    {"palette PNG named .bmp",
     [](const std::string& f, const std::string& scratch) {
         return pf::convertWithImageMagick(pf::asymmetricPicture(4, 4), scratch,
                                           "-colors 4 -type Palette", "PNG8:" + f);
     }},
    {"folder named like a texture",
     [](const std::string& f, const std::string&) { return ::mkdir(f.c_str(), 0755) == 0; }},
};

TEST(TextureMaterialFile, BadFilesLeaveTheMaterialNotLoaded) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        pf::TempDir dir;
        const std::string file = dir.file("wood01.bmp");
        // Each case gets its own temporary folder; a fixture that cannot be built ends the test
        // before any material is made.
        ASSERT_TRUE(bad.make(file, dir.file("scratch.ppm")));
        TextureMaterial m(file.c_str(), 0.8f, 0.8f, 0.1f);
        EXPECT_FALSE(m.loaded);
        EXPECT_EQ(m.texture, nullptr);
        // Lookup still runs after a failed load: the colour keeps its sentinel while the
        // coefficients are written.
        Lookup l = look(m, 0.5f, 0.5f);
        EXPECT_EQ(l.color, Color(1, 2, 3));
        EXPECT_EQ(l.specular, 0.1f);
    }
}

}  // namespace
