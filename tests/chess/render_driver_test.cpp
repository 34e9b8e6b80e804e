#include "chess/render_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chess/chess_game.h"
#include "chess/scene_content.h"
#include "chess_request.h"
#include "engine/rgb_image.h"
#include "picture_fixtures.h"
#include "platform/imaging/im.h"
#include "platform/imaging/im_chooser.h"
#include "tests/support/alloc_counter.h"

#if defined(__SANITIZE_ADDRESS__)
// The picture that cannot be allocated is asked for with a size no allocator can serve; the
// sanitizer's allocator is to answer null there, as the system's does.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif

namespace {

using picture_fixtures::readFile;
using picture_fixtures::shellQuote;
using picture_fixtures::TempDir;
using picture_fixtures::writeFile;
using Bytes = std::vector<unsigned char>;

// What a command printed on standard output.
std::string output(const std::string& command) {
    std::string text;
    picture_fixtures::runCommand(command, &text);
    return text;
}

struct Request {
    float eyeX = -45, eyeY = -45, eyeZ = 10;
    float atX = 0, atY = 0, atZ = 0;
    float eyeDistance = 2;
    float red = 1, green = 1, blue = 1;
    int width = 32, height = 16;
};

void render(const Request& r, bool video) {
    renderChess(r.eyeX, r.eyeY, r.eyeZ, r.atX, r.atY, r.atZ, r.eyeDistance, r.red, r.green, r.blue,
                r.width, r.height, video);
}

// The chooser's answer for the next video, and what it was offered.
std::string chooserAnswer;
int chooserCalls = 0;
std::vector<std::string> chooserOffer;

int fixedChooser(int count, const char* const* names, const char* const*) {
    ++chooserCalls;
    chooserOffer.assign(names, names + count);
    for (int i = 0; i < count; ++i) {
        if (chooserAnswer == names[i]) return i;
    }
    return -1;  // cancelled
}

// Every test runs in a folder of its own: the driver writes into the working directory.
class DriverTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string previous;

    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        previous = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.path());
        chooserCalls = 0;
        chooserOffer.clear();
    }
    void TearDown() override {
        imSetCompressionChooser(nullptr);
        std::filesystem::current_path(previous);
    }
    void choose(const std::string& compression) {
        chooserAnswer = compression;
        imSetCompressionChooser(fixedChooser);
    }
    // The folder's file names, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names = picture_fixtures::listFolder(dir.path());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A picture or a video decoded by FFmpeg's own tool to RGB bytes, top row first.
Bytes decodeRgb(const std::string& path) {
    const std::string out = output(std::string(picture_fixtures::ffmpegTool()) + " -v error -i " +
                                   shellQuote(path) + " -f rawvideo -pix_fmt rgb24 -");
    return Bytes(out.begin(), out.end());
}

// One frame of top-down RGB rows turned into the driver's layout: row 0 at the bottom.
Bytes bottomUp(const Bytes& topDown, std::size_t offset, int width, int height) {
    Bytes out(static_cast<std::size_t>(width) * height * 3);
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y) {
        std::copy(topDown.begin() + offset + (height - 1 - y) * row,
                  topDown.begin() + offset + (height - y) * row, out.begin() + y * row);
    }
    return out;
}

std::string probe(const std::string& path, const std::string& entries) {
    return output(std::string(picture_fixtures::ffprobeTool()) +
                  " -v error -count_frames -select_streams v:0 -show_entries " + entries +
                  " -of default=noprint_wrappers=1 " + shellQuote(path));
}

// The still of a request, rendered by the test's own camera after replaying sixty steps.
Bytes replayStill(const Request& r) {
    ChessRequest setup;
    StereoCamera camera(&chessScene, Vec(r.eyeX, r.eyeY, r.eyeZ), r.eyeDistance,
                        Vec(r.atX, r.atY, r.atZ), Vec(0, 0, 1), 0.5236f, 2.0f);
    camera.setColorFactors(r.red, r.green, r.blue);
    ChessGame game;
    for (int i = 0; i < 60; ++i) game.step();
    Bytes picture(static_cast<std::size_t>(r.width) * r.height * 3);
    camera.renderAnaglyph(picture.data(), r.width, r.height);
    return picture;
}

