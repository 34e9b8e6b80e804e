#include "engine/rgb_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "picture_fixtures.h"
#include "platform/imaging/im.h"

namespace {

using picture_fixtures::readFile;
using picture_fixtures::TempDir;
using picture_fixtures::writeFile;

std::string output(const std::string& command) {
    std::string out;
    picture_fixtures::runCommand(command, &out);
    return out;
}

TEST(RgbImage, NullImageIsHandled) {
    rgbImageDestroy(nullptr);
    EXPECT_EQ(rgbImageData(nullptr), nullptr);
}

TEST(RgbImage, PixelBytesAreInColourOrder) {
    RgbImage* image = rgbImageCreate(4, 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    EXPECT_EQ(image->height, 3);
    rgbImageSetPixel(image, 1, 2, 10, 20, 30);
    const unsigned char* d = rgbImageData(image);
    EXPECT_EQ(d[27], 30);  // pixel (1, 2) starts at 3 * (1 + 2 * 4)
    EXPECT_EQ(d[28], 20);
    EXPECT_EQ(d[29], 10);
    unsigned char r = 0, g = 0, b = 0;
    rgbImageGetPixel(image, 1, 2, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    unsigned char onlyRed = 0;
    rgbImageGetPixel(image, 1, 2, &onlyRed, nullptr, nullptr);
    EXPECT_EQ(onlyRed, 10);
    rgbImageDestroy(image);
}

TEST(RgbImage, StoredSizesKeepTheirLow16Bits) {
    RgbImage* image = rgbImageCreate(65537, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 1);
    rgbImageSetPixel(image, 65536, 0, 1, 2, 3);  // addressed with the stored width
    rgbImageDestroy(image);
}

TEST(RgbImage, SizesThatCannotBeAllocatedGiveNull) {
    // width x height x 3 of these overflows an int; the product is formed without overflow
    // and the allocation refused.
    EXPECT_EQ(rgbImageCreate(INT_MAX, INT_MAX), nullptr);
    EXPECT_EQ(rgbImageCreate(-1, 10), nullptr);
    EXPECT_EQ(rgbImageCreate(10, -5), nullptr);
}

// Reads the picture back with ImageMagick: "x,y: (r,g,b)" per pixel, y = 0 the top row.
std::string pixelsByImageMagick(const std::string& file) {
    return output("/usr/bin/convert '" + file +
                  "' -depth 8 txt:- 2>/dev/null | tail -n +2 | "
                  "sed -E 's/^([0-9]+,[0-9]+): \\(([0-9]+),([0-9]+),([0-9]+).*/\\1 \\2 \\3 \\4/'");
}

TEST(SaveImageBmp, TwoByOneIsRedLeftBlueRight) {
    TempDir dir;
    const std::string file = dir.file("pair.bmp");
    const unsigned char rgb[] = {255, 0, 0, 0, 0, 255};
    ASSERT_EQ(saveImageBmp(file.c_str(), 2, 1, rgb), IM_ERR_NONE);
    EXPECT_EQ(pixelsByImageMagick(file), "0,0 255 0 0\n1,0 0 0 255\n");
    // 8 bits per channel, no alpha: 24 bits per pixel.
    EXPECT_EQ(output("/usr/bin/identify -format '%z %[channels] %wx%h %m' '" + file + "'"),
              "8 srgb 2x1 BMP3");
}

TEST(SaveImageBmp, FirstRowIsTheBottomRow) {
    TempDir dir;
    const std::string file = dir.file("column.bmp");
    const unsigned char rgb[] = {0, 255, 0, 255, 255, 255};  // bottom green, top white
    ASSERT_EQ(saveImageBmp(file.c_str(), 1, 2, rgb), IM_ERR_NONE);
    EXPECT_EQ(pixelsByImageMagick(file), "0,0 255 255 255\n0,1 0 255 0\n");
    // 24 bits per pixel, uncompressed: 54-byte header, rows padded to 4 bytes.
    const std::vector<unsigned char> bytes = readFile(file);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(bytes[30], 0);
    EXPECT_EQ(bytes.size(), 54u + 2 * 4);
}

TEST(SaveImageBmp, UnwritableFolderReportsAndKeepsTheOldFile) {
    const unsigned char rgb[] = {1, 2, 3};
    if (geteuid() == 0) {
        // root may write into any mode-protected folder; /proc takes no new files from anyone.
        const std::vector<unsigned char> before = readFile("/proc/version");
        EXPECT_NE(saveImageBmp("/proc/version", 1, 1, rgb), IM_ERR_NONE);
        EXPECT_EQ(readFile("/proc/version"), before);
        EXPECT_NE(saveImageBmp("/nonexistent-folder/x.bmp", 1, 1, rgb), IM_ERR_NONE);
        return;
    }
    TempDir dir;
    const std::string sub = dir.file("locked");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    const std::string file = sub + "/image.bmp";
    ASSERT_TRUE(writeFile(file, {'o', 'l', 'd'}));
    ASSERT_EQ(chmod(sub.c_str(), 0555), 0);
    const int result = saveImageBmp(file.c_str(), 1, 1, rgb);
    chmod(sub.c_str(), 0755);
    EXPECT_NE(result, IM_ERR_NONE);
    EXPECT_EQ(readFile(file), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

TEST(SaveImageBmp, FailedWriteLeavesAnExistingFileIntact) {
    TempDir dir;
    // A folder standing where the file should go cannot be replaced.
    const std::string target = dir.file("taken.bmp");
    ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    const unsigned char rgb[] = {1, 2, 3};
    EXPECT_NE(saveImageBmp(target.c_str(), 1, 1, rgb), IM_ERR_NONE);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Nothing else was left in the folder.
    EXPECT_EQ(picture_fixtures::listFolder(dir.path()), std::vector<std::string>{"taken.bmp"});
}

}  // namespace
