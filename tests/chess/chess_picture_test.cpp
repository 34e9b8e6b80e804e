// The whole set in its start position, rendered small. The checksums are a change guard:
// they were taken from pictures that were looked at (every piece whole, white on ranks 1
// and 2 at negative x, dark on 7 and 8), and any change to the set, the engine or the wood
// textures that alters a single byte shows here. After a deliberate change, look at the
// picture again (QUARNEL_PICTURE_DIR=<folder> keeps the BMPs) and take the new checksum.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "chess_set_support.h"
#include "engine/rgb_image.h"
#include "picture_fixtures.h"

namespace {

using picture_fixtures::imageMagickConvert;
using picture_fixtures::imageMagickIdentify;
using picture_fixtures::runCommand;
using picture_fixtures::shellQuote;
using picture_fixtures::TempDir;

const int guardWidth = 160;
const int guardHeight = 80;
// With the project's wood textures in the working directory, and without them.
const std::uint64_t withWoods = 0xa9cf68c89aa8d271ull;
const std::uint64_t withoutWoods = 0x35d253e5296f0c07ull;

// Keeps the picture for a person to look at when QUARNEL_PICTURE_DIR names a folder.
void keep(const char* name, int width, int height, const std::vector<unsigned char>& rgb) {
    const char* dir = std::getenv("QUARNEL_PICTURE_DIR");
    if (dir == nullptr || *dir == '\0') return;
    const std::string path = std::string(dir) + "/" + name;
    EXPECT_EQ(saveImageBmp(path.c_str(), width, height, rgb.data()), 0) << path;
}

TEST(ChessPicture, ChangeGuardWithTheWoodTextures) {
    ASSERT_TRUE(woodTexture1.loaded && woodTexture2.loaded)
        << "run with the run folder, which holds wood01.bmp and wood02.bmp, as working directory";
    const std::vector<unsigned char> picture = renderChessSet(guardWidth, guardHeight);
    keep("chess_set_160x80.bmp", guardWidth, guardHeight, picture);
    if (std::getenv("QUARNEL_PICTURE_DIR") != nullptr) {
        keep("chess_set_480x240.bmp", 480, 240, renderChessSet(480, 240));
    }
    char got[32];
    std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(checksum(picture)));
    char want[32];
    std::snprintf(want, sizeof want, "%016llx", static_cast<unsigned long long>(withWoods));
    EXPECT_STREQ(got, want);
}

TEST(ChessPicture, ChangeGuardWithoutTheWoodTextures) {
    TempDir dir;
    std::string out;
    const int status =
        runCommand("cd " + shellQuote(dir.path()) + " && " + shellQuote(CHESS_SET_PROBE) + " " +
                       shellQuote(dir.file("bare.bmp")) + " 2>&1",
                   &out);
    ASSERT_EQ(status, 0) << out;
    char want[48];
    std::snprintf(want, sizeof want, "picture %016llx\n",
                  static_cast<unsigned long long>(withoutWoods));
    EXPECT_NE(out.find(want), std::string::npos) << out;
    const char* keepDir = std::getenv("QUARNEL_PICTURE_DIR");
    if (keepDir != nullptr && *keepDir != '\0') {
        runCommand("cp " + shellQuote(dir.file("bare.bmp")) + " " +
                   shellQuote(std::string(keepDir) + "/chess_set_bare_160x80.bmp"));
    }
}

TEST(ChessPicture, WrittenPictureReadsBackThroughImageMagick) {
    const std::vector<unsigned char> picture = renderChessSet(guardWidth, guardHeight);
    TempDir dir;
    const std::string path = dir.file("chess.bmp");
    ASSERT_EQ(saveImageBmp(path.c_str(), guardWidth, guardHeight, picture.data()), 0);

    std::string size;
    ASSERT_EQ(
        runCommand(std::string(imageMagickIdentify()) + " -format '%w %h' " + shellQuote(path),
                   &size),
        0);
    EXPECT_EQ(size, "160 80");
    // ImageMagick lists rows top first; the buffer keeps the bottom row first.
    std::string text;
    ASSERT_EQ(
        runCommand(std::string(imageMagickConvert()) + " " + shellQuote(path) + " -depth 8 txt:-",
                   &text),
        0);
    std::istringstream lines(text);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        int x = 0, y = 0, r = 0, g = 0, b = 0;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5) continue;
        if ((x * 7 + y * 3) % 23 != 0) continue;  // a spread of samples
        const size_t at = 3 * (static_cast<size_t>(x) + (guardHeight - 1 - y) * guardWidth);
        EXPECT_EQ(r, picture[at]) << x << "," << y;
        EXPECT_EQ(g, picture[at + 1]) << x << "," << y;
        EXPECT_EQ(b, picture[at + 2]) << x << "," << y;
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

}  // namespace
