// The real program in a display of its own, used as a person would: clicks on its buttons,
// typing into its fields, its close box; what it writes is read back with ImageMagick and
// ffprobe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "session.h"

namespace {

using namespace picture_fixtures;

namespace fs = std::filesystem;

// Time limits, generous for a loaded two-core machine.
constexpr int kStartMs = 60000;
constexpr int kDialogMs = 30000;
constexpr int kStillMs = 300000;
constexpr int kVideoMs = 1200000;
constexpr int kExitMs = 30000;

// The main window's buttons, top to bottom.
enum MainButton { CalibrateColors, CameraSetupButton, GenerateImage, GenerateVideo, Exit };
constexpr int kMainButtons = 5;

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The picture's pixels as red, green, blue bytes, read by ImageMagick.
std::vector<unsigned char> pixelsOf(const std::string& path) {
    std::string raw;
    runCommand(
        std::string(imageMagickConvert()) + " " + shellQuote(path) + " -depth 8 rgb:- 2>/dev/null",
        &raw);
    return std::vector<unsigned char>(raw.begin(), raw.end());
}

// The colour of one pixel of a screenshot, as "r g b".
std::string screenPixel(const std::string& shot, int px, int py) {
    std::string raw;
    runCommand(std::string(imageMagickConvert()) + " " + shellQuote(shot) + " -crop 1x1+" +
                   std::to_string(px) + "+" + std::to_string(py) + " -depth 8 rgb:- 2>/dev/null",
               &raw);
    if (raw.size() != 3) return "none";
    return std::to_string(static_cast<unsigned char>(raw[0])) + " " +
           std::to_string(static_cast<unsigned char>(raw[1])) + " " +
           std::to_string(static_cast<unsigned char>(raw[2]));
}

class Quarnel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        for (const char* texture : {"wood01.bmp", "wood02.bmp"}) {
            std::error_code ec;
            fs::copy_file(fs::path(QUARNEL_RUN_DIR) / texture, fs::path(dir.path()) / texture, ec);
            ASSERT_FALSE(ec) << "no " << texture << " in " << QUARNEL_RUN_DIR;
        }
        ASSERT_TRUE(x.running()) << "Xvfb did not start";
    }

    void TearDown() override {
        if (HasFailure()) {
            x.screenshot(dir.file("failure.png"));
            keep("failure.png");
            std::cerr << "program's standard error:\n" << fileText(dir.file("stderr.txt"));
        }
    }

    // Starts the program and waits for its main window.
    void start() {
        program = std::make_unique<Process>(
            QUARNEL_BINARY, dir.path(),
            std::vector<std::string>{"DISPLAY=" + x.display(), "GDK_BACKEND=x11", "WAYLAND_DISPLAY",
                                     "NO_AT_BRIDGE=1"});
        ASSERT_TRUE(program->started());
        mainWindow = waitForWindow(x, "Quarnel", kStartMs);
        ASSERT_NE(mainWindow.id, 0u) << "no window titled Quarnel";
        ASSERT_GT(mainWindow.height, 0);
    }

    // The five buttons fill the window's column in equal rows.
    void press(MainButton button) {
        ASSERT_TRUE(clickAt(x, mainWindow, mainWindow.width / 2,
                            (2 * button + 1) * mainWindow.height / (2 * kMainButtons)));
    }

    // Types the picture size into the camera dialog's real fields and presses Ok.
    void setImageSize(const std::string& width, const std::string& height,
                      const std::string& shotName) {
        press(CameraSetupButton);
        const TopWindow dialog = waitForWindow(x, "Camera Setup", kDialogMs);
        ASSERT_NE(dialog.id, 0u) << "the camera dialog did not open";
        if (!shotName.empty()) shot(shotName);
        ASSERT_TRUE(focus(x, dialog));
        // At its first opening the first field (eye x) has the focus; every Tab moves to the
        // next field with its text selected, so typing replaces it. Seven Tabs lead to the
        // width; after the height comes Ok.
        ASSERT_TRUE(pressKeys(x, std::vector<std::string>(7, "Tab")));
        ASSERT_TRUE(typeText(x, width));
        ASSERT_TRUE(pressKeys(x, {"Tab"}));
        ASSERT_TRUE(typeText(x, height));
        ASSERT_TRUE(pressKeys(x, {"Tab", "space"}));
        ASSERT_TRUE(waitForNoWindow(x, "Camera Setup", kDialogMs)) << "Ok did not close it";
    }

    // Ends through the window's Exit button; the program ends with status 0.
    void exitWithButton() {
        press(Exit);
        ASSERT_TRUE(program->waitForExit(kExitMs)) << "still running after Exit";
        EXPECT_EQ(program->exitStatus(), 0);
    }

    // A picture of the screen, kept in $QUARNEL_E2E_SHOTS when that is set.
    void shot(const std::string& name) {
        EXPECT_TRUE(x.screenshot(dir.file(name)));
        keep(name);
    }

    void keep(const std::string& name) {
        const char* shots = std::getenv("QUARNEL_E2E_SHOTS");
        if (shots == nullptr || *shots == '\0') return;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        fs::create_directories(shots, ec);
        fs::copy_file(dir.file(name), fs::path(shots) / (test + "-" + name),
                      fs::copy_options::overwrite_existing, ec);
    }

    TempDir dir;
    XServer x;
    std::unique_ptr<Process> program;
    TopWindow mainWindow;
};