// Frames k of the video of a request: frame k is the anaglyph after step k + 1, seen from
// the orbit's k-th eye point.
std::vector<Bytes> replayFrames(const Request& r, const std::vector<int>& frames) {
    ChessRequest setup;
    StereoCamera camera(&chessScene, Vec(r.eyeX, r.eyeY, r.eyeZ), r.eyeDistance,
                        Vec(r.atX, r.atY, r.atZ), Vec(0, 0, 1), 0.5236f, 2.0f);
    camera.setColorFactors(r.red, r.green, r.blue);
    ChessGame game;
    std::vector<Bytes> out;
    const std::set<int> wanted(frames.begin(), frames.end());
    for (int k = 0; k <= *wanted.rbegin(); ++k) {
        game.step();
        if (!wanted.count(k)) continue;
        orbitCamera(camera, k);
        Bytes picture(static_cast<std::size_t>(r.width) * r.height * 3);
        camera.renderAnaglyph(picture.data(), r.width, r.height);
        out.push_back(picture);
    }
    return out;
}

// What the requests leave in the long-lived content.
void expectRequestLeftNothingBehind() {
    EXPECT_TRUE(pawnModels.empty());
    EXPECT_TRUE(chessScene.objects.empty());
    EXPECT_TRUE(chessScene.lights.empty());
}

TEST_F(DriverTest, SizeBelowOneWritesNothingAndChangesNothing) {
    const int sizes[][2] = {{0, 16}, {32, -5}, {0, 0}, {-1, -1}, {INT_MIN, 8}};
    Light sentinelLight;
    for (const auto& size : sizes) {
        for (bool video : {false, true}) {
            SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]) +
                         (video ? " video" : " still"));
            moveList = {"sentinel"};
            chessScene.reset();
            chessScene.addLight(&sentinelLight);
            knightB1->translate(0, 0, 3);
            const Vec knight = knightB1->position;
            Request r;
            r.width = size[0];
            r.height = size[1];
            render(r, video);
            EXPECT_TRUE(files().empty());
            EXPECT_EQ(moveList, std::vector<std::string>{"sentinel"});
            EXPECT_EQ(knightB1->position.z, knight.z);  // officers not reset
            ASSERT_EQ(chessScene.lights.size(), 1u);
            EXPECT_TRUE(chessScene.objects.empty());
            EXPECT_TRUE(pawnModels.empty());
            resetOfficers();
        }
    }
    chessScene.reset();
    buildMoveList(&moveList);
}

TEST_F(DriverTest, PictureThatCannotBeAllocatedWritesNothing) {
    Request r;
    r.width = INT_MAX;
    r.height = INT_MAX;
    moveList = {"sentinel"};
    render(r, false);
    render(r, true);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(moveList, std::vector<std::string>{"sentinel"});
    EXPECT_TRUE(pawnModels.empty());
    buildMoveList(&moveList);
}

TEST_F(DriverTest, StillIsTheReplayedAnaglyphAfterSixtySteps) {
    const Request requests[] = {
        Request{},  // the dialogs' defaults, small
        [] {
            Request r;
            r.eyeX = 30, r.eyeY = -50, r.eyeZ = 25, r.atX = 2, r.atY = -2, r.atZ = 1;
            r.eyeDistance = 3.5f, r.red = 0.9f, r.green = 0.6f, r.blue = 0.3f;
            r.width = 21, r.height = 13;  // odd sizes: BMP rows are padded
            return r;
        }(),
    };
    for (const Request& r : requests) {
        SCOPED_TRACE(std::to_string(r.width) + " x " + std::to_string(r.height));
        render(r, false);
        EXPECT_EQ(files(), std::vector<std::string>{"chess_image.bmp"});
        const std::string identified =
            output(std::string(picture_fixtures::imageMagickIdentify()) + " -format '%m %w %h' " +
                   shellQuote(dir.file("chess_image.bmp")));
        EXPECT_EQ(identified.substr(0, 3), "BMP") << identified;
        EXPECT_EQ(identified.substr(identified.find(' ') + 1),
                  std::to_string(r.width) + " " + std::to_string(r.height));
        const Bytes decoded = decodeRgb(dir.file("chess_image.bmp"));
        ASSERT_EQ(decoded.size(), static_cast<std::size_t>(r.width) * r.height * 3);
        const Bytes expected = replayStill(r);
        EXPECT_TRUE(bottomUp(decoded, 0, r.width, r.height) == expected)
            << "the BMP differs from the replayed anaglyph";
        expectRequestLeftNothingBehind();
    }
}

