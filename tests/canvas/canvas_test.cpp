// CD canvases on IUP canvases: creation, colours, cdClear and cdBox (inclusive, y up), what
// the widget paints (in process, and on the X server's screen read by ImageMagick), and
// the canvas's life.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/canvas/cd_readback.h"
#include "platform/canvas/cdiup.h"
#include "tests/gui/gui_fixture.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb pixel(cdCanvas* canvas, int x, int y) {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    EXPECT_EQ(cdReadPixel(canvas, x, y, &r, &g, &b), CD_OK) << x << "," << y;
    return {r, g, b};
}

class CanvasTest : public GuiTest {
  protected:
    // A dialog holding one IUP canvas of the given pixel size, mapped but not shown.
    Ihandle* makeCanvas(const char* rasterSize, const char* action = nullptr) {
        iup_ = IupCanvas(action);
        IupStoreAttribute(iup_, "RASTERSIZE", rasterSize);
        dialog_ = IupDialog(iup_);
        IupStoreAttribute(dialog_, "RESIZE", "NO");
        EXPECT_EQ(IupMap(dialog_), IUP_NOERROR);
        return iup_;
    }

    // What the canvas widget paints, rendered off screen (row 0 at the top, as on screen).
    static Rgb painted(Ihandle* iupCanvas, int x, int yFromTop) {
        GtkWidget* w = iupTestWidget(iupCanvas);
        int width = gtk_widget_get_allocated_width(w);
        int height = gtk_widget_get_allocated_height(w);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(s);
        gtk_widget_draw(w, cr);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        const unsigned char* row =
            cairo_image_surface_get_data(s) + yFromTop * cairo_image_surface_get_stride(s);
        uint32_t v = 0;
        std::memcpy(&v, row + 4 * x, 4);
        cairo_surface_destroy(s);
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
                static_cast<int>(v & 255)};
    }

    Ihandle* iup_ = nullptr;
    Ihandle* dialog_ = nullptr;
};

TEST_F(CanvasTest, CreationNeedsAMappedIupCanvas) {
    Ihandle* unmapped = IupCanvas(nullptr);
    Ihandle* label = IupLabel("not a canvas");
    Ihandle* other = IupDialog(IupVbox(unmapped, label, nullptr));
    EXPECT_EQ(cdCreateCanvas(CD_IUP, unmapped), nullptr);
    IupMap(other);
    EXPECT_EQ(cdCreateCanvas(CD_IUP, label), nullptr);
    int notAHandle = 0;
    EXPECT_EQ(cdCreateCanvas(CD_IUP, &notAHandle), nullptr);
    EXPECT_EQ(cdCreateCanvas(nullptr, unmapped), nullptr);

    Ihandle* iup = makeCanvas("400x160");
    cdCanvas* canvas = cdCreateCanvas(CD_IUP, iup);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(IupGetAttribute(iup, "_CD_CANVAS"), reinterpret_cast<char*>(canvas));
    EXPECT_EQ(cdCreateCanvas(CD_IUP, iup), nullptr);  // one per IUP canvas
    // The dialog was never shown, yet the canvas has its size, and it starts clean (white).
    int w = 0;
    int h = 0;
    cdReadSize(canvas, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 160);
    for (auto xy : std::vector<std::pair<int, int>>{{0, 0}, {399, 0}, {0, 159}, {399, 159}}) {
        EXPECT_EQ(pixel(canvas, xy.first, xy.second), (Rgb{255, 255, 255}));
    }
    unsigned char r = 0;
    EXPECT_EQ(cdReadPixel(canvas, 400, 0, &r, &r, &r), CD_ERROR);
    EXPECT_EQ(cdReadPixel(canvas, 0, -1, &r, &r, &r), CD_ERROR);
    // Not active until activated.
    EXPECT_EQ(cdForeground(CD_QUERY), CD_ERROR);
    cdKillCanvas(canvas);
    IupDestroy(dialog_);
    IupDestroy(other);
}

