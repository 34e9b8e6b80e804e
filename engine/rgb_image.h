// The engine's picture in memory: width x height pixels of three bytes, row 0 the bottom row,
// and the writer that stores such a buffer as a BMP file.
#ifndef QUARNEL_ENGINE_RGB_IMAGE_H
#define QUARNEL_ENGINE_RGB_IMAGE_H

#include <cstddef>

// Pixel (x, y) starts at byte 3 * (x + y * width), rows without gaps. The record gives the
// bytes no meaning: the textures keep colour order (blue, green, red), the anaglyph and the
// writers use output order (red, green, blue).
struct RgbImage {
    unsigned short width;   // the low 16 bits of the width asked for
    unsigned short height;  // the low 16 bits of the height asked for
    unsigned char* data;    // owned; width x height x 3 bytes of the full sizes, uninitialised
};

// A new picture, or null when the sizes are negative, their product cannot be represented
// or memory runs out (then nothing stays allocated).
RgbImage* rgbImageCreate(int width, int height);
// Frees the block and the record; a null image is ignored.
void rgbImageDestroy(RgbImage* image);
// The data block; null for a null image.
unsigned char* rgbImageData(RgbImage* image);
// Colour order: byte 2 = red, byte 1 = green, byte 0 = blue. The pixel must lie inside.
void rgbImageSetPixel(RgbImage* image, int x, int y, unsigned char red, unsigned char green,
                      unsigned char blue);
// Reads bytes 2, 1, 0 into red, green, blue; a null pointer is skipped.
inline void rgbImageGetPixel(RgbImage* image, int x, int y, unsigned char* red,
                             unsigned char* green, unsigned char* blue) {
    const unsigned char* p = image->data + 3 * (static_cast<std::size_t>(x) +
                                                static_cast<std::size_t>(y) * image->width);
    if (red != nullptr) *red = p[2];
    if (green != nullptr) *green = p[1];
    if (blue != nullptr) *blue = p[0];
}

// Writes width x height pixels in output order (red, green, blue; row 0 at the bottom) as an
// uncompressed 24-bit BMP. Returns 0 when written, otherwise the imaging layer's error code
// (IM_ERR_MEM, 6, when the planes cannot be allocated).
int saveImageBmp(const char* fileName, int width, int height, const unsigned char* rgb);

#endif