TEST_F(DriverTest, StillShowsPiecesOnTheBoard) {
    // A level look at the head of the white e-pawn on e4: its colour, lit, fills the middle
    // of the picture. Without the pawn there the level ray meets nothing at all.
    Request r;
    r.eyeX = -2, r.eyeY = -20, r.eyeZ = 4.7f, r.atX = -2, r.atY = -2, r.atZ = 4.7f;
    r.eyeDistance = 0;
    r.width = 16, r.height = 16;
    render(r, false);
    const Bytes still = bottomUp(decodeRgb(dir.file("chess_image.bmp")), 0, 16, 16);
    const std::size_t middle = 3 * (8 + 8 * 16);
    // The white piece material, lit: a light grey with a touch of blue (the dark pieces'
    // material is three times darker).
    EXPECT_GT(still[middle], 90);
    EXPECT_EQ(still[middle + 1], still[middle]);
    EXPECT_GT(still[middle + 2], still[middle]);
    // The same look with the pawn still on e2 (replay after one step) sees past it.
    ChessRequest setup;
    StereoCamera camera(&chessScene, Vec(-2, -20, 4.7f), 0, Vec(-2, -2, 4.7f), Vec(0, 0, 1),
                        0.5236f, 2.0f);
    ChessGame game;
    game.step();
    Bytes before(16 * 16 * 3);
    camera.renderAnaglyph(before.data(), 16, 16);
    EXPECT_EQ(Bytes(before.begin() + middle, before.begin() + middle + 3), Bytes(3, 0));
}

TEST_F(DriverTest, StillAfterAVideoIsByteIdenticalToOneMadeBefore) {
    Request still;
    still.width = 24, still.height = 12;
    render(still, false);
    const Bytes first = readFile(dir.file("chess_image.bmp"));
    ASSERT_FALSE(first.empty());
    Request video;
    video.width = 8, video.height = 4;
    render(video, true);  // moves bishops and the queen, lifts the f7 pawn
    ASSERT_TRUE(std::filesystem::exists(dir.file("chess_video.avi")));
    render(still, false);
    EXPECT_TRUE(readFile(dir.file("chess_image.bmp")) == first);
    render(still, false);
    EXPECT_TRUE(readFile(dir.file("chess_image.bmp")) == first);
}

TEST_F(DriverTest, LosslessVideoHoldsTheReplayedFramesUpright) {
    choose("FFV1");
    Request r;
    r.eyeDistance = 2.5f, r.red = 1.0f, r.green = 0.8f, r.blue = 0.6f;
    render(r, true);
    EXPECT_EQ(chooserCalls, 1);
    ASSERT_EQ(files(), std::vector<std::string>{"chess_video.avi"});
    const std::string path = dir.file("chess_video.avi");
    EXPECT_EQ(probe(path, "stream=codec_name,width,height,r_frame_rate,nb_read_frames"),
              "codec_name=ffv1\nwidth=32\nheight=16\nr_frame_rate=48/1\nnb_read_frames=391\n");
    EXPECT_EQ(output(std::string(picture_fixtures::ffprobeTool()) +
                     " -v error -show_entries format=format_name -of csv=p=0 " + shellQuote(path)),
              "avi\n");

    const Bytes decoded = decodeRgb(path);
    const std::size_t frameSize = 32 * 16 * 3;
    ASSERT_EQ(decoded.size(), 391 * frameSize);
    const std::vector<int> frames = {0, 1, 75, 200, 339, 390};
    const std::vector<Bytes> expected = replayFrames(r, frames);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(bottomUp(decoded, frames[i] * frameSize, 32, 16) == expected[i])
            << "frame " << frames[i] << " differs from the replayed anaglyph";
    }
    // The camera circles: the first and the last frame see the board differently.
    EXPECT_FALSE(expected.front() == expected.back());
    expectRequestLeftNothingBehind();
}

