// imSaveRGB: the BMP it writes, read back by ImageMagick, and what a failed save leaves behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/imaging/im.h"
#include "tests/support/picture_fixtures.h"

namespace pf = picture_fixtures;

namespace {

// Pixels as ImageMagick reads them: "x,y" with y counted from the TOP row.
struct MagickPixels {
    int width = 0;
    int height = 0;
    std::vector<pf::Rgb> topDown;
    bool ok = false;
    pf::Rgb at(int x, int yFromTop) const {
        return topDown[static_cast<size_t>(x + yFromTop * width)];
    }
};

MagickPixels readWithImageMagick(const std::string& path) {
    MagickPixels m;
    std::string text;
    const std::string command = std::string(pf::imageMagickConvert()) + " " + pf::shellQuote(path) +
                                " -depth 8 txt:- 2>/dev/null";
    if (pf::runCommand(command, &text) != 0) return m;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // "# ImageMagick pixel enumeration: W,H,..."
    if (std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d", &m.width, &m.height) !=
        2)
        return m;
    m.topDown.assign(static_cast<size_t>(m.width) * static_cast<size_t>(m.height),
                     pf::Rgb{0, 0, 0});
    int seen = 0;
    while (std::getline(lines, line)) {
        int x, y, r, g, b;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5) continue;
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) return m;
        m.topDown[static_cast<size_t>(x + y * m.width)] =
            pf::Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        ++seen;
    }
    m.ok = seen == m.width * m.height;
    return m;
}

// The three planes of a picture (row 0 at the bottom), as imSaveRGB takes them.
struct Planes {
    std::vector<unsigned char> r, g, b;
    explicit Planes(const pf::Picture& p) {
        for (const pf::Rgb& c : p.pixels) {
            r.push_back(c.r);
            g.push_back(c.g);
            b.push_back(c.b);
        }
    }
};

int save(const pf::Picture& p, const std::string& path, int format = IM_BMP) {
    Planes planes(p);
    return imSaveRGB(p.width, p.height, format, planes.r.data(), planes.g.data(), planes.b.data(),
                     path.c_str());
}

uint32_t le32(const std::vector<uint8_t>& v, size_t at) {
    return uint32_t{v[at]} | uint32_t{v[at + 1]} << 8 | uint32_t{v[at + 2]} << 16 |
           uint32_t{v[at + 3]} << 24;
}

class ImSaveTest : public ::testing::Test {
  protected:
    pf::TempDir dir;
};

