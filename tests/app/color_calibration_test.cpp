/*
 * Tests the colour calibration dialog, where three sliders each scale one channel factor. Its 400
 * by 160 preview draws a red, a green and a blue square on black, each at full intensity times its
 * factor. Tests open the dialog through whileShown and wait until the preview has painted. They
 * then read preview pixels back through the canvas readback, move sliders by emitting the range's
 * change-value signal, and compare getFactors with the expected factors. The last tests call the
 * callbacks directly on elements that belong to no dialog, to show that such calls change and draw
 * nothing.
 */
#include "app/color_calibration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "platform/canvas/cd_readback.h"

namespace {

const char* const kTitle = "Calibracao de Cores";
// Slider indices follow the layout order of the dialog's range widgets.
enum Slider : size_t { Red, Green, Blue };

struct Rgb {
    unsigned char r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

Rgb pixel(const ColorCalibration& calibration, int x, int y) {
    // Starts as a colour no probe expects, so a failed read cannot pass by matching.
    Rgb c{1, 2, 3};
    EXPECT_EQ(cdReadPixel(calibration.getPreviewCanvas(), x, y, &c.r, &c.g, &c.b), CD_OK)
        << "at " << x << ", " << y;
    return c;
}

// Points of the preview (y upward) and what each shows with the given square colours.
struct Probe {
    const char* where;
    int x, y;
    int square;  // 0 red, 1 green, 2 blue, -1 background
};

// By these probes the red square covers x and y 40 to 120 inclusive and the blue square x 280 to
// 360. Each edge probe lies one pixel outside a square and must show background.
const Probe kProbes[] = {
    {"bottom left corner", 0, 0, -1},
    {"top right corner", 399, 159, -1},
    {"below the squares", 80, 39, -1},
    {"above the squares", 80, 121, -1},
    {"left of the red square", 39, 80, -1},
    {"gap between red and green", 140, 80, -1},
    {"gap between green and blue", 259, 80, -1},
    {"right of the blue square", 361, 80, -1},
    {"red square, lower left", 40, 40, 0},
    {"red square, upper right", 120, 120, 0},
    {"green square, middle", 200, 80, 1},
    {"green square, upper right", 240, 120, 1},
    {"blue square, lower left", 280, 40, 2},
    {"blue square, upper right", 360, 120, 2},
};

void expectPreview(const ColorCalibration& calibration, Rgb red, Rgb green, Rgb blue,
                   const std::string& when) {
    int width = 0, height = 0;
    // The size is checked first because the probe coordinates assume a 400 by 160 canvas with y
    // counted upward.
    cdReadSize(calibration.getPreviewCanvas(), &width, &height);
    EXPECT_EQ(width, 400) << when;
    EXPECT_EQ(height, 160) << when;
    const Rgb squares[3] = {red, green, blue};
    for (const Probe& p : kProbes) {
        // Background is black; a square shows its channel's full 255 times the factor, truncated.
        const Rgb expected = p.square < 0 ? Rgb{0, 0, 0} : squares[p.square];
        EXPECT_EQ(pixel(calibration, p.x, p.y), expected) << when << ": " << p.where;
    }
}

// Waits, inside the dialog's loop, until the red square's middle shows the colour: the
// preview paints once the window is first exposed.
bool waitForRed(const ColorCalibration& calibration, Rgb red) {
    // Polls the red square's middle at 80, 80 and keeps the toolkit's events running between
    // reads, for at most 5000 ms.
    return pumpUntil(
        [&] {
            Rgb c{};
            return cdReadPixel(calibration.getPreviewCanvas(), 80, 80, &c.r, &c.g, &c.b) == CD_OK &&
                   c == red;
        },
        5000);
}

void expectFactors(const ColorCalibration& calibration, float red, float green, float blue,
                   const std::string& when) {
    // Starts at -1, a value no expected factor takes, so a getter that writes nothing fails the
    // comparison.
    float r = -1.0f, g = -1.0f, b = -1.0f;
    calibration.getFactors(&r, &g, &b);
    EXPECT_EQ(r, red) << when;
    EXPECT_EQ(g, green) << when;
    EXPECT_EQ(b, blue) << when;
}

TEST(ColorCalibration, FirstOpeningShowsFullSquaresAndSlidersAtOne) {
    ColorCalibration calibration;
    ASSERT_NE(calibration.getPreviewCanvas(), nullptr);
    // The factors are 1 from construction, before any opening.
    expectFactors(calibration, 1.0f, 1.0f, 1.0f, "at construction");
    const bool driven = whileShown(
        kTitle,
        [&](GtkWindow* window) {
            EXPECT_TRUE(waitForRed(calibration, {255, 0, 0})) << "the preview never painted";
            expectPreview(calibration, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, "first opening");
            for (size_t s : {Red, Green, Blue}) EXPECT_EQ(sliderValue(window, s), 1.0) << s;
            pressButton(window, "Cancel");
        },
        [&] { calibration.show(); });
    EXPECT_TRUE(driven);
}

TEST(ColorCalibration, DraggingASliderChangesItsFactorAndTheSquare) {
    ColorCalibration calibration;
    const bool driven = whileShown(
        kTitle,
        [&](GtkWindow* window) {
            // An ASSERT here leaves only the lambda. The dialog then stays open until the driver's
            // close deadline passes and it presses the close box itself.
            ASSERT_TRUE(waitForRed(calibration, {255, 0, 0}));
            ASSERT_TRUE(dragSlider(window, Red, 0.5));
            expectFactors(calibration, 0.5f, 1.0f, 1.0f, "red at 0.5");
            // 127.5 truncates to 127.
            expectPreview(calibration, {127, 0, 0}, {0, 255, 0}, {0, 0, 255}, "red at 0.5");
            ASSERT_TRUE(dragSlider(window, Green, 0.0));
            expectFactors(calibration, 0.5f, 0.0f, 1.0f, "green at 0");
            expectPreview(calibration, {127, 0, 0}, {0, 0, 0}, {0, 0, 255}, "green at 0");
            ASSERT_TRUE(dragSlider(window, Blue, 0.25));
            expectFactors(calibration, 0.5f, 0.0f, 0.25f, "blue at 0.25");
            // 255 times 0.25 is 63.75, which truncates to 63.
            expectPreview(calibration, {127, 0, 0}, {0, 0, 0}, {0, 0, 63}, "blue at 0.25");
            pressButton(window, "Ok");
        },
        [&] { calibration.show(); });
    EXPECT_TRUE(driven);
}

TEST(ColorCalibration, EveryWayOutKeepsTheDraggedFactors) {
    // Ok, Cancel and the close box all keep the dragged factors: each move takes effect at once
    // and no way out undoes it.
    for (const char* endWith : {"Ok", "Cancel", ""}) {
        const std::string way = *endWith ? endWith : "the close box";
        ColorCalibration calibration;
        bool driven = whileShown(
            kTitle,
            [&](GtkWindow* window) {
                dragSlider(window, Red, 0.25);
                dragSlider(window, Green, 0.5);
                dragSlider(window, Blue, 0.75);
                if (*endWith) {
                    pressButton(window, endWith);
                } else {
                    pressCloseBox(window);
                }
            },
            [&] { calibration.show(); });
        ASSERT_TRUE(driven) << way;
        expectFactors(calibration, 0.25f, 0.5f, 0.75f, "after " + way);

        // Spoil the drawing while the dialog is hidden: reopening must repaint it from the
        // factors, with the sliders where they were left.
        cdActivate(calibration.getPreviewCanvas());
        // White differs from the black background and from every square colour, so a preview that
        // was not repainted fails the probes.
        cdBackground(cdEncodeColor(255, 255, 255));
        cdClear();
        driven = whileShown(
            kTitle,
            [&](GtkWindow* window) {
                EXPECT_TRUE(waitForRed(calibration, {63, 0, 0})) << way << ": no repaint";
                // Factors 0.25, 0.5 and 0.75 give 63.75, 127.5 and 191.25, truncated to 63, 127
                // and 191.
                expectPreview(calibration, {63, 0, 0}, {0, 127, 0}, {0, 0, 191},
                              "reopened after " + way);
                EXPECT_DOUBLE_EQ(sliderValue(window, Red), 0.25) << way;
                EXPECT_DOUBLE_EQ(sliderValue(window, Green), 0.5) << way;
                EXPECT_DOUBLE_EQ(sliderValue(window, Blue), 0.75) << way;
                pressButton(window, "Cancel");
            },
            [&] { calibration.show(); });
        EXPECT_TRUE(driven) << way;
        expectFactors(calibration, 0.25f, 0.5f, 0.75f, "after reopening, " + way);
    }
}

struct ColorNameCase {
    const char* color;
    float red, green, blue;  // the factors after a move to 0.2
};

// The colour name is matched exactly and case-sensitively: only "RED", "GREEN" and "BLUE" move a
// factor, and any other name leaves all three at 1.
TEST(ColorCalibration, ASliderSetsOnlyTheFactorItsColorNamesExactly) {
    const ColorNameCase cases[] = {
        {"RED", 0.2f, 1.0f, 1.0f},  {"GREEN", 1.0f, 0.2f, 1.0f}, {"BLUE", 1.0f, 1.0f, 0.2f},
        {"red", 1.0f, 1.0f, 1.0f},  {"Green", 1.0f, 1.0f, 1.0f}, {"Blue", 1.0f, 1.0f, 1.0f},
        {"REDS", 1.0f, 1.0f, 1.0f}, {"", 1.0f, 1.0f, 1.0f},
    };
    for (const ColorNameCase& c : cases) {
        ColorCalibration calibration;
        Ihandle* valuator = createColorValuator(&calibration, c.color);
        ASSERT_NE(valuator, nullptr);
        // The callback is given the new position directly, as a slider move would report it.
        EXPECT_EQ(colorCalibration_changeValCB(valuator, 0.2), IUP_DEFAULT);
        expectFactors(calibration, c.red, c.green, c.blue,
                      std::string("color \"") + c.color + "\"");
        IupDestroy(valuator);
    }
}

// The canvas is first cleared to 10, 20, 30 so that any drawing by the stray canvas callback would
// show at 80, 80.
TEST(ColorCalibration, ElementsWithoutAnOwnerChangeAndDrawNothing) {
    ColorCalibration calibration;
    cdActivate(calibration.getPreviewCanvas());
    cdBackground(cdEncodeColor(10, 20, 30));
    cdClear();

    // A valuator with no owning calibration, and a canvas not created by the dialog: neither
    // callback has a calibration to change or a preview to draw on.
    Ihandle* valuator = createColorValuator(nullptr, "RED");
    Ihandle* canvas = IupCanvas("colorCalibration_repaintCanvasCB");
    EXPECT_EQ(colorCalibration_changeValCB(valuator, 0.0), IUP_DEFAULT);
    EXPECT_EQ(colorCalibration_repaintCanvasCB(canvas, 0.0f, 0.0f), IUP_DEFAULT);
    expectFactors(calibration, 1.0f, 1.0f, 1.0f, "after the stray valuator");
    EXPECT_EQ(pixel(calibration, 80, 80), (Rgb{10, 20, 30}));
    IupDestroy(valuator);
    IupDestroy(canvas);
}

}  // namespace