TEST_F(DriverTest, VideoIgnoresTheRequestsEyeAndLookAt) {
    Request a;
    a.width = 8, a.height = 4;
    Request b = a;
    b.eyeX = 5, b.eyeY = 7, b.eyeZ = 40, b.atX = 0, b.atY = 0, b.atZ = 40;  // up along sight
    Request c = a;
    c.eyeX = c.atX = c.eyeY = c.atY = c.eyeZ = c.atZ = 0;  // the main window passes this
    render(a, true);
    const Bytes first = readFile(dir.file("chess_video.avi"));
    ASSERT_FALSE(first.empty());
    render(b, true);
    EXPECT_TRUE(readFile(dir.file("chess_video.avi")) == first);
    render(c, true);
    EXPECT_TRUE(readFile(dir.file("chess_video.avi")) == first);
}

TEST_F(DriverTest, CancelledChoiceKeepsTheEarlierVideoAndLeavesNoPartialFile) {
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    ASSERT_TRUE(writeFile(dir.file("chess_video.avi"), earlier));
    choose("");  // matches nothing: the chooser cancels
    Request r;
    render(r, true);
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(files(), std::vector<std::string>{"chess_video.avi"});
    EXPECT_TRUE(readFile(dir.file("chess_video.avi")) == earlier);
    expectRequestLeftNothingBehind();

    // Cancelled with no earlier video: nothing appears.
    std::filesystem::remove(dir.file("chess_video.avi"));
    render(r, true);
    EXPECT_TRUE(files().empty());
}

// Asked for a still from inside the compressor choice of a video.
int nestedRequestChooser(int count, const char* const* names, const char* const*) {
    ++chooserCalls;
    renderChess(-45, -45, 10, 0, 0, 0, 2, 1, 1, 1, 8, 4, false);
    for (int i = 0; i < count; ++i) {
        if (std::string(names[i]) == "NONE") return i;
    }
    return -1;
}

TEST_F(DriverTest, RequestFromInsideARequestIsRefused) {
    imSetCompressionChooser(nestedRequestChooser);
    Request r;
    r.width = 8, r.height = 4;
    render(r, true);
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(files(), std::vector<std::string>{"chess_video.avi"});  // no still
    EXPECT_EQ(probe(dir.file("chess_video.avi"), "stream=nb_read_frames"), "nb_read_frames=391\n");
    expectRequestLeftNothingBehind();
    // Once it has ended, requests are taken again.
    render(r, false);
    EXPECT_EQ(files(), (std::vector<std::string>{"chess_image.bmp", "chess_video.avi"}));
}

TEST_F(DriverTest, UnwritableFolderKeepsEarlierFilesAndLeavesNoPartialFile) {
    const Bytes earlierVideo = {'v', 'i', 'd', 'e', 'o'};
    const Bytes earlierImage = {'i', 'm', 'a', 'g', 'e'};
    ASSERT_TRUE(writeFile(dir.file("chess_video.avi"), earlierVideo));
    ASSERT_TRUE(writeFile(dir.file("chess_image.bmp"), earlierImage));
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    // The requests run in a child that gives up root, for whom no folder is unwritable.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        if (access(".", W_OK) == 0) _exit(3);
        Request r;
        render(r, false);
        render(r, true);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    chmod(dir.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status)) << "the requests crashed";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"chess_image.bmp", "chess_video.avi"}));
    EXPECT_TRUE(readFile(dir.file("chess_video.avi")) == earlierVideo);
    EXPECT_TRUE(readFile(dir.file("chess_image.bmp")) == earlierImage);
}