TEST_F(Quarnel, ExitButtonEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start());
    shot("main.png");
    ASSERT_NO_FATAL_FAILURE(exitWithButton());
}

TEST_F(Quarnel, CloseBoxEndsTheProgramLikeExit) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(sendCloseRequest(x, mainWindow));
    ASSERT_TRUE(program->waitForExit(kExitMs)) << "still running after the close box";
    EXPECT_EQ(program->exitStatus(), 0);
}

TEST_F(Quarnel, GenerateImageWritesTheTypedSizeAsAnaglyph) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(setImageSize("64", "32", "camera_setup.png"));
    ASSERT_NO_FATAL_FAILURE(press(GenerateImage));
    const std::string image = dir.file("chess_image.bmp");
    ASSERT_TRUE(waitForFile(image, kStillMs)) << "no chess_image.bmp";
    ASSERT_NO_FATAL_FAILURE(exitWithButton());

    // 64 x 32, eight bits in each of three channels, no palette: a 24-bit BMP.
    std::string identified;
    runCommand(
        std::string(imageMagickIdentify()) + " -format '%m %w %h %z %r' " + shellQuote(image),
        &identified);
    while (!identified.empty() && std::isspace(static_cast<unsigned char>(identified.back()))) {
        identified.pop_back();
    }
    EXPECT_EQ(identified, "BMP3 64 32 8 DirectClass sRGB");
    const std::vector<unsigned char> rgb = pixelsOf(image);
    ASSERT_EQ(rgb.size(), 64u * 32u * 3u);
    // Red comes from the left eye, green and blue from the right: where the eyes see
    // different things, red parts from the other two.
    int differing = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) ++differing;
    }
    EXPECT_GT(differing, 0) << "no red/cyan difference anywhere";
}

TEST_F(Quarnel, DraggingTheRedValuatorDownTakesRedOutOfThePicture) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(setImageSize("48", "24", ""));
    ASSERT_NO_FATAL_FAILURE(press(CalibrateColors));
    const TopWindow dialog = waitForWindow(x, "Calibracao de Cores", kDialogMs);
    ASSERT_NE(dialog.id, 0u) << "the colour dialog did not open";
    shot("calibrate_colors.png");
    // The preview fills the dialog's top 160 rows; the red square's middle is 80 pixels in.
    EXPECT_EQ(screenPixel(dir.file("calibrate_colors.png"), dialog.x + 80, dialog.y + 80),
              "255 0 0");

    // The red valuator stands in the left quarter, below the preview, its handle at the top
    // (1); dragged down past its end it gives 0.
    const int redX = dialog.width * 9 / 40;
    ASSERT_TRUE(drag(x, dialog, redX, 173, redX, dialog.height - 10));
    shot("calibrate_colors_red_0.png");
    EXPECT_EQ(screenPixel(dir.file("calibrate_colors_red_0.png"), dialog.x + 80, dialog.y + 80),
              "0 0 0");
    EXPECT_EQ(screenPixel(dir.file("calibrate_colors_red_0.png"), dialog.x + 200, dialog.y + 80),
              "0 255 0");
    // The close box keeps what the valuators set, as Ok and Cancel do.
    ASSERT_TRUE(sendCloseRequest(x, dialog));
    ASSERT_TRUE(waitForNoWindow(x, "Calibracao de Cores", kDialogMs));

    ASSERT_NO_FATAL_FAILURE(press(GenerateImage));
    const std::string image = dir.file("chess_image.bmp");
    ASSERT_TRUE(waitForFile(image, kStillMs)) << "no chess_image.bmp";
    ASSERT_NO_FATAL_FAILURE(exitWithButton());
    const std::vector<unsigned char> rgb = pixelsOf(image);
    ASSERT_EQ(rgb.size(), 48u * 24u * 3u);
    int red = 0, cyan = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        red = std::max<int>(red, rgb[i]);
        cyan = std::max<int>(cyan, std::max(rgb[i + 1], rgb[i + 2]));
    }
    EXPECT_EQ(red, 0) << "red left in the picture";
    EXPECT_GT(cyan, 0) << "the picture is black";
}

