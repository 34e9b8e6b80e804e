/*
 * Creates, frees and fills three-byte-per-pixel pictures in malloc'd blocks, and writes an
 * interleaved buffer to BMP through the imaging layer. Every byte count goes through blockSize
 * first, so negative sizes or a product too large for size_t fail before any allocation.
 */
#include "engine/rgb_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/imaging/im.h"

namespace {

// width * height * channels as a size, or false when it cannot be represented.
bool blockSize(int width, int height, std::size_t channels, std::size_t* size) {
    if (width < 0 || height < 0) return false;
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    // The product fits exactly when w is at most SIZE_MAX / channels / h, using floor divisions; h
    // == 0 skips the division and gives size 0.
    if (h != 0 && w > SIZE_MAX / channels / h) return false;
    *size = w * h * channels;
    return true;
}

}  // namespace

RgbImage* rgbImageCreate(int width, int height) {
    std::size_t size = 0;
    if (!blockSize(width, height, 3, &size)) return nullptr;
    RgbImage* image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
    if (image == nullptr) return nullptr;
    image->width = static_cast<unsigned short>(width);
    image->height = static_cast<unsigned short>(height);
    // A zero-pixel picture asks for one byte, so a null return from malloc(0) cannot be taken for
    // running out of memory.
    image->data = static_cast<unsigned char*>(std::malloc(size != 0 ? size : 1));
    if (image->data == nullptr) {
        std::free(image);
        return nullptr;
    }
    return image;
}

void rgbImageDestroy(RgbImage* image) {
    if (image == nullptr) return;
    std::free(image->data);
    std::free(image);
}

unsigned char* rgbImageData(RgbImage* image) {
    return image == nullptr ? nullptr : image->data;
}

void rgbImageSetPixel(RgbImage* image, int x, int y, unsigned char red, unsigned char green,
                      unsigned char blue) {
    // The row stride comes from the stored 16-bit width, and nothing checks x or y.
    unsigned char* p = image->data + 3 * (static_cast<std::size_t>(x) +
                                          static_cast<std::size_t>(y) * image->width);
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

int saveImageBmp(const char* fileName, int width, int height, const unsigned char* rgb) {
    if (rgb == nullptr || width < 1 || height < 1) return IM_ERR_DATA;
    std::size_t n = 0;
    // With one channel, n is the pixel count and so the byte size of each plane.
    if (!blockSize(width, height, 1, &n)) return IM_ERR_MEM;

    // Split the interleaved buffer into the three planes the writer takes, keeping the
    // pixel and row order (row 0 at the bottom).
    unsigned char* red = static_cast<unsigned char*>(std::malloc(n));
    unsigned char* green = static_cast<unsigned char*>(std::malloc(n));
    unsigned char* blue = static_cast<unsigned char*>(std::malloc(n));
    // free of a null pointer does nothing, so freeing all three releases exactly the planes that
    // were allocated.
    if (red == nullptr || green == nullptr || blue == nullptr) {
        std::free(red);
        std::free(green);
        std::free(blue);
        return IM_ERR_MEM;
    }
    for (std::size_t i = 0; i < n; ++i) {
        red[i] = rgb[3 * i];
        green[i] = rgb[3 * i + 1];
        blue[i] = rgb[3 * i + 2];
    }
    // The writer's code is returned as is, after the planes are freed.
    const int result = imSaveRGB(width, height, IM_BMP, red, green, blue, fileName);
    std::free(red);
    std::free(green);
    std::free(blue);
    return result;
}
