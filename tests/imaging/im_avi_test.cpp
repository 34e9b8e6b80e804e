// The AVI writer: files decoded by FFmpeg's command-line tools, the compressor chooser, and
// what failed or cancelled videos leave behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/imaging/im.h"
#include "platform/imaging/im_chooser.h"
#include "tests/support/picture_fixtures.h"

namespace pf = picture_fixtures;

namespace {

// ffprobe's view of the first video stream, key -> value.
std::map<std::string, std::string> probe(const std::string& path) {
    // Asks ffprobe for seven fields of the first video stream; -count_frames makes it decode the
    // whole stream so nb_read_frames is a real count, and noprint_wrappers leaves one key=value
    // pair per line.
    std::string text;
    const std::string command = std::string(pf::ffprobeTool()) +
                                " -v error -count_frames -select_streams v:0 -show_entries "
                                "stream=codec_name,codec_tag_string,width,height,r_frame_rate,avg_"
                                "frame_rate,nb_read_frames "
                                "-of default=noprint_wrappers=1 " +
                                pf::shellQuote(path) + " 2>/dev/null";
    std::map<std::string, std::string> values;
    // If ffprobe fails, the map comes back empty and callers that index it with operator[] get
    // empty strings, so the expectations fail instead of crashing.
    if (pf::runCommand(command, &text) != 0) return values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The line is split at the first '=' only, so a value that holds '=' stays whole; lines
        // without '=' are skipped.
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

// Every frame decoded by ffmpeg as RGB bytes, top row first.
std::vector<uint8_t> decodeRgb(const std::string& path) {
    std::string bytes;
    // Frames come out on stdout one after another, each w * h * 3 bytes of rgb24, top row first;
    // stderr is dropped so it cannot mix into the bytes.
    const std::string command = std::string(pf::ffmpegTool()) + " -v error -i " +
                                pf::shellQuote(path) + " -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    // On failure this returns an empty vector, which the size assertions in the tests catch before
    // decodedPixel indexes into it.
    if (pf::runCommand(command, &bytes) != 0) return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Frame f of a decoded stream, pixel (x, y) with y counted from the bottom.
pf::Rgb decodedPixel(const std::vector<uint8_t>& decoded, int w, int h, int f, int x, int y) {
    // Frames are stacked, and y counted from the bottom becomes row h - 1 - y. For example, w = 5,
    // h = 3, frame 1, pixel (2, 0): (15 + 2 * 5 + 2) * 3 = 81. The index is not range-checked, so
    // callers assert the decoded size first.
    const size_t at =
        (static_cast<size_t>(f) * w * h + static_cast<size_t>((h - 1 - y) * w + x)) * 3;
    return pf::Rgb{decoded[at], decoded[at + 1], decoded[at + 2]};
}

// What writeVideo saw: which error stopped it, if any, and how far it got.
struct Written {
    int error = IM_ERR_NONE;  // the first error any call returned
    // The code imFileNew stored, kept apart from error so a creation failure can be copied into
    // error.
    int newError = IM_ERR_NONE;
    int frames = 0;  // frames accepted
};

// Writes the frames through the whole call sequence of the render driver.
Written writeVideo(const std::string& path, const char* compression, float fps,
                   const std::vector<pf::Picture>& frames) {
    // Runs the same sequence for every call: create, set the compression and FPS, then declare and
    // write each frame, then close.
    Written w;
    // When creation fails nothing was opened, so this returns at once with frames still 0 and
    // without calling imFileClose.
    imFile* file = imFileNew(path.c_str(), "AVI", &w.newError);
    if (!file) {
        w.error = w.newError;
        return w;
    }
    // The compression name is passed through as given, nullptr included. Neither this call nor the
    // FPS one is checked, so a bad value can only show up as an error from a frame call.
    imFileSetInfo(file, compression);
    imFileSetAttribute(file, "FPS", IM_FLOAT, 1, &fps);
    for (const pf::Picture& p : frames) {
        // Each frame is declared before its data is written. Data written before any declaration
        // is refused (see FrameDeclarationsAreChecked).
        int e = imFileWriteImageInfo(file, p.width, p.height, IM_RGB | IM_PACKED, IM_BYTE);
        if (e == IM_ERR_NONE) {
            std::vector<uint8_t> bytes = p.packedRgb();
            e = imFileWriteImageData(file, bytes.data());
        }
        // The loop stops at the first failing call, so error is that call's code and frames counts
        // only the frames written before it.
        if (e != IM_ERR_NONE) {
            w.error = e;
            break;
        }
        ++w.frames;
    }
    // Close runs even after an error, because the tests then check what the failed video left on
    // disk.
    imFileClose(file);
    return w;
}

// Builds count fixture pictures of w x h, passing each its index i.
std::vector<pf::Picture> asymmetricFrames(int w, int h, int count) {
    std::vector<pf::Picture> frames;
    for (int i = 0; i < count; ++i) frames.push_back(pf::asymmetricPicture(w, h, i));
    return frames;
}

class ImAviTest : public ::testing::Test {
  protected:
    // Every fixture test starts with AVI registered. TearDown clears any chooser, so a chooser set
    // by one test cannot reach the next; CustomWithoutAChooserWritesUncompressed depends on that.
    void SetUp() override { imFormatRegisterAVI(); }
    void TearDown() override { imSetCompressionChooser(nullptr); }
    // A temporary folder for each test, used by the tests that list its contents.
    pf::TempDir dir;
};

// Returns 0 when "AVI" is refused before registration and accepted after it.
int registrationOutcome(const pf::TempDir& d) {
    // Each step that fails returns its own code, 1 to 3, because only the exit code crosses back
    // from the child process.
    int error = IM_ERR_NONE;
    imFile* before = imFileNew(d.file("a.avi").c_str(), "AVI", &error);
    // Before registration, creation must return null with IM_ERR_FORMAT.
    if (before || error != IM_ERR_FORMAT) return 1;
    // The refused creation must also leave the folder empty.
    if (!pf::listFolder(d.path()).empty()) return 2;
    imFormatRegisterAVI();
    imFormatRegisterAVI();  // twice is harmless
    // The same name is used again; it must be accepted now that AVI is registered.
    imFile* after = imFileNew(d.file("a.avi").c_str(), "AVI", &error);
    if (!after || error != IM_ERR_NONE) return 3;
    imFileClose(after);
    return 0;
}

TEST(ImAviRegistration, AviIsUnknownUntilRegistered) {
    // In a fresh process, whatever ran before in this one. The folder goes before _Exit,
    // which runs no destructors.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // ExitedWithCode(0) passes only when all three steps held; any other code names the first step
    // that failed. The inner scope lets TempDir delete the folder before _Exit.
    EXPECT_EXIT(
        {
            int code;
            {
                pf::TempDir d;
                code = registrationOutcome(d);
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ImAviTest, LosslessFramesDecodeExactlyAndUpright) {
    // 5 x 3: odd width, so rows of uncompressed frames are padded inside the file.
    const int w = 5, h = 3, n = 4;
    // For frames[f] to match pixel for pixel, the four frames are decoded and compared one by one.
    const std::vector<pf::Picture> frames = asymmetricFrames(w, h, n);
    struct Case {
        const char* compression;
        const char* codec;
    };
    // Both are lossless, so exact equality is expected; the codec name shows which encoder
    // actually wrote the file.
    for (const Case& c : {Case{"NONE", "rawvideo"}, Case{"FFV1", "ffv1"}}) {
        SCOPED_TRACE(c.compression);
        const std::string path = dir.file(std::string(c.compression) + ".avi");
        const Written written = writeVideo(path, c.compression, 48.0f, frames);
        ASSERT_EQ(written.error, IM_ERR_NONE);
        std::map<std::string, std::string> info = probe(path);
        EXPECT_EQ(info["codec_name"], c.codec);
        EXPECT_EQ(info["width"], std::to_string(w));
        EXPECT_EQ(info["height"], std::to_string(h));
        // Both the nominal rate and the average rate must be 48/1, so the frame timing is uniform.
        EXPECT_EQ(info["r_frame_rate"], "48/1");
        EXPECT_EQ(info["avg_frame_rate"], "48/1");
        EXPECT_EQ(info["nb_read_frames"], std::to_string(n));
        const std::vector<uint8_t> decoded = decodeRgb(path);
        // For 5 x 3 pixels, 3 bytes each, 4 frames: 180 bytes. This check also guards the
        // unchecked indexing in decodedPixel.
        ASSERT_EQ(decoded.size(), static_cast<size_t>(w * h * 3 * n));
        // decodedPixel and the fixture both count y from the bottom, so a file stored upside down
        // fails here.
        for (int f = 0; f < n; ++f)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(decodedPixel(decoded, w, h, f, x, y), frames[f].at(x, y))
                        << "frame " << f << " (" << x << ", " << y << ") from the bottom";
    }
}

// A frame a lossy codec keeps recognisable: red in the bottom half, blue in the top half,
// with a green square in the bottom left corner.
pf::Picture blockFrame(int w, int h) {
    // With the 32 x 32 size used below: green where x < 8 and y < 8, red elsewhere below y = 16,
    // blue from y = 16 up.
    pf::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.at(x, y) = (x < w / 4 && y < h / 4)
                             ? pf::Rgb{0, 255, 0}
                             : (y < h / 2 ? pf::Rgb{255, 0, 0} : pf::Rgb{0, 0, 255});
    return p;
}

// Compares channel by channel, so one channel far off fails even when the others match.
bool near(const pf::Rgb& a, const pf::Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

TEST_F(ImAviTest, EveryCompressionPlaysUprightAt48Fps) {
    const int w = 32, h = 32, n = 3;
    // The same frame n times, so the same sample points hold in every frame.
    const std::vector<pf::Picture> frames(n, blockFrame(w, h));
    struct Case {
        const char* compression;
        const char* codec;
        const char* tag;  // empty: not checked
    };
    // Each row gives the name passed to imFileSetInfo, the codec ffprobe must report, and the
    // stream tag; CINEPACK is written with the tag cvid.
    const Case cases[] = {
        {"MJPG", "mjpeg", "MJPG"},    {"XVID", "mpeg4", "XVID"},
        {"DIVX", "mpeg4", "DIVX"},    {"FMP4", "mpeg4", "FMP4"},
        {"H264", "h264", "H264"},     {"MP42", "msmpeg4v2", "MP42"},
        {"I420", "rawvideo", "I420"}, {"CINEPACK", "cinepak", "cvid"},
        {"RLE", "rawvideo", ""},      {"WXYZ", "rawvideo", ""},  // no encoder: uncompressed
        {nullptr, "rawvideo", ""},                               // null: the default, NONE
    };
    for (const Case& c : cases) {
        const std::string name = c.compression ? c.compression : "null";
        SCOPED_TRACE(name);
        const std::string path = dir.file(name + ".avi");
        const Written written = writeVideo(path, c.compression, 48.0f, frames);
        ASSERT_EQ(written.error, IM_ERR_NONE);
        std::map<std::string, std::string> info = probe(path);
        EXPECT_EQ(info["codec_name"], c.codec);
        // Every tag in the table is a string, so it is tested for being empty, never for being
        // null.
        if (*c.tag) {
            EXPECT_EQ(info["codec_tag_string"], c.tag);
        }
        EXPECT_EQ(info["width"], "32");
        EXPECT_EQ(info["height"], "32");
        EXPECT_EQ(info["r_frame_rate"], "48/1");
        EXPECT_EQ(info["nb_read_frames"], std::to_string(n));
        const std::vector<uint8_t> decoded = decodeRgb(path);
        // 32 * 32 * 3 bytes for each of 3 frames: 9216.
        ASSERT_EQ(decoded.size(), static_cast<size_t>(w * h * 3 * n));
        for (int f = 0; f < n; ++f) {
            // Sample well inside each block, away from the edges that lossy codecs blur.
            EXPECT_TRUE(near(decodedPixel(decoded, w, h, f, 3, 3), {0, 255, 0}, 40))
                << "frame " << f << " corner";
            EXPECT_TRUE(near(decodedPixel(decoded, w, h, f, 24, 10), {255, 0, 0}, 40))
                << "frame " << f << " bottom";
            EXPECT_TRUE(near(decodedPixel(decoded, w, h, f, 16, 26), {0, 0, 255}, 40))
                << "frame " << f << " top";
        }
    }
}

TEST_F(ImAviTest, FrameRateComesFromTheFloatAttribute) {
    struct Case {
        float fps;
        const char* rate;
    };
    // The rate comes back as a reduced fraction: 12.5 frames per second is 25/2. Each case
    // overwrites the same file.
    for (const Case& c : {Case{48.0f, "48/1"}, Case{12.5f, "25/2"}, Case{15.0f, "15/1"}}) {
        const std::string path = dir.file("rate.avi");
        ASSERT_EQ(writeVideo(path, "NONE", c.fps, asymmetricFrames(2, 2, 2)).error, IM_ERR_NONE)
            << c.fps;
        EXPECT_EQ(probe(path)["r_frame_rate"], c.rate) << c.fps;
    }
    // Without the attribute the file plays at 15 frames per second.
    int error;
    // writeVideo is not used here because it always sets FPS. Neither the attribute nor
    // imFileSetInfo is called, so the default frame rate is what gets tested.
    imFile* file = imFileNew(dir.file("default.avi").c_str(), "AVI", &error);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes = pf::asymmetricPicture(2, 2).packedRgb();
    ASSERT_EQ(imFileWriteImageInfo(file, 2, 2, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_NONE);
    ASSERT_EQ(imFileWriteImageData(file, bytes.data()), IM_ERR_NONE);
    imFileClose(file);
    EXPECT_EQ(probe(dir.file("default.avi"))["r_frame_rate"], "15/1");
}

TEST_F(ImAviTest, SameFramesWriteTheSameBytes) {
    const std::vector<pf::Picture> frames = asymmetricFrames(16, 8, 3);
    // Each compression writes the same frames twice to two files. Any byte that differs between
    // runs, such as a time stamp or an uninitialised one, fails the comparison.
    for (const char* compression : {"NONE", "FFV1", "MJPG", "XVID", "H264"}) {
        ASSERT_EQ(writeVideo(dir.file("a.avi"), compression, 48.0f, frames).error, IM_ERR_NONE)
            << compression;
        ASSERT_EQ(writeVideo(dir.file("b.avi"), compression, 48.0f, frames).error, IM_ERR_NONE)
            << compression;
        const std::vector<uint8_t> a = pf::readFile(dir.file("a.avi"));
        // Without this check, two empty reads would compare equal and pass.
        EXPECT_FALSE(a.empty()) << compression;
        EXPECT_EQ(a, pf::readFile(dir.file("b.avi"))) << compression;
    }
}

// ---- the compressor chooser ----

struct ChooserLog {
    // A global, because the chooser is a plain function pointer with no user data to carry a log.
    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    int calls = 0;
    // Matched against the offered names. When no name matches, the chooser returns -1.
    std::string answer;  // the name to choose; empty: cancel
};
// Each chooser test resets this at its start, because it outlives the tests.
ChooserLog chooserLog;

// Records the offer and answers with the index of the name that equals answer. The arrays are
// copied into strings so they can still be checked after the call returns.
int testChooser(int count, const char* const* names, const char* const* descriptions) {
    ++chooserLog.calls;
    chooserLog.names.assign(names, names + count);
    chooserLog.descriptions.assign(descriptions, descriptions + count);
    for (int i = 0; i < count; ++i)
        if (chooserLog.answer == names[i]) return i;
    return -1;
}

// Returns count, one past the last valid index. The writer must treat this like a cancel.
int outOfRangeChooser(int count, const char* const*, const char* const*) {
    return count;
}

TEST_F(ImAviTest, CustomAsksTheChooserOnceAndUsesItsAnswer) {
    chooserLog = ChooserLog{};
    chooserLog.answer = "FFV1";
    imSetCompressionChooser(testChooser);
    const std::vector<pf::Picture> frames = asymmetricFrames(4, 2, 3);
    const std::string path = dir.file("custom.avi");
    ASSERT_EQ(writeVideo(path, "CUSTOM", 48.0f, frames).error, IM_ERR_NONE);
    // Three frames are written, but the chooser runs at the first frame only.
    EXPECT_EQ(chooserLog.calls, 1) << "asked at the first frame only";
    for (const char* offered : {"NONE", "MJPG", "FFV1"}) {
        EXPECT_NE(std::find(chooserLog.names.begin(), chooserLog.names.end(), offered),
                  chooserLog.names.end())
            << offered << " not offered";
    }
    // Descriptions pair one to one with names, and each must carry text.
    ASSERT_EQ(chooserLog.descriptions.size(), chooserLog.names.size());
    for (const std::string& d : chooserLog.descriptions) EXPECT_FALSE(d.empty());
    std::map<std::string, std::string> info = probe(path);
    EXPECT_EQ(info["codec_name"], "ffv1");
    EXPECT_EQ(info["nb_read_frames"], "3");

    // Every name offered is one imFileSetInfo takes: choosing it writes a playable file.
    const std::vector<std::string> offered = chooserLog.names;
    for (const std::string& name : offered) {
        chooserLog.answer = name;
        const std::string each = dir.file("each.avi");
        // 16 x 16 frames, so encoders that refuse odd sizes, as H264 does in
        // EncoderRefusingTheSizeReportsCompressError, can still take them.
        EXPECT_EQ(writeVideo(each, "CUSTOM", 48.0f, asymmetricFrames(16, 16, 2)).error, IM_ERR_NONE)
            << name;
        EXPECT_EQ(probe(each)["nb_read_frames"], "2") << name;
    }
}

TEST_F(ImAviTest, CancelledChoiceFailsAndLeavesTheEarlierFile) {
    // The answer stays empty, so testChooser returns -1 for the "cancel" case.
    chooserLog = ChooserLog{};  // answer empty: cancel
    struct Case {
        const char* name;
        imCompressionChooser chooser;
    };
    for (const Case& c :
         {Case{"cancel", testChooser}, Case{"index out of range", outOfRangeChooser}}) {
        SCOPED_TRACE(c.name);
        imSetCompressionChooser(c.chooser);
        const std::string path = dir.file("chess_video.avi");
        // The file at the target path holds other content before the write starts, so the test can
        // check what survives.
        ASSERT_TRUE(pf::writeTextFile(path, "earlier video"));
        int error;
        imFile* file = imFileNew(path.c_str(), "AVI", &error);
        ASSERT_NE(file, nullptr);
        imFileSetInfo(file, "CUSTOM");
        std::vector<uint8_t> bytes = pf::asymmetricPicture(4, 4).packedRgb();
        // The cancel is reported at the first declaration as IM_ERR_COMPRESS. Data and later
        // declarations keep failing, so no frame gets in.
        EXPECT_EQ(imFileWriteImageInfo(file, 4, 4, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_COMPRESS);
        EXPECT_NE(imFileWriteImageData(file, bytes.data()), IM_ERR_NONE)
            << "no frame after a cancel";
        EXPECT_EQ(imFileWriteImageInfo(file, 4, 4, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_COMPRESS);
        imFileClose(file);
        // The file that was already there comes back byte for byte.
        EXPECT_EQ(pf::readFile(path), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ',
                                                            'v', 'i', 'd', 'e', 'o'}));
        // No other file remains in the folder.
        EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"chess_video.avi"});
    }
}

TEST_F(ImAviTest, CustomWithoutAChooserWritesUncompressed) {
    const std::string path = dir.file("plain.avi");
    ASSERT_EQ(writeVideo(path, "CUSTOM", 48.0f, asymmetricFrames(3, 3, 2)).error, IM_ERR_NONE);
    // TearDown left no chooser, so CUSTOM falls back to uncompressed frames.
    EXPECT_EQ(probe(path)["codec_name"], "rawvideo");
}

// ---- failures ----

TEST_F(ImAviTest, UnwritableFolderFailsAtCreation) {
    // An existing file that cannot be written to.
    const std::string existing = "/proc/version";
    const std::vector<uint8_t> before = pf::readFile(existing);
    // A missing parent folder and an unwritable file both fail at creation with IM_ERR_OPEN.
    for (const std::string& path : {dir.file("missing/folder.avi"), existing}) {
        int error = IM_ERR_NONE;
        EXPECT_EQ(imFileNew(path.c_str(), "AVI", &error), nullptr) << path;
        EXPECT_EQ(error, IM_ERR_OPEN) << path;
    }
    // The unwritable file is unchanged, and nothing appeared in the test folder, not even the
    // missing subfolder.
    EXPECT_EQ(pf::readFile(existing), before);
    EXPECT_TRUE(pf::listFolder(dir.path()).empty());
    int error = IM_ERR_NONE;
    // An existing folder as the target is refused with the same code.
    EXPECT_EQ(imFileNew(dir.path().c_str(), "AVI", &error), nullptr) << "a folder is no target";
    EXPECT_EQ(error, IM_ERR_OPEN);
}

TEST_F(ImAviTest, WriteFailureMidwayLeavesTheEarlierFile) {
    const std::string path = dir.file("chess_video.avi");
    ASSERT_TRUE(pf::writeTextFile(path, "earlier"));
    struct rlimit saved;
    // The current limit is saved so it can be restored right after the write, before the checks
    // that read files.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, writing past the limit makes the write fail with an error instead of
    // ending the process.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 200000;  // the header fits; frames of 48 KB soon do not
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Each 128 x 128 frame is 128 * 128 * 3 = 49152 bytes, so about four frames reach 200000.
    const Written written = writeVideo(path, "NONE", 48.0f, asymmetricFrames(128, 128, 12));
    // The limit and the handler are restored at once, so the reads below and the later tests run
    // without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // 12 frames of 48 KB cannot pass a limit of 200 KB: a frame reports the failure.
    EXPECT_EQ(written.error, IM_ERR_ACCESS);
    EXPECT_LT(written.frames, 12);
    // A failed write keeps the earlier content of the target intact.
    EXPECT_EQ(pf::readFile(path), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"chess_video.avi"});
}

TEST_F(ImAviTest, NothingAppearsUntilAFrameIsWrittenAndClosed) {
    const std::string path = dir.file("v.avi");
    int error;
    imFile* file = imFileNew(path.c_str(), "AVI", &error);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes = pf::asymmetricPicture(4, 4).packedRgb();
    ASSERT_EQ(imFileWriteImageInfo(file, 4, 4, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_NONE);
    ASSERT_EQ(imFileWriteImageData(file, bytes.data()), IM_ERR_NONE);
    // The target path stays absent while frames are being written; the file appears only at close.
    EXPECT_FALSE(pf::fileExists(path)) << "not before imFileClose";
    imFileClose(file);
    EXPECT_TRUE(pf::fileExists(path));

    // Closed without a frame: no file at all.
    const std::string empty = dir.file("empty.avi");
    file = imFileNew(empty.c_str(), "AVI", &error);
    ASSERT_NE(file, nullptr);
    // A frame is declared, but no data is written.
    ASSERT_EQ(imFileWriteImageInfo(file, 4, 4, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_NONE);
    imFileClose(file);
    // Closing with no frame written creates nothing, so only v.avi is listed.
    EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"v.avi"});
}

TEST_F(ImAviTest, FrameDeclarationsAreChecked) {
    struct Case {
        const char* name;
        int width, height, mode, type;
        int error;
    };
    // After a first frame of 8 x 6 packed RGB bytes.
    const Case later[] = {
        {"same again", 8, 6, IM_RGB | IM_PACKED, IM_BYTE, IM_ERR_NONE},
        {"another width", 9, 6, IM_RGB | IM_PACKED, IM_BYTE, IM_ERR_DATA},
        {"another height", 8, 5, IM_RGB | IM_PACKED, IM_BYTE, IM_ERR_DATA},
        {"planes instead of packed", 8, 6, IM_RGB, IM_BYTE, IM_ERR_DATA},
        {"grey", 8, 6, IM_GRAY | IM_PACKED, IM_BYTE, IM_ERR_DATA},
        {"floats", 8, 6, IM_RGB | IM_PACKED, IM_FLOAT, IM_ERR_DATA},
    };
    int error;
    imFile* file = imFileNew(dir.file("checked.avi").c_str(), "AVI", &error);
    ASSERT_NE(file, nullptr);
    // Data before any declaration is refused before the pointer is read, so nullptr is enough
    // here.
    EXPECT_EQ(imFileWriteImageData(file, nullptr), IM_ERR_DATA) << "data before any declaration";
    EXPECT_EQ(imFileWriteImageInfo(file, 0, 6, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_DATA)
        << "width 0";
    ASSERT_EQ(imFileWriteImageInfo(file, 8, 6, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_NONE);
    for (const Case& c : later)
        EXPECT_EQ(imFileWriteImageInfo(file, c.width, c.height, c.mode, c.type), c.error) << c.name;
    std::vector<uint8_t> bytes = pf::asymmetricPicture(8, 6).packedRgb();
    EXPECT_EQ(imFileWriteImageData(file, bytes.data()), IM_ERR_NONE);
    imFileClose(file);
    // Declarations alone add no frame, and the refused ones do not spoil the writer: the one data
    // write makes one frame.
    EXPECT_EQ(probe(dir.file("checked.avi"))["nb_read_frames"], "1");

    // Asking for BMP as a write format fails with IM_ERR_FORMAT.
    file = imFileNew(dir.file("x.avi").c_str(), "BMP", &error);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(error, IM_ERR_FORMAT);
}

TEST_F(ImAviTest, EncoderRefusingTheSizeReportsCompressError) {
    // H.264 in 4:2:0 needs even sizes; H.263 takes only its standard sizes.
    for (const char* compression : {"H264", "M263"}) {
        const std::string path = dir.file("odd.avi");
        ASSERT_TRUE(pf::writeTextFile(path, "earlier"));
        // At 5 x 3, both sizes are odd.
        const Written written = writeVideo(path, compression, 48.0f, asymmetricFrames(5, 3, 2));
        EXPECT_EQ(written.error, IM_ERR_COMPRESS) << compression;
        // The encoder refuses the size at the first frame, so no frame is accepted and the 7-byte
        // earlier file stays as it was.
        EXPECT_EQ(written.frames, 0) << compression;
        EXPECT_EQ(pf::readFile(path).size(), 7u) << compression;
        EXPECT_EQ(pf::listFolder(dir.path()), std::vector<std::string>{"odd.avi"}) << compression;
    }
}

TEST_F(ImAviTest, InvalidFrameRateIsRefused) {
    // Zero, negative and NaN rates.
    for (float fps : {0.0f, -48.0f, std::numeric_limits<float>::quiet_NaN()}) {
        const Written written =
            writeVideo(dir.file("bad.avi"), "NONE", fps, asymmetricFrames(2, 2, 1));
        // writeVideo ignores what imFileSetAttribute returns, so this error must come from a frame
        // call.
        EXPECT_EQ(written.error, IM_ERR_DATA) << fps;
    }
    // Every case is refused, so bad.avi never appears in the folder.
    EXPECT_TRUE(pf::listFolder(dir.path()).empty());
}

}  // namespace
