// The main window's requests, seen by a stand-in for the render driver that records them,
// and the window's start-up when an allocation fails.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "chess/render_driver.h"
#include "dialog_driver.h"

namespace {

// Holds renderChess's arguments in call order, for comparison field by field.
struct Request {
    float values[10];  // eye x, y, z, look-at x, y, z, eye distance, red, green, blue
    int width;
    int height;
    bool video;
};

// Shared by every test in this file, so each test clears it before use.
std::vector<Request> requests;

// Fails the next nothrow allocation of exactly failSize bytes, once.
std::size_t failSize = 0;

}  // namespace

// Records each request, in call order, instead of rendering anything.
void renderChess(float eyeX, float eyeY, float eyeZ, float atX, float atY, float atZ,
                 float eyeDistance, float redFactor, float greenFactor, float blueFactor, int width,
                 int height, bool video) {
    requests.push_back(
        {{eyeX, eyeY, eyeZ, atX, atY, atZ, eyeDistance, redFactor, greenFactor, blueFactor},
         width,
         height,
         video});
}

// Fails one nothrow allocation of exactly failSize bytes and resets failSize to 0, so a test can
// see that the allocation was tried. Every other request goes to the throwing operator new, and a
// throw becomes a null return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (failSize != 0 && size == failSize) {
        failSize = 0;
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

void expectRequest(const Request& actual, const Request& expected, const std::string& what) {
    static const char* const names[10] = {"eyeX", "eyeY",        "eyeZ", "atX",   "atY",
                                          "atZ",  "eyeDistance", "red",  "green", "blue"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(actual.values[i], expected.values[i]) << what << ": " << names[i];
    }
    EXPECT_EQ(actual.width, expected.width) << what << ": width";
    EXPECT_EQ(actual.height, expected.height) << what << ": height";
    EXPECT_EQ(actual.video, expected.video) << what << ": video";
}

class MainWindowRequests : public ::testing::Test {
  protected:
    // The window's state persists across the test's dialogs. SetUp waits up to 10 s for the main
    // window, titled "Quarnel", to be visible and keeps it in shown for pressing buttons.
    void SetUp() override {
        requests.clear();
        ASSERT_TRUE(window.isComplete());
        window.show();
        ASSERT_TRUE(
            pumpUntil([&] { return (shown = findShownWindow("Quarnel")) != nullptr; }, 10000));
    }

    // Presses a main-window button that opens a dialog, and drives the dialog.
    void inDialog(const char* button, const char* title,
                  const std::function<void(GtkWindow*)>& drive) {
        // If the button is missing, the ASSERT leaves the open lambda at once; no dialog runs, so
        // whileShown returns false.
        EXPECT_TRUE(whileShown(title, drive, [&] { ASSERT_TRUE(pressButton(shown, button)); }))
            << title;
    }

    MainWindow window;
    GtkWindow* shown = nullptr;
};

// Values chosen in the dialogs persist after Ok and reach both generate requests, in the dialogs'
// field order.
TEST_F(MainWindowRequests, GenerateButtonsSendTheDialogsValuesInOrder) {
    inDialog("Camera Setup", "Camera Setup", [](GtkWindow* dialog) {
        const char* typed[] = {"1.5", "-2.25", "3", "4.75", "-5", "6.5", "0.125", "64", "32"};
        for (size_t f = 0; f < 9; ++f) typeIntoField(dialog, f, typed[f]);
        pressButton(dialog, "Ok");
    });
    inDialog("Calibrate Colors", "Calibracao de Cores", [](GtkWindow* dialog) {
        dragSlider(dialog, 0, 0.25);
        dragSlider(dialog, 1, 0.5);
        dragSlider(dialog, 2, 0.75);
        pressButton(dialog, "Ok");
    });
    ASSERT_TRUE(pressButton(shown, "Generate Image"));
    ASSERT_TRUE(pressButton(shown, "Generate Video"));

    ASSERT_EQ(requests.size(), 2u);
    expectRequest(
        requests[0],
        {{1.5f, -2.25f, 3.0f, 4.75f, -5.0f, 6.5f, 0.125f, 0.25f, 0.5f, 0.75f}, 64, 32, false},
        "Generate Image");
    // The video's own camera circles the board: neither eye nor look-at point is sent.
    expectRequest(requests[1],
                  {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.125f, 0.25f, 0.5f, 0.75f}, 64, 32, true},
                  "Generate Video");
}

