// The main window with the real render driver: its layout, and pictures made from the
// dialogs' values.
#include "app/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "picture_fixtures.h"

namespace {

using namespace picture_fixtures;

// Labels in top-to-bottom order; the layout test indexes this array by button position, so its
// order and its five entries must match the window.
const char* const kButtons[] = {"Calibrate Colors", "Camera Setup", "Generate Image",
                                "Generate Video", "Exit"};

// Runs each test in a folder of its own: the renders write into the working directory.
// The textures were read from the run folder before main.
class MainWindowTest : public ::testing::Test {
  protected:
    // The working directory is saved before chdir so TearDown can return to it. The window is
    // shown only after it reports it is complete, and the top-level window titled "Quarnel" that
    // is found is stored in shown, where the tests press buttons.
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_TRUE(window.isComplete());
        window.show();
        ASSERT_TRUE(
            pumpUntil([&] { return (shown = findShownWindow("Quarnel")) != nullptr; }, 10000));
    }
    void TearDown() override { EXPECT_EQ(chdir(previous), 0); }

    TempDir dir;
    // getcwd returns nullptr when the path does not fit in 4096 bytes, and SetUp's assertion stops
    // the test then.
    char previous[4096] = {};
    MainWindow window;
    GtkWindow* shown = nullptr;
};

TEST_F(MainWindowTest, FiveButtonsFillTheColumnTopToBottom) {
    std::vector<GtkWidget*> buttons = widgetsOfType(GTK_WIDGET(shown), GTK_TYPE_BUTTON);
    ASSERT_EQ(buttons.size(), 5u);
    // Waits for a real allocation, since before layout the width is not above 1 and no comparison
    // would mean anything.
    ASSERT_TRUE(pumpUntil([&] { return gtk_widget_get_allocated_width(buttons[0]) > 1; }, 5000));
    const int columnWidth = gtk_widget_get_allocated_width(gtk_widget_get_parent(buttons[0]));
    // Starting at -1 lets a first button at y 0 pass the "below" check.
    int lastY = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(buttons[i])), kButtons[i]);
        GtkAllocation a;
        gtk_widget_get_allocation(buttons[i], &a);
        EXPECT_EQ(a.width, columnWidth) << kButtons[i] << " is not as wide as the column";
        EXPECT_GT(a.y, lastY) << kButtons[i] << " is not below the one before";
        lastY = a.y;
    }
}

// The picture's pixels, read by ImageMagick: red, green, blue bytes, top row first.
std::vector<unsigned char> pixelsOf(const std::string& path, std::string* geometry) {
    // identify writes "W x H" into geometry, and convert writes 3 bytes per pixel; with errors
    // discarded, a missing file yields an empty geometry and no bytes, which fail the checks that
    // follow.
    runCommand(std::string(imageMagickIdentify()) + " -format '%w x %h' " + shellQuote(path) +
                   " 2>/dev/null",
               geometry);
    std::string raw;
    runCommand(
        std::string(imageMagickConvert()) + " " + shellQuote(path) + " -depth 8 rgb:- 2>/dev/null",
        &raw);
    return std::vector<unsigned char>(raw.begin(), raw.end());
}

TEST_F(MainWindowTest, GenerateImageRendersWithTheDialogsValues) {
    // The camera dialog's fields 7 and 8 are set to 8 and 6, and the picture is later expected to
    // be 8 x 6.
    EXPECT_TRUE(whileShown(
        "Camera Setup",
        [](GtkWindow* dialog) {
            typeIntoField(dialog, 7, "8");
            typeIntoField(dialog, 8, "6");
            pressButton(dialog, "Ok");
        },
        [&] { pressButton(shown, "Camera Setup"); }));
    EXPECT_TRUE(whileShown(
        "Calibracao de Cores",
        [](GtkWindow* dialog) {
            dragSlider(dialog, 0, 0.0);
            pressButton(dialog, "Ok");
        },
        [&] { pressButton(shown, "Calibrate Colors"); }));

    // The file name lies in the test's own folder, where SetUp changed the working directory.
    const std::string image = dir.file("chess_image.bmp");
    ASSERT_TRUE(pressButton(shown, "Generate Image"));
    std::string geometry;
    const std::vector<unsigned char> first = pixelsOf(image, &geometry);
    EXPECT_EQ(geometry, "8 x 6");
    // 8 x 6 pixels at 3 bytes each: 144 bytes.
    ASSERT_EQ(first.size(), 8u * 6u * 3u);
    bool anyRed = false, anyCyan = false;
    for (size_t i = 0; i < first.size(); i += 3) {
        anyRed = anyRed || first[i] != 0;
        anyCyan = anyCyan || first[i + 1] != 0 || first[i + 2] != 0;
    }
    EXPECT_FALSE(anyRed) << "a red factor of 0 left red in the picture";
    EXPECT_TRUE(anyCyan) << "the picture is black";

    // Pressed again without changes: the same picture, written anew.
    const std::vector<uint8_t> bytes = readFile(image);
    // Removing the file first makes the comparison read a file the second press wrote, not the one
    // left from the first.
    ASSERT_EQ(std::remove(image.c_str()), 0);
    ASSERT_TRUE(pressButton(shown, "Generate Image"));
    EXPECT_EQ(readFile(image), bytes);
}

}  // namespace