TEST_F(CanvasTest, ColoursAreRgbInTheLowThreeBytes) {
    EXPECT_EQ(cdEncodeColor(0x12, 0x34, 0x56), 0x123456L);
    EXPECT_EQ(cdEncodeColor(255, 0, 0), 0xFF0000L);
    EXPECT_EQ(cdEncodeColor(0, 0, 0), 0L);
    cdCanvas* canvas = cdCreateCanvas(CD_IUP, makeCanvas("10x10"));
    ASSERT_EQ(cdActivate(canvas), CD_OK);
    EXPECT_EQ(cdForeground(CD_QUERY), 0x000000L);  // black
    EXPECT_EQ(cdBackground(CD_QUERY), 0xFFFFFFL);  // white
    EXPECT_EQ(cdForeground(0x102030), 0x000000L);
    EXPECT_EQ(cdForeground(CD_QUERY), 0x102030L);
    EXPECT_EQ(cdBackground(0x405060), 0xFFFFFFL);
    EXPECT_EQ(cdBackground(CD_QUERY), 0x405060L);
    cdClear();
    EXPECT_EQ(pixel(canvas, 5, 5), (Rgb{0x40, 0x50, 0x60}));
    cdBox(0, 9, 0, 9);
    EXPECT_EQ(pixel(canvas, 5, 5), (Rgb{0x10, 0x20, 0x30}));
    EXPECT_EQ(cdActivate(nullptr), CD_ERROR);
    EXPECT_EQ(cdForeground(CD_QUERY), CD_ERROR);  // no active canvas any more
    cdKillCanvas(canvas);
    IupDestroy(dialog_);
}