TEST_F(MainWindowRequests, DialogsOpenedAndLeftChangeNothing) {
    for (int round = 0; round < 3; ++round) {
        // Three rounds, each leaving the camera dialog by Cancel and by the close box. The colour
        // dialog is left by Ok in odd rounds and by Cancel in even ones, without any drag, so the
        // factors stay 1.
        inDialog("Camera Setup", "Camera Setup", [](GtkWindow* dialog) {
            for (size_t f = 0; f < 9; ++f) typeIntoField(dialog, f, "7");
            pressButton(dialog, "Cancel");
        });
        inDialog("Camera Setup", "Camera Setup", [](GtkWindow* dialog) {
            typeIntoField(dialog, 7, "8");
            pressCloseBox(dialog);
        });
        inDialog("Calibrate Colors", "Calibracao de Cores",
                 [round](GtkWindow* dialog) { pressButton(dialog, round % 2 ? "Ok" : "Cancel"); });
        inDialog("Calibrate Colors", "Calibracao de Cores",
                 [](GtkWindow* dialog) { pressCloseBox(dialog); });
    }
    ASSERT_TRUE(pressButton(shown, "Generate Image"));
    ASSERT_EQ(requests.size(), 1u);
    expectRequest(
        requests[0],
        {{-45.0f, -45.0f, 10.0f, 0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f}, 480, 240, false},
        "defaults");
}

// None of the main window's static callbacks finds a MainWindow behind a bare button; each returns
// IUP_DEFAULT and sends no request.
TEST(MainWindowCallbacks, ButtonsWithoutAWindowDoNothing) {
    requests.clear();
    Ihandle* stray = IupButton("Generate Image", nullptr);
    EXPECT_EQ(MainWindow::_generateImageCB(stray), IUP_DEFAULT);
    EXPECT_EQ(MainWindow::_generateVideoCB(stray), IUP_DEFAULT);
    EXPECT_EQ(MainWindow::_calibrateColorsCB(stray), IUP_DEFAULT);
    EXPECT_EQ(MainWindow::_cameraSetupCB(stray), IUP_DEFAULT);
    EXPECT_TRUE(requests.empty());
    IupDestroy(stray);
}

struct AllocationCase {
    const char* fails;
    std::size_t size;
};

TEST(MainWindowStartUp, ADialogThatCannotBeAllocatedLeavesNoWindow) {
    const AllocationCase cases[] = {
        {"the colour dialog", sizeof(ColorCalibration)},
        {"the camera dialog", sizeof(CameraSetup)},
    };
    for (const AllocationCase& c : cases) {
        // Sizing the failure to one dialog type makes the window's nothrow allocation of that
        // dialog return null.
        failSize = c.size;
        {
            MainWindow window;
            EXPECT_EQ(failSize, 0u) << c.fails << ": the allocation was not tried";
            // Cleared again in case the allocation was never tried, so no later allocation of that
            // size fails.
            failSize = 0;
            EXPECT_FALSE(window.isComplete()) << c.fails;
            window.show();
            // A window whose start-up failed reports itself incomplete, and show() displays
            // nothing within 500 ms.
            EXPECT_FALSE(pumpUntil([] { return findShownWindow("Quarnel") != nullptr; }, 500))
                << c.fails << ": a window showed";
        }
        // Checked after the window's scope has ended, so its destruction leaves no visible main
        // window either.
        EXPECT_EQ(findShownWindow("Quarnel"), nullptr) << c.fails;
    }
}

}  // namespace