TEST_F(Quarnel, GenerateVideoWritesTheWholeGameAtFortyEightFps) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(setImageSize("32", "16", ""));
    ASSERT_NO_FATAL_FAILURE(press(GenerateVideo));
    const TopWindow chooser = waitForWindow(x, "Choose Compression", kDialogMs);
    ASSERT_NE(chooser.id, 0u) << "no compressor choice";
    shot("choose_compression.png");
    // The first compression is selected; Return takes it, as OK does.
    ASSERT_TRUE(focus(x, chooser));
    ASSERT_TRUE(pressKeys(x, {"Return"}));
    ASSERT_TRUE(waitForNoWindow(x, "Choose Compression", kDialogMs));
    const std::string video = dir.file("chess_video.avi");
    ASSERT_TRUE(waitForFile(video, kVideoMs)) << "no chess_video.avi";
    ASSERT_NO_FATAL_FAILURE(exitWithButton());

    std::string probed;
    runCommand(std::string(ffprobeTool()) +
                   " -v error -count_frames -select_streams v:0 -show_entries "
                   "stream=nb_read_frames,r_frame_rate,width,height -of "
                   "default=noprint_wrappers=1 " +
                   shellQuote(video),
               &probed);
    EXPECT_EQ(probed, "width=32\nheight=16\nr_frame_rate=48/1\nnb_read_frames=391\n");
}

// The window, with the manager's frame around it, stands in the middle of the screen. The
// program centres the window by its own size and the manager then adds its frame, so the
// frame's middle may miss the screen's by up to the frame's widths.
void expectCentred(const Placement& p, const Placement& screen) {
    const int frameMiddleX = p.x - p.left + (p.left + p.width + p.right) / 2;
    const int frameMiddleY = p.y - p.top + (p.top + p.height + p.bottom) / 2;
    EXPECT_LE(std::abs(frameMiddleX - screen.width / 2), p.left + p.right + 1)
        << "window at " << p.x << "," << p.y << ", " << p.width << " x " << p.height;
    EXPECT_LE(std::abs(frameMiddleY - screen.height / 2), p.top + p.bottom + 1)
        << "window at " << p.x << "," << p.y << ", " << p.width << " x " << p.height;
}

TEST_F(Quarnel, DialogsOpenCentredAgainAfterTheUserMovedThem) {
    WindowManager manager(x, dir.file("window-manager"));
    ASSERT_TRUE(manager.running()) << "openbox did not start";
    ASSERT_NO_FATAL_FAILURE(start());
    const Placement screen = screenOf(x);
    ASSERT_TRUE(screen.ok);

    struct Case {
        MainButton button;
        const char* title;
        bool closeBox;  // closed with the frame's close box, else with Cancel
    };
    const Case cases[] = {
        {CameraSetupButton, "Camera Setup", false},
        {CalibrateColors, "Calibracao de Cores", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_NO_FATAL_FAILURE(press(c.button));
        const TopWindow dialog = waitForWindow(x, c.title, kDialogMs);
        ASSERT_NE(dialog.id, 0u) << "the dialog did not open";
        const Placement first = placementOf(x, dialog.id);
        ASSERT_TRUE(first.ok);
        ASSERT_GT(first.top, 0) << "no title bar: the window manager does not frame it";
        expectCentred(first, screen);

        // Drag the title bar until the window stands near the screen's top-left corner.
        const int grabX = first.x + first.width / 2;
        const int grabY = first.y - first.top / 2;
        ASSERT_TRUE(dragOnScreen(x, grabX, grabY, grabX - first.x + 167, grabY - first.y + 250));
        pause(300);
        const Placement moved = placementOf(x, dialog.id);
        ASSERT_TRUE(moved.ok);
        ASSERT_LT(moved.x, first.x - 100) << "the drag did not move the window";
        ASSERT_LT(moved.y, first.y - 100) << "the drag did not move the window";

        if (c.closeBox) {
            // The close box is the rightmost button of the title bar.
            ASSERT_TRUE(clickOnScreen(x, moved.x + moved.width - 10, moved.y - moved.top / 2));
        } else {
            // Cancel is the rightmost button of the bottom row.
            ASSERT_TRUE(clickAt(x, dialog, dialog.width - 10, dialog.height - 10));
        }
        ASSERT_TRUE(waitForNoWindow(x, c.title, kDialogMs)) << "the dialog did not close";

        ASSERT_NO_FATAL_FAILURE(press(c.button));
        const TopWindow again = waitForWindow(x, c.title, kDialogMs);
        ASSERT_NE(again.id, 0u) << "the dialog did not open again";
        shot(std::string(c.closeBox ? "colors" : "camera") + "_reopened.png");
        const Placement reopened = placementOf(x, again.id);
        ASSERT_TRUE(reopened.ok);
        EXPECT_EQ(reopened.x, first.x) << "not where it first opened";
        EXPECT_EQ(reopened.y, first.y) << "not where it first opened";
        expectCentred(reopened, screen);
        ASSERT_TRUE(clickAt(x, again, again.width - 10, again.height - 10));
        ASSERT_TRUE(waitForNoWindow(x, c.title, kDialogMs)) << "Cancel did not close it";
    }
    ASSERT_NO_FATAL_FAILURE(exitWithButton());
}

TEST(QuarnelWithoutDisplay, EndsAtOnceWithAOneLineMessage) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    Process program(QUARNEL_BINARY, dir.path(), {"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND=x11"});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(program.waitForExit(kExitMs)) << "still running without a display";
    EXPECT_NE(program.exitStatus(), 0);
    const std::string message = fileText(dir.file("stderr.txt"));
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "not one line: " << message;
}

}  // namespace
