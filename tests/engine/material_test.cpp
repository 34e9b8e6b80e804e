#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/material.h"
#include "printers.h"

namespace {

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

TEST(ColorMaterial, ChannelsKeepTheLowByte) {
    ColorMaterial m(300, -1, 511, 0, 0, 0);
    EXPECT_EQ(m.baseColor, Color(44, 255, 255));
}

TEST(ColorMaterial, DefaultIsBlueWithCoefficientsPointEight) {
    ColorMaterial m;
    EXPECT_EQ(m.baseColor, Color(255, 0, 0));
    EXPECT_EQ(m.ambient, 0.8f);
    EXPECT_EQ(m.diffuse, 0.8f);
    EXPECT_EQ(m.specular, 0.8f);
}

// A material whose picture is set by hand: each pixel's colour encodes its column and row.
class HandTexture : public ::testing::Test {
protected:
    TextureMaterial material{"/nonexistent/none.bmp", 0.8f, 0.8f, 0.1f};
    void give(int w, int h) {
        material.texture = rgbImageCreate(w, h);
        ASSERT_NE(material.texture, nullptr);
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
    struct Case {
        float u, v;
        int x, y;
    } cases[] = {
        {0, 0, 0, 0},       {1, 1, 255, 127},  {0.5f, 0.5f, 127, 63}, {0.999f, 0, 254, 0},
        {-0.3f, 0, 0, 0},   {1.7f, 0, 255, 0}, {nan, nan, 0, 0},      {inf, -inf, 255, 0},
        {1e30f, 1e30f, 255, 127},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select(c.u, c.v), std::make_pair(c.x, c.y)) << "u " << c.u << " v " << c.v;
    }
}

TEST_F(HandTexture, OnePixelPictureGivesItsPixelEverywhere) {
    give(1, 1);
    for (float u : {-1.0f, 0.0f, 0.3f, 1.0f, 5.0f}) EXPECT_EQ(select(u, u), std::make_pair(0, 0));
}

}  // namespace