struct BoxCase {
    const char* name;
    int xmin, xmax, ymin, ymax;  // as passed to cdBox
    int x0, x1, y0, y1;          // the painted pixels (x0 > x1: none)
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class Box : public CanvasTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(Box, PaintsExactlyTheInclusiveRectangle) {
    const BoxCase& c = GetParam();
    const int kW = 40;
    const int kH = 30;
    cdCanvas* canvas = cdCreateCanvas(CD_IUP, makeCanvas("40x30"));
    ASSERT_NE(canvas, nullptr);
    cdActivate(canvas);
    cdBackground(cdEncodeColor(0, 0, 40));
    cdClear();
    cdForeground(cdEncodeColor(200, 100, 0));
    cdBox(c.xmin, c.xmax, c.ymin, c.ymax);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
            Rgb want = inside ? Rgb{200, 100, 0} : Rgb{0, 0, 40};
            Rgb got = pixel(canvas, x, y);
            if (!(got == want) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << got << ", want " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    cdKillCanvas(canvas);
    IupDestroy(dialog_);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Box,
    ::testing::Values(BoxCase{"OnePixelAtTheOrigin", 0, 0, 0, 0, 0, 0, 0, 0},
                      BoxCase{"BothEndsIncluded", 3, 7, 2, 5, 3, 7, 2, 5},
                      BoxCase{"SwappedEnds", 7, 3, 5, 2, 3, 7, 2, 5},
                      BoxCase{"TopRightCorner", 39, 39, 29, 29, 39, 39, 29, 29},
                      BoxCase{"WholeCanvas", 0, 39, 0, 29, 0, 39, 0, 29},
                      BoxCase{"ClippedAtTheEdges", -5, 2, 27, 100, 0, 2, 27, 29},
                      BoxCase{"HugeCoordinates", INT_MIN, INT_MAX, INT_MIN, 0, 0, 39, 0, 0},
                      BoxCase{"Outside", 50, 60, 0, 5, 1, 0, 1, 0},
                      BoxCase{"BelowTheBottom", 0, 39, -10, -1, 1, 0, 1, 0}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, TheWidgetPaintsTheDrawingWithYUp) {
    Ihandle* iup = makeCanvas("40x30");
    cdCanvas* canvas = cdCreateCanvas(CD_IUP, iup);
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    cdActivate(canvas);
    cdBackground(cdEncodeColor(0, 0, 0));
    cdClear();
    cdForeground(cdEncodeColor(255, 0, 0));
    cdBox(0, 0, 0, 0);  // bottom-left
    cdForeground(cdEncodeColor(0, 0, 255));
    cdBox(39, 39, 29, 29);  // top-right
    EXPECT_EQ(painted(iup, 0, 29), (Rgb{255, 0, 0}));
    EXPECT_EQ(painted(iup, 39, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(painted(iup, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(painted(iup, 39, 29), (Rgb{0, 0, 0}));
    cdKillCanvas(canvas);
    IupDestroy(dialog_);
}

// Tests of what reaches the screen. They run alone: another test's window could cover
// (and so expose) theirs. The screen's picture is taken by the X server and read with
// ImageMagick.
class CanvasOnScreen : public CanvasTest {
  protected:
    static Rgb screenPixel(const std::string& shot, int x, int y) {
        std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
        std::string command = "convert '" + shot + "' -format '%[fx:int(255*" + at +
                              ".r+0.5)] %[fx:int(255*" + at + ".g+0.5)] %[fx:int(255*" + at +
                              ".b+0.5)]' info:";
        Rgb c = {-1, -1, -1};
        if (FILE* p = popen(command.c_str(), "r")) {
            if (std::fscanf(p, "%d %d %d", &c.r, &c.g, &c.b) != 3) c = {-1, -1, -1};
            pclose(p);
        }
        return c;
    }
};

cdCanvas* gPreview = nullptr;
int gRepaints = 0;
float gPosX = -1.0f;
float gPosY = -1.0f;
unsigned char gRed = 255;

// Draws the way the colour preview does: everything again on every call.
int repaint(Ihandle*, float posx, float posy) {
    ++gRepaints;
    gPosX = posx;
    gPosY = posy;
    cdActivate(gPreview);
    cdBackground(cdEncodeColor(0, 0, 0));
    cdClear();
    cdForeground(cdEncodeColor(gRed, 0, 0));
    cdBox(40, 120, 40, 120);
    return IUP_DEFAULT;
}

TEST_F(CanvasOnScreen, ActionRedrawsWhenTheWidgetIsExposedAndDoesNotLoop) {
    gRepaints = 0;
    gRed = 255;
    IupSetFunction("repaint_cb", asCallback(repaint));
    Ihandle* iup = makeCanvas("400x160", "repaint_cb");
    IupSetAttributes(iup, "XMIN=0, XMAX=99, POSX=0, DX=10");
    gPreview = cdCreateCanvas(CD_IUP, iup);
    EXPECT_EQ(gRepaints, 0);  // mapping alone paints nothing
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    EXPECT_GE(gRepaints, 1);
    EXPECT_EQ(gPosX, 0.0f);
    EXPECT_EQ(gPosY, 0.0f);
    // Drawing inside the redraw asks for no further redraw: over half a second (some 30
    // frames) the count stays small, though the server may expose the window once more.
    for (int i = 0; i < 25; ++i) {
        g_usleep(20000);
        iupTestFlush();
    }
    EXPECT_LE(gRepaints, 3);
    int settled = gRepaints;
    // (Rendering the widget off screen runs its redraw too.)
    EXPECT_EQ(painted(iup, 40, 159 - 120), (Rgb{255, 0, 0}));
    EXPECT_EQ(painted(iup, 39, 159 - 120), (Rgb{0, 0, 0}));
    settled = gRepaints;
    // Uncovering the widget redraws it, with what the program holds now.
    gRed = 127;
    gtk_widget_queue_draw(iupTestWidget(iup));
    iupTestFlush();
    EXPECT_GE(gRepaints, settled + 1);
    EXPECT_EQ(pixel(gPreview, 120, 120), (Rgb{127, 0, 0}));
    EXPECT_EQ(pixel(gPreview, 121, 120), (Rgb{0, 0, 0}));
    // The dialog goes without cdKillCanvas, and takes its CD canvas along.
    IupDestroy(dialog_);
    int w = -1;
    cdReadSize(gPreview, &w, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(cdActivate(gPreview), CD_ERROR);
    cdKillCanvas(gPreview);  // harmless now
}

TEST_F(CanvasTest, AKilledCanvasIsNoLongerActiveAndDrawingWithoutOneDoesNothing) {
    Ihandle* iup = makeCanvas("20x20");
    cdCanvas* canvas = cdCreateCanvas(CD_IUP, iup);
    cdActivate(canvas);
    cdKillCanvas(canvas);
    EXPECT_EQ(cdActivate(canvas), CD_ERROR);
    cdClear();
    cdBox(0, 5, 0, 5);
    EXPECT_EQ(IupGetAttribute(iup, "_CD_CANVAS"), nullptr);
    // The IUP canvas can have a new one.
    cdCanvas* again = cdCreateCanvas(CD_IUP, iup);
    ASSERT_NE(again, nullptr);
    cdKillCanvas(again);
    cdKillCanvas(nullptr);
    IupDestroy(dialog_);
}

TEST_F(CanvasTest, AResizedCanvasKeepsItsDrawingAtTheBottomLeft) {
    Ihandle* iup = makeCanvas("30x20");
    cdCanvas* canvas = cdCreateCanvas(CD_IUP, iup);
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    cdActivate(canvas);
    cdForeground(cdEncodeColor(0, 255, 0));
    cdBox(0, 1, 0, 1);
    IupStoreAttribute(iup, "RASTERSIZE", "50x40");
    iupTestFlush();
    ASSERT_EQ(cdActivate(canvas), CD_OK);
    int w = 0;
    int h = 0;
    cdReadSize(canvas, &w, &h);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(pixel(canvas, 1, 1), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixel(canvas, 2, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(canvas, 49, 39), (Rgb{255, 255, 255}));
    cdKillCanvas(canvas);
    IupDestroy(dialog_);
}

int gClickDraws = 0;
cdCanvas* gClickCanvas = nullptr;
int drawFromClick(Ihandle*) {
    ++gClickDraws;
    cdActivate(gClickCanvas);
    cdBackground(cdEncodeColor(0, 0, 0));
    cdClear();
    cdForeground(cdEncodeColor(255, 0, 0));
    cdBox(40, 120, 40, 120);
    cdForeground(cdEncodeColor(0, 0, 255));
    cdBox(0, 9, 0, 4);  // a strip along the bottom edge, at the left
    return IUP_DEFAULT;
}

TEST_F(CanvasOnScreen, DrawingFromAButtonCallbackReachesTheScreen) {
    IupSetFunction("draw_cb", drawFromClick);
    Ihandle* iup = IupCanvas(nullptr);
    IupStoreAttribute(iup, "RASTERSIZE", "400x160");
    Ihandle* button = IupButton("Draw", "draw_cb");
    dialog_ = IupDialog(IupVbox(iup, button, nullptr));
    IupStoreAttribute(dialog_, "RESIZE", "NO");
    IupMap(dialog_);
    gClickCanvas = cdCreateCanvas(CD_IUP, iup);
    IupShowXY(dialog_, 100, 100);
    iupTestFlush();
    iupTestClick(button);  // draws outside any redraw of the canvas
    for (int i = 0; i < 5; ++i) iupTestFlush();
    EXPECT_EQ(gClickDraws, 1);

    std::string shot = ::testing::TempDir() + "canvas_screen_" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    int x = 0;
    int y = 0;
    screenOrigin(iupTestWidget(iup), &x, &y);
    // Screen rows grow downwards: canvas row y sits at screen row top + 159 - y.
    EXPECT_EQ(screenPixel(shot, x + 40, y + 159 - 120), (Rgb{255, 0, 0}));
    EXPECT_EQ(screenPixel(shot, x + 120, y + 159 - 40), (Rgb{255, 0, 0}));
    EXPECT_EQ(screenPixel(shot, x + 39, y + 159 - 120), (Rgb{0, 0, 0}));
    EXPECT_EQ(screenPixel(shot, x + 121, y + 159 - 40), (Rgb{0, 0, 0}));
    EXPECT_EQ(screenPixel(shot, x + 0, y + 159), (Rgb{0, 0, 255}));
    EXPECT_EQ(screenPixel(shot, x + 9, y + 155), (Rgb{0, 0, 255}));
    EXPECT_EQ(screenPixel(shot, x + 0, y + 154), (Rgb{0, 0, 0}));
    EXPECT_EQ(screenPixel(shot, x + 0, y + 0), (Rgb{0, 0, 0}));
    if (!HasFailure()) std::remove(shot.c_str());
    cdKillCanvas(gClickCanvas);
    IupDestroy(dialog_);
}

}  // namespace
