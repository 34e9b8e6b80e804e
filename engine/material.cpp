/*
 * Gives the colour and shading coefficients at a hit. ColorMaterial hands out one stored colour.
 * TextureMaterial reads its picture once, in the constructor, converting the imaging library's
 * three colour planes into an owned RgbImage that the destructor releases. Its lookup scales (u,
 * v) to the picture and takes the texel at or below that point, clamped to the edges. When loading
 * failed, lookup still writes the coefficients but leaves the caller's colour alone, so
 * writesColor follows loaded.
 */
#include "engine/material.h"

#include "platform/imaging/im.h"

namespace {

// Wraps any int into 0 .. 255: 300 gives 44, -1 gives 255.
unsigned char lowByte(int v) {
    return static_cast<unsigned char>(static_cast<unsigned>(v) & 0xFFu);
}

// trunc((size - 1) * coordinate), limited to 0 .. size - 1; NaN selects 0.
int texelIndex(int size, float coordinate) {
    const double p = static_cast<double>(size - 1) * coordinate;
    // Example: size 4 and coordinate 0.5 give p = 1.5 and index 1; a negative coordinate gives 0.
    if (!(p > 0.0)) return 0;
    // Clamping before the cast keeps a huge or infinite coordinate away from the int conversion;
    // coordinate 1 gives size - 1.
    if (p >= static_cast<double>(size - 1)) return size - 1;
    return static_cast<int>(p);
}

}  // namespace

ColorMaterial::ColorMaterial() : baseColor(255, 0, 0) {}

ColorMaterial::ColorMaterial(int blue, int green, int red, float ambient, float diffuse,
                             float specular)
    : baseColor(lowByte(blue), lowByte(green), lowByte(red)),
      ambient(ambient),
      diffuse(diffuse),
      specular(specular) {}

void ColorMaterial::lookup(float, float, Color* color, float* ambientOut, float* diffuseOut,
                           float* specularOut) {
    *color = baseColor;
    *ambientOut = ambient;
    *diffuseOut = diffuse;
    *specularOut = specular;
}

TextureMaterial::TextureMaterial(const char* fileName, float ambient, float diffuse,
                                 float specular) {
    this->ambient = ambient;
    this->diffuse = diffuse;
    this->specular = specular;
    loaded = load(fileName);
}

TextureMaterial::~TextureMaterial() {
    rgbImageDestroy(texture);
}

void TextureMaterial::lookup(float u, float v, Color* color, float* ambientOut, float* diffuseOut,
                             float* specularOut) {
    if (loaded) {
        const int x = texelIndex(width, u);
        const int y = texelIndex(height, v);
        unsigned char red = 0;
        unsigned char green = 0;
        unsigned char blue = 0;
        // The image call fills red, green and blue in that order; they are then moved into Color's
        // blue-first fields.
        rgbImageGetPixel(texture, x, y, &red, &green, &blue);
        color->blue = blue;
        color->green = green;
        color->red = red;
    }
    *ambientOut = ambient;
    *diffuseOut = diffuse;
    *specularOut = specular;
}

bool TextureMaterial::load(const char* fileName) {
    int error = IM_ERR_NONE;
    imFile* file = imFileOpen(fileName, &error);
    if (file == nullptr) return false;
    imImage* image = imFileLoadBitmap(file, 0, &error);
    // The file is closed as soon as the bitmap is read, so none of the later returns leaves it
    // open.
    imFileClose(file);
    if (image == nullptr) return false;

    // Only an RGB picture of bytes with pixels will do. A picture that came back with an
    // error (pixel data cut short) is refused as well.
    const bool usable = error == IM_ERR_NONE && image->color_space == IM_RGB &&
                        image->data_type == IM_BYTE && image->depth == 3 && image->width >= 1 &&
                        image->height >= 1 && image->data != nullptr && image->data[0] != nullptr &&
                        image->data[1] != nullptr && image->data[2] != nullptr;
    if (!usable) {
        imImageDestroy(image);
        return false;
    }

    width = image->width;
    height = image->height;
    // A repeated load releases the earlier texture before creating the new one.
    if (texture != nullptr) rgbImageDestroy(texture);
    texture = rgbImageCreate(width, height);
    if (texture == nullptr) {
        imImageDestroy(image);
        return false;
    }

    // The picture's red lands in byte 2, green in byte 1, blue in byte 0; row 0 stays the
    // bottom row.
    const unsigned char* red = static_cast<const unsigned char*>(image->data[0]);
    const unsigned char* green = static_cast<const unsigned char*>(image->data[1]);
    const unsigned char* blue = static_cast<const unsigned char*>(image->data[2]);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            // Each channel is a separate plane stored row after row: with width 4, pixel (1, 2)
            // sits at 1 + 2 * 4 = 9.
            const long i = x + static_cast<long>(y) * width;
            rgbImageSetPixel(texture, x, y, red[i], green[i], blue[i]);
        }
    }
    imImageDestroy(image);
    return true;
}