// The loop of a video, replayed: from step 3 on, a game step allocates nothing, and a
// frame allocates only the four eye cameras that setEye and setLookAt rebuild and the
// anaglyph's block for the right eye.
TEST(FrameLoopAllocations, OnlyTheEyeCamerasAndTheAnaglyphBlock) {
    ChessRequest setup;
    StereoCamera camera(&chessScene, Vec(0, 0, 0), 2, Vec(0, 0, 0), Vec(0, 0, 1), 0.5236f, 2.0f);
    ChessGame game;
    Bytes picture(8 * 4 * 3);
    const long block = allocCountSeesMalloc() ? 1 : 0;
    for (int k = 0; k < 391; ++k) {
        AllocCountWindow stepWindow;
        game.step();
        const long stepCount = stepWindow.close();
        // The blackboards fill on the first two steps ("NEXTMOVE", then "FROM" and "TO").
        if (k >= 2) {
            ASSERT_EQ(stepCount, 0) << "step " << k + 1;
        }
        AllocCountWindow frameWindow;
        orbitCamera(camera, k);
        camera.renderAnaglyph(picture.data(), 8, 4);
        ASSERT_EQ(frameWindow.close(), 4 + block) << "frame " << k;
    }
}

// The driver's own video loop, counted as a whole: a request allocates what the replay of
// the same request allocates plus what the video writer allocates for its 391 frames, up to
// a few set-up allocations. One allocation more per frame would add 391.
TEST_F(DriverTest, VideoRequestAllocatesNoMorePerFrameThanItsParts) {
    Request r;
    r.width = 8, r.height = 4;
    // Warm up once so that lists that keep their capacity have it in both counts.
    render(r, true);

    AllocCountWindow requestWindow;
    render(r, true);
    const long request = requestWindow.close();

    long writer = 0;
    {
        Bytes frame(8 * 4 * 3, 0x40);
        float fps = 48.0f;
        AllocCountWindow writerWindow;
        int error = 0;
        imFile* file = imFileNew(dir.file("writer.avi").c_str(), "AVI", &error);
        ASSERT_NE(file, nullptr);
        imFileSetInfo(file, "CUSTOM");
        imFileSetAttribute(file, "FPS", IM_FLOAT, 1, &fps);
        for (int k = 0; k < 391; ++k) {
            ASSERT_EQ(imFileWriteImageInfo(file, 8, 4, IM_RGB | IM_PACKED, IM_BYTE), IM_ERR_NONE);
            ASSERT_EQ(imFileWriteImageData(file, frame.data()), IM_ERR_NONE);
        }
        imFileClose(file);
        writer = writerWindow.close();
    }

    long replay = 0;
    {
        AllocCountWindow replayWindow;
        RgbImage* picture = rgbImageCreate(8, 4);
        {
            ChessRequest setup;
            StereoCamera camera(&chessScene, Vec(r.eyeX, r.eyeY, r.eyeZ), r.eyeDistance,
                                Vec(r.atX, r.atY, r.atZ), Vec(0, 0, 1), 0.5236f, 2.0f);
            ChessGame game;
            for (int k = 0;; ++k) {
                game.step();
                // Read without inserting "ENDGAME", as the driver does.
                const auto end = game.getCurrent().find("ENDGAME");
                if (end != game.getCurrent().end() && end->second == "Yes") break;
                orbitCamera(camera, k);
                camera.renderAnaglyph(rgbImageData(picture), 8, 4);
            }
        }
        rgbImageDestroy(picture);
        replay = replayWindow.close();
    }
    const long perFrameCameras = 391 * 4;
    EXPECT_GT(replay, perFrameCameras);
    EXPECT_NEAR(static_cast<double>(request), static_cast<double>(replay + writer), 60.0)
        << "request " << request << ", replay " << replay << ", writer " << writer;
}

}  // namespace