TEST_F(ImSaveTest, SmallPicturesReadBackByImageMagick) {
    // Expectations are written in ImageMagick's own terms (top row first) so that the row
    // order is checked, not assumed.
    struct Case {
        const char* name;
        pf::Picture picture;
        std::vector<std::pair<std::pair<int, int>, pf::Rgb>> magick;  // (x, y from top) -> colour
    };
    pf::Picture leftRight(2, 1);
    leftRight.at(0, 0) = {255, 0, 0};
    leftRight.at(1, 0) = {0, 0, 255};
    pf::Picture bottomTop(1, 2);
    bottomTop.at(0, 0) = {255, 0, 0};  // the first pixel of the planes
    bottomTop.at(0, 1) = {0, 0, 255};
    const Case cases[] = {
        {"2 x 1: red left, blue right", leftRight, {{{0, 0}, {255, 0, 0}}, {{1, 0}, {0, 0, 255}}}},
        {"1 x 2: first pixel at the bottom",
         bottomTop,
         {{{0, 1}, {255, 0, 0}}, {{0, 0}, {0, 0, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("small.bmp");
        ASSERT_EQ(save(c.picture, path), IM_ERR_NONE);
        const MagickPixels m = readWithImageMagick(path);
        ASSERT_TRUE(m.ok);
        ASSERT_EQ(m.width, c.picture.width);
        ASSERT_EQ(m.height, c.picture.height);
        for (const auto& e : c.magick) {
            const pf::Rgb got = m.at(e.first.first, e.first.second);
            EXPECT_EQ(got, e.second)
                << "ImageMagick pixel " << e.first.first << "," << e.first.second << " is "
                << int(got.r) << "," << int(got.g) << "," << int(got.b);
        }
    }
}

TEST_F(ImSaveTest, WritesAnUncompressed24BitBmpOfEveryPixel) {
    const pf::Picture p = pf::asymmetricPicture(5, 3);  // 15-byte rows: padded on disk
    const std::string path = dir.file("picture.bmp");
    ASSERT_EQ(save(p, path), IM_ERR_NONE);

    const std::vector<uint8_t> bytes = pf::readFile(path);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(bytes, 2), bytes.size()) << "file size field";
    EXPECT_EQ(le32(bytes, 14), 40u) << "info header size";
    EXPECT_EQ(static_cast<int32_t>(le32(bytes, 22)), 3) << "positive height: stored bottom-up";
    EXPECT_EQ(bytes[28] | bytes[29] << 8, 24) << "bits per pixel";
    EXPECT_EQ(le32(bytes, 30), 0u) << "no compression";
    EXPECT_EQ(bytes.size(), 54u + 16u * 3u) << "rows padded to 16 bytes, no palette";

    std::string identify;
    ASSERT_EQ(pf::runCommand(std::string(pf::imageMagickIdentify()) + " -format '%m %w %h %z' " +
                                 pf::shellQuote(path) + " 2>&1",
                             &identify),
              0);
    EXPECT_EQ(identify, "BMP3 5 3 8") << "BMP3: the Windows 3 layout, 40-byte info header";

    const MagickPixels m = readWithImageMagick(path);
    ASSERT_TRUE(m.ok);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            EXPECT_EQ(m.at(x, p.height - 1 - y), p.at(x, y))
                << "(" << x << ", " << y << ") from the bottom";
}

TEST_F(ImSaveTest, ReplacesAnEarlierFileWhole) {
    const std::string path = dir.file("out.bmp");
    ASSERT_TRUE(pf::writeTextFile(path, std::string(5000, 'x')));
    ASSERT_EQ(save(pf::asymmetricPicture(2, 2), path), IM_ERR_NONE);
    const MagickPixels m = readWithImageMagick(path);
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(pf::readFile(path).size(), 54u + 2u * 8u);
    EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"out.bmp"})
        << "no temporary file left";
}

TEST_F(ImSaveTest, RefusedArgumentsWriteNothing) {
    struct Case {
        const char* name;
        int width, height, format;
        int error;
    };
    const Case cases[] = {
        {"width 0", 0, 1, IM_BMP, IM_ERR_DATA},
        {"height 0", 1, 0, IM_BMP, IM_ERR_DATA},
        {"negative width", -3, 2, IM_BMP, IM_ERR_DATA},
        {"a format other than BMP", 1, 1, IM_GIF, IM_ERR_FORMAT},
    };
    unsigned char plane[4] = {1, 2, 3, 4};
    for (const Case& c : cases) {
        const std::string path = dir.file("never.bmp");
        EXPECT_EQ(imSaveRGB(c.width, c.height, c.format, plane, plane, plane, path.c_str()),
                  c.error)
            << c.name;
        EXPECT_TRUE(pf::listFolder(dir.path()).empty()) << c.name;
    }
    EXPECT_EQ(imSaveRGB(1, 1, IM_BMP, plane, nullptr, plane, dir.file("x.bmp").c_str()),
              IM_ERR_DATA);
    EXPECT_EQ(imSaveRGB(1, 1, IM_BMP, plane, plane, plane, nullptr), IM_ERR_OPEN);
}

TEST_F(ImSaveTest, UnwritableFolderReturnsOpenErrorAndLeavesTheFileAlone) {
    // A folder that does not exist, one that is a file, and one where no file can be created
    // even by root (/proc), holding a file that must stay as it was.
    ASSERT_TRUE(pf::writeTextFile(dir.file("plain"), "a file, not a folder"));
    const std::string existing = "/proc/version";
    const std::vector<uint8_t> before = pf::readFile(existing);
    ASSERT_FALSE(before.empty());
    for (const std::string& path :
         {dir.file("no/such/folder.bmp"), dir.file("plain/out.bmp"), existing}) {
        EXPECT_EQ(save(pf::asymmetricPicture(2, 2), path), IM_ERR_OPEN) << path;
    }
    EXPECT_EQ(pf::readFile(existing), before);
    EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"plain"});
}

// Makes every write beyond `bytes` fail (as on a full disk) for the scope's lifetime.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool active() const { return active_; }

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(ImSaveTest, WriteFailureReturnsAccessErrorAndLeavesTheEarlierFile) {
    const std::string path = dir.file("keep.bmp");
    ASSERT_TRUE(pf::writeTextFile(path, "earlier"));
    int result;
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        result = save(pf::asymmetricPicture(16, 16), path);  // 822 bytes
    }
    EXPECT_EQ(result, IM_ERR_ACCESS);
    EXPECT_EQ(pf::readFile(path), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"keep.bmp"})
        << "no temporary file left";
}

TEST_F(ImSaveTest, SavedFileReadsBackThroughTheLayer) {
    const pf::Picture p = pf::asymmetricPicture(7, 4);
    const std::string path = dir.file("round.bmp");
    ASSERT_EQ(save(p, path), IM_ERR_NONE);
    int error = -1;
    imFile* file = imFileOpen(path.c_str(), &error);
    ASSERT_NE(file, nullptr) << error;
    imImage* image = imFileLoadBitmap(file, 0, &error);
    imFileClose(file);
    ASSERT_NE(image, nullptr) << error;
    ASSERT_EQ(image->color_space, IM_RGB);
    Planes planes(p);
    const auto* data = static_cast<const unsigned char*>(image->data[0]);
    const size_t n = planes.r.size();
    EXPECT_EQ(std::vector<unsigned char>(data, data + n), planes.r);
    EXPECT_EQ(std::vector<unsigned char>(data + n, data + 2 * n), planes.g);
    EXPECT_EQ(std::vector<unsigned char>(data + 2 * n, data + 3 * n), planes.b);
    imImageDestroy(image);
}

}  // namespace
