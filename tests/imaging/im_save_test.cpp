// imSaveRGB: the BMP it writes, read back by ImageMagick and FFmpeg, the sizes it refuses, and
// what a failed save leaves behind.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/imaging/im.h"
#include "platform/imaging/im_private.h"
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

// What FFmpeg's own tools make of a BMP: its size (0 x 0 when ffprobe cannot read it) and
// its pixels decoded as RGB bytes, top row first.
struct FfmpegView {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> topDownRgb;
};

FfmpegView readWithFfmpeg(const std::string& path) {
    FfmpegView view;
    std::string text;
    if (pf::runCommand(std::string(pf::ffprobeTool()) +
                           " -v error -select_streams v:0 -show_entries stream=width,height "
                           "-of csv=p=0:s=x " +
                           pf::shellQuote(path) + " 2>/dev/null",
                       &text) != 0 ||
        std::sscanf(text.c_str(), "%dx%d", &view.width, &view.height) != 2)
        return FfmpegView();
    std::string bytes;
    if (pf::runCommand(std::string(pf::ffmpegTool()) + " -v error -i " + pf::shellQuote(path) +
                           " -f rawvideo -pix_fmt rgb24 - 2>/dev/null",
                       &bytes) == 0)
        view.topDownRgb.assign(bytes.begin(), bytes.end());
    return view;
}

TEST_F(ImSaveTest, SidesBeyondSixteenBitsAreWrittenAndReadBackByFfmpeg) {
    // ImageMagick's default policy stops at 16000 pixels a side, so FFmpeg reads these.
    const struct { int width, height; } sizes[] = {{40000, 2}, {2, 40000}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const pf::Picture p = pf::asymmetricPicture(size.width, size.height);
        const std::string path = dir.file("large.bmp");
        ASSERT_EQ(save(p, path), IM_ERR_NONE);
        const FfmpegView view = readWithFfmpeg(path);
        ASSERT_EQ(view.width, size.width);
        ASSERT_EQ(view.height, size.height);
        ASSERT_EQ(view.topDownRgb.size(), p.pixels.size() * 3);
        int wrong = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const size_t at = 3 * (static_cast<size_t>(p.height - 1 - y) * p.width + x);
                const pf::Rgb got{view.topDownRgb[at], view.topDownRgb[at + 1],
                                  view.topDownRgb[at + 2]};
                if (got != p.at(x, y) && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") from the bottom";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ImSaveTest, WritesUpToTheEncodersOwnPictureSizeLimit) {
    // The tallest picture one pixel wide that FFmpeg's encoder takes: 8 (w + 128) (h + 128)
    // must stay below 2^31 - 1. FFmpeg's decoder pads the width to 64 before it checks, so
    // it cannot decode this one: ffprobe reads the headers, and the rows on disk are compared
    // with the test's own BMP of the picture.
    const pf::Picture p = pf::asymmetricPicture(1, 2080767);
    const std::string path = dir.file("tall.bmp");
    ASSERT_EQ(save(p, path), IM_ERR_NONE);
    std::string size;
    pf::runCommand(std::string(pf::ffprobeTool()) +
                       " -v error -select_streams v:0 -show_entries stream=codec_name,width,height "
                       "-of csv=p=0 " +
                       pf::shellQuote(path) + " 2>/dev/null",
                   &size);
    EXPECT_EQ(size, "bmp,1,2080767\n");
    const std::vector<uint8_t> written = pf::readFile(path);
    const std::vector<uint8_t> expected = pf::bmp24(p);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(le32(written, 2), written.size()) << "file size field";
    EXPECT_TRUE(std::equal(written.begin() + 54, written.end(), expected.begin() + 54))
        << "the rows differ from the picture's";
}

TEST(BmpSizeField, HoldsFilesUpToFourGibibytesLessOneByte) {
    // 54 header bytes, then rows of 3 w bytes padded to a multiple of four: the largest
    // height for each width worked out by hand, and one row more.
    struct Case {
        int width, height;
        bool fits;
    };
    const Case cases[] = {
        {1, 1073741810, true},  {1, 1073741811, false},  // rows of 4 bytes, 1 of them padding
        {2, 536870905, true},   {2, 536870906, false},   // 8 bytes, 2 padding
        {3, 357913936, true},   {3, 357913937, false},   // 12 bytes, 3 padding
        {4, 357913936, true},   {4, 357913937, false},   // 12 bytes, none
        {65535, 21845, true},   {65535, 21846, false},   // 196608 bytes
        {2147483647, 1, false}, {1, 2147483647, false}, {2147483647, 2147483647, false},
        {0, 1, false},          {1, 0, false},          {-1, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(im_detail::bmpFitsSizeField(c.width, c.height), c.fits)
            << c.width << " x " << c.height;
    }
}

// Planes of width x height bytes that the writer may not touch: address space only, no
// memory behind it, so a writer that read or copied them before refusing would crash here
// instead of allocating gigabytes.
class UntouchablePlanes {
  public:
    UntouchablePlanes(int width, int height)
        : size_(static_cast<size_t>(width) * static_cast<size_t>(height)) {
        for (void*& plane : planes_) {
            plane =
                mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        }
    }
    ~UntouchablePlanes() {
        for (void* plane : planes_)
            if (plane != MAP_FAILED) munmap(plane, size_);
    }
    UntouchablePlanes(const UntouchablePlanes&) = delete;
    UntouchablePlanes& operator=(const UntouchablePlanes&) = delete;

    bool ok() const {
        return planes_[0] != MAP_FAILED && planes_[1] != MAP_FAILED && planes_[2] != MAP_FAILED;
    }
    unsigned char* plane(int i) const { return static_cast<unsigned char*>(planes_[i]); }

  private:
    size_t size_;
    void* planes_[3] = {MAP_FAILED, MAP_FAILED, MAP_FAILED};
};

TEST_F(ImSaveTest, SizesTheFormatOrTheEncoderCannotHoldLeaveTheEarlierFile) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        // 65535 * 3 bytes a row, padded to 196608: 54 + 196608 * 21846 > 2^32 - 1.
        {"the file would pass the BMP's 32-bit size field", 65535, 21846},
        {"both sides at 65535: a file of 12 GiB", 65535, 65535},
        {"a 1.2 GB file, beyond FFmpeg's picture-size limit", 20000, 20000},
        {"one row past FFmpeg's limit for a picture one pixel wide", 1, 2080768},
    };
    const std::string path = dir.file("chess_image.bmp");
    ASSERT_TRUE(pf::writeTextFile(path, "earlier"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UntouchablePlanes planes(c.width, c.height);
        ASSERT_TRUE(planes.ok());
        EXPECT_EQ(imSaveRGB(c.width, c.height, IM_BMP, planes.plane(0), planes.plane(1),
                            planes.plane(2), path.c_str()),
                  IM_ERR_DATA);
        EXPECT_EQ(pf::readFile(path), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
        EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"chess_image.bmp"})
            << "no temporary file left";
    }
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
