// Layout: EXPAND, fills, frames, user sizes in dialog units and pixels, window hints.
#include <cmath>
#include <string>

#include "tests/gui/gui_fixture.h"

namespace {

class LayoutTest : public GuiTest {
  protected:
    // Shows the dialog and lets it settle.
    static void show(Ihandle* dialog) {
        // ASSERT_EQ inside a helper returns only from show, not from the calling test, so the test
        // goes on and is reported failed. Placing the dialog at 0,0 keeps it on screen.
        ASSERT_EQ(IupShowXY(dialog, 0, 0), IUP_NOERROR);
        // One flush first, so pending map and configure events are handled before the polling
        // starts.
        iupTestFlush();
        // The result of settle is not checked here: if the dialog never maps, the geometry
        // expectations that follow report the failure.
        settle([&] { return gtk_widget_get_mapped(iupTestWidget(dialog)); });
    }

    // Runs the loop until cond holds, for three seconds at most: on a loaded machine the
    // server answers a map or a resize when it gets to it.
    template <class Cond>
    static bool settle(Cond cond) {
        // The bound counts flushes, not time. The condition is checked before each flush, so a
        // condition that already holds costs no flush.
        for (int i = 0; i < 400 && !cond(); ++i) iupTestFlush();
        // Checked once more, so a condition that became true on the 400th flush still yields true.
        // The result is false only when the condition never held.
        return cond();
    }

    // Average character width and height of the widget's font, in pixels.
    static void fontCell(Ihandle* ih, int* cw, int* ch) {
        // The context belongs to the widget and carries the widget's own font description. No
        // reference is taken on it, so none is released.
        PangoContext* context = gtk_widget_get_pango_context(iupTestWidget(ih));
        // With a null language Pango uses the context's language. The metrics are in Pango units,
        // and PANGO_PIXELS rounds them: an approximate width of 7680 units becomes (7680+512)>>10
        // = 8 pixels.
        PangoFontMetrics* m = pango_context_get_metrics(
            context, pango_context_get_font_description(context), nullptr);
        *cw = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
        *ch = PANGO_PIXELS(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m));
        // The metrics are returned with a reference owned by the caller, which is dropped here
        // once both numbers are read.
        pango_font_metrics_unref(m);
    }

    // A fixed-size canvas that does not stretch. Placed in a column, it gives the column a known
    // width, so the tests can check right edges against that number (400, 401, 300).
    static Ihandle* spacer(const char* size) {
        Ihandle* canvas = IupCanvas(nullptr);
        IupStoreAttribute(canvas, "RASTERSIZE", size);
        IupStoreAttribute(canvas, "EXPAND", "NO");
        return canvas;
    }
};

TEST_F(LayoutTest, ButtonsThatExpandHorizontallyAreAsWideAsTheColumn) {
    Ihandle* shortButton = IupButton("A", nullptr);
    Ihandle* longButton = IupButton("A much longer title than the other", nullptr);
    Ihandle* plain = IupButton("B", nullptr);
    IupStoreAttribute(shortButton, "EXPAND", "HORIZONTAL");
    IupStoreAttribute(longButton, "EXPAND", "HORIZONTAL");
    Ihandle* box = IupVbox(shortButton, longButton, plain, nullptr);
    Ihandle* dialog = IupDialog(box);
    show(dialog);
    GdkRectangle s = boundsOf(shortButton);
    GdkRectangle l = boundsOf(longButton);
    GdkRectangle p = boundsOf(plain);
    EXPECT_EQ(s.width, l.width);
    // The expanding buttons also match the box's own allocation, so the box itself spans the
    // dialog's client area.
    EXPECT_EQ(s.width, allocationOf(box).width);
    // boundsOf gives coordinates relative to the toplevel, so zero means there is no margin or
    // border around the vbox.
    EXPECT_EQ(s.x, 0);
    // Without EXPAND a button keeps its natural width at the left of the column.
    EXPECT_LT(p.width, l.width);
    EXPECT_EQ(p.x, 0);
    // Each button's bottom edge meets the next one's top edge.
    EXPECT_EQ(s.y + s.height, l.y);  // no gap between the rows
    IupDestroy(dialog);
}

TEST_F(LayoutTest, AFillBeforeTwoButtonsPutsThemTogetherAtTheRight) {
    Ihandle* ok = IupButton("Ok", nullptr);
    Ihandle* cancel = IupButton("Cancel", nullptr);
    // The spacer makes the column 400 pixels wide; the hbox stretches across it and the leading
    // fill takes whatever the two buttons leave.
    Ihandle* dialog =
        IupDialog(IupVbox(spacer("400x30"), IupHbox(IupFill(), ok, cancel, nullptr), nullptr));
    show(dialog);
    GdkRectangle o = boundsOf(ok);
    GdkRectangle c = boundsOf(cancel);
    EXPECT_EQ(c.x + c.width, 400);
    // Ok ends exactly where Cancel begins, so nothing is put between them.
    EXPECT_EQ(o.x + o.width, c.x);
    EXPECT_EQ(o.y, c.y);
    IupDestroy(dialog);
}

TEST_F(LayoutTest, FillsShareTheFreeSpaceEvenly) {
    Ihandle* a = IupButton("A", nullptr);
    Ihandle* b = IupButton("Bbbbbb", nullptr);
    Ihandle* c = IupButton("C", nullptr);
    Ihandle* row = IupHbox(IupFill(), a, IupFill(), b, IupFill(), c, IupFill(), nullptr);
    Ihandle* dialog = IupDialog(IupVbox(spacer("401x10"), row, nullptr));
    show(dialog);
    GdkRectangle ra = boundsOf(a);
    GdkRectangle rb = boundsOf(b);
    GdkRectangle rc = boundsOf(c);
    // The four gaps are: left of A, A to B, B to C, and C to the right edge. With 401 pixels the
    // free space need not split evenly by four: 301 free pixels give three gaps of 75 and one of
    // 76, hence the tolerance of 1 below.
    int gaps[4] = {ra.x, rb.x - (ra.x + ra.width), rc.x - (rb.x + rb.width),
                   401 - (rc.x + rc.width)};
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(gaps[i], gaps[0], 1) << "gap " << i;
    // Equal gaps of zero would also pass the loop above. This check shows that the fills really
    // received space.
    EXPECT_GT(gaps[0], 20);
    IupDestroy(dialog);
}

TEST_F(LayoutTest, AFillGetsNothingWhenASiblingExpands) {
    Ihandle* wide = IupButton("wide", nullptr);
    IupStoreAttribute(wide, "EXPAND", "HORIZONTAL");
    Ihandle* fill = IupFill();
    Ihandle* dialog = IupDialog(IupVbox(spacer("300x10"), IupHbox(fill, wide, nullptr), nullptr));
    show(dialog);
    EXPECT_EQ(boundsOf(wide).x, 0);
    EXPECT_EQ(boundsOf(wide).width, 300);
    // The fill may keep at most one pixel while the expanding button takes the other 300.
    EXPECT_LE(allocationOf(fill).width, 1);
    IupDestroy(dialog);
}

TEST_F(LayoutTest, AFillWithASizeKeepsItAndLeavesTheRestToTheOthers) {
    Ihandle* fixed = IupFill();
    // "30x" sets only the width; the height stays unset.
    IupStoreAttribute(fixed, "RASTERSIZE", "30x");
    Ihandle* a = IupButton("A", nullptr);
    Ihandle* b = IupButton("B", nullptr);
    Ihandle* dialog =
        IupDialog(IupVbox(spacer("300x10"), IupHbox(fixed, a, IupFill(), b, nullptr), nullptr));
    show(dialog);
    // A starts right after the 30-pixel fill, so a sized fill does not grow even though another
    // fill in the row does.
    EXPECT_EQ(boundsOf(a).x, 30);
    // The unsized fill absorbs the rest, which pushes B's right edge to the full 300.
    EXPECT_EQ(boundsOf(b).x + boundsOf(b).width, 300);
    IupDestroy(dialog);
}

TEST_F(LayoutTest, AVerticalFillPushesTheLastRowToTheBottom) {
    Ihandle* ok = IupButton("Ok", nullptr);
    Ihandle* dialog =
        IupDialog(IupVbox(IupLabel("top"), IupFill(), IupHbox(IupFill(), ok, nullptr), nullptr));
    IupStoreAttribute(dialog, "RASTERSIZE", "300x200");
    show(dialog);
    GdkRectangle o = boundsOf(ok);
    // The bottom edge lands at 200 only if the middle fill took all the vertical space that the
    // label and the button row leave, with no margin below.
    EXPECT_EQ(o.y + o.height, 200);
    EXPECT_EQ(o.x + o.width, 300);
    IupDestroy(dialog);
}

TEST_F(LayoutTest, FrameShowsItsTitleAroundItsChild) {
    Ihandle* inner = IupLabel("inside");
    Ihandle* frame = IupFrame(inner);
    IupStoreAttribute(frame, "TITLE", "Eye");
    Ihandle* dialog = IupDialog(frame);
    show(dialog);
    // Read from the GTK frame itself, so the title is seen to reach the native widget and not just
    // the attribute.
    EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(iupTestWidget(frame))), "Eye");
    GdkRectangle f = boundsOf(frame);
    GdkRectangle i = boundsOf(inner);
    EXPECT_GT(i.y, f.y);  // below the title
    EXPECT_LE(i.x + i.width, f.x + f.width);
    IupDestroy(dialog);
}

// One row of the UserSize table. value is written in the attribute's own "WxH" form, and either
// side may be empty.
struct SizeCase {
    const char* name;
    const char* attribute;  // "SIZE" or "RASTERSIZE"
    const char* value;
    // Expected pixels: a fixed number, or (when units) width*cw/4 and height*ch/8.
    int width;
    int height;
    bool units;
};

// Lets gtest print a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class UserSize : public LayoutTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(UserSize, OfALabelInPixelsAndDialogUnits) {
    const SizeCase& c = GetParam();
    Ihandle* label = IupLabel("x");
    IupStoreAttribute(label, c.attribute, c.value);
    Ihandle* dialog = IupDialog(IupVbox(label, nullptr));
    show(dialog);
    int cw = 0;
    int ch = 0;
    // Measured after showing, so the font is the one the mapped label actually uses.
    fontCell(label, &cw, &ch);
    // These guards stop a degenerate font from turning the conversions below into near-zero
    // expectations that prove nothing.
    ASSERT_GT(cw, 3);
    ASSERT_GT(ch, 8);
    GtkAllocation a = allocationOf(label);
    if (c.width > 0) {
        // For the table's values the quotient is always whole: 40 units at a cell width of 7 give
        // 40*7/4 = 70 pixels. lround only guards against a fractional result.
        int want = c.units ? static_cast<int>(std::lround(c.width * cw / 4.0)) : c.width;
        EXPECT_EQ(a.width, want) << "char width " << cw;
    }
    if (c.height > 0) {
        int want = c.units ? static_cast<int>(std::lround(c.height * ch / 8.0)) : c.height;
        EXPECT_EQ(a.height, want) << "char height " << ch;
    }
    // Read back after mapping: the current size, in the attribute's own unit.
    std::string expected = std::string(c.value);
    // Only values with both sides are compared. The read-back is the current size, which always
    // has both sides, so a half value such as "130x" would not match it as text.
    if (c.width > 0 && c.height > 0) {
        EXPECT_STREQ(IupGetAttribute(label, c.attribute), expected.c_str());
    }
    IupDestroy(dialog);
}

// The last argument names each instance after its case, so failures read as
// UserSize...OfALabelInPixelsAndDialogUnits/Raster and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserSize,
    ::testing::Values(SizeCase{"Raster", "RASTERSIZE", "120x40", 120, 40, false},
                      SizeCase{"RasterWidthOnly", "RASTERSIZE", "130x", 130, 0, false},
                      SizeCase{"RasterHeightOnly", "RASTERSIZE", "x50", 0, 50, false},
                      SizeCase{"Units", "SIZE", "40x16", 40, 16, true},
                      SizeCase{"OneCharacterPerFourByEight", "SIZE", "80x24", 80, 24, true},
                      SizeCase{"UnitsWidthOnly", "SIZE", "60x", 60, 0, true}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, TheUserSizeSetLastCounts) {
    Ihandle* label = IupLabel("x");
    IupStoreAttribute(label, "SIZE", "40x16");
    IupStoreAttribute(label, "RASTERSIZE", "77x33");
    // Setting RASTERSIZE after SIZE is expected to leave SIZE unset.
    EXPECT_EQ(IupGetAttribute(label, "SIZE"), nullptr);
    Ihandle* dialog = IupDialog(IupVbox(label, nullptr));
    IupStoreAttribute(dialog, "RESIZE", "NO");
    show(dialog);
    EXPECT_EQ(allocationOf(label).width, 77);
    // Changed after mapping: the layout follows.
    IupStoreAttribute(label, "RASTERSIZE", "150x20");
    // The new size reaches the widget only after the loop has run. The result of settle is
    // ignored, and the expectations below report any timeout.
    settle([&] { return allocationOf(label).width == 150 && allocationOf(label).height == 20; });
    EXPECT_EQ(allocationOf(label).width, 150);
    EXPECT_EQ(allocationOf(label).height, 20);
    // The read-back is exactly the string that was stored.
    EXPECT_STREQ(IupGetAttribute(label, "RASTERSIZE"), "150x20");
    IupDestroy(dialog);
}

TEST_F(LayoutTest, TextFieldTakesItsWidthFromSize) {
    Ihandle* text = IupText(nullptr);
    IupStoreAttribute(text, "SIZE", "40x");
    Ihandle* dialog = IupDialog(IupVbox(text, nullptr));
    show(dialog);
    int cw = 0;
    int ch = 0;
    fontCell(text, &cw, &ch);
    // The height is left to the widget; only the width in dialog units is checked, for example 40
    // units at a cell width of 7 give 70 pixels.
    EXPECT_EQ(allocationOf(text).width, static_cast<int>(std::lround(40 * cw / 4.0)));
    IupDestroy(dialog);
}

TEST_F(LayoutTest, DialogSizeIsTheClientSizeInDialogUnits) {
    Ihandle* dialog = IupDialog(IupLabel("small"));
    IupStoreAttribute(dialog, "SIZE", "200x120");
    IupStoreAttribute(dialog, "RESIZE", "NO");
    show(dialog);
    int cw = 0;
    int ch = 0;
    fontCell(dialog, &cw, &ch);
    int w = 0;
    int h = 0;
    // gtk_window_get_size reports the client size, without the window manager's frame, which is
    // what SIZE on a dialog is expected to set.
    gtk_window_get_size(GTK_WINDOW(iupTestWidget(dialog)), &w, &h);
    // For example, a cell of 7x17 gives 200*7/4 = 350 and 120*17/8 = 255 pixels.
    EXPECT_EQ(w, static_cast<int>(std::lround(200 * cw / 4.0)));
    EXPECT_EQ(h, static_cast<int>(std::lround(120 * ch / 8.0)));
    EXPECT_STREQ(IupGetAttribute(dialog, "SIZE"), "200x120");
    IupDestroy(dialog);
}

TEST_F(LayoutTest, AbsurdSizesAreClampedNotPassedOn) {
    Ihandle* label = IupLabel("x");
    IupStoreAttribute(label, "RASTERSIZE", "99999999999x-5");
    Ihandle* other = IupLabel("y");
    IupStoreAttribute(other, "SIZE", "abcxdef");
    Ihandle* dialog = IupDialog(IupVbox(label, other, nullptr));
    // Mapping without showing is enough here: the size requests are fixed at map time, so there is
    // nothing to wait for.
    IupMap(dialog);
    int w = 0;
    int h = 0;
    gtk_widget_get_size_request(iupTestWidget(label), &w, &h);
    // The oversized width is expected to become 8192. The negative height and the unparsable value
    // become -1, which GTK treats as "no requested size".
    EXPECT_EQ(w, 8192);
    EXPECT_EQ(h, -1);
    gtk_widget_get_size_request(iupTestWidget(other), &w, &h);
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    IupDestroy(dialog);
}

struct HintsCase {
    const char* name;
    // In both string fields, nullptr leaves the attribute unset so that the default is checked.
    const char* resize;  // null = unset
    const char* maxbox;
    // resizable is compared with gtk_window_get_resizable; maximizeOffered is compared with what
    // offersMaximize reads from the window.
    bool resizable;
    bool maximizeOffered;
};

void PrintTo(const HintsCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowHints : public LayoutTest, public ::testing::WithParamInterface<HintsCase> {};

// The maximize function as the window manager sees it, from the Motif hints property.
bool offersMaximize(GdkWindow* window) {
    // The atom is passed both as the property name and as its type, since the property has that
    // type.
    GdkAtom hints = gdk_atom_intern_static_string("_MOTIF_WM_HINTS");
    GdkAtom type = nullptr;
    gint format = 0;
    gint length = 0;
    guchar* data = nullptr;
    // Asks for up to five words from offset 0 without deleting the property. Failure, such as an
    // absent property, counts as no restriction.
    if (!gdk_property_get(window, hints, hints, 0, 5, FALSE, &type, &format, &length, &data)) {
        return true;  // no hints: everything is offered
    }
    // Format-32 properties come back as longs.
    const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
    const unsigned long kFunctionsFlag = 1;
    const unsigned long kAll = 1;
    const unsigned long kMaximize = 16;
    bool offered = true;
    // length is in bytes. At least two words, flags and functions, are needed, and bit 1 of the
    // flags must say that the functions word is valid. Otherwise the default of true stands.
    if (length >= static_cast<gint>(2 * sizeof(unsigned long)) && (words[0] & kFunctionsFlag)) {
        unsigned long f = words[1];
        // With "all" set, the other bits name what is taken away.
        offered = (f & kAll) ? !(f & kMaximize) : (f & kMaximize) != 0;
    }
    // Freed only on the success path; when the call fails, no buffer was handed out.
    g_free(data);
    return offered;
}

TEST_P(WindowHints, ResizeAndMaxbox) {
    const HintsCase& c = GetParam();
    Ihandle* dialog = IupDialog(IupLabel("hints"));
    if (c.resize) IupStoreAttribute(dialog, "RESIZE", c.resize);
    if (c.maxbox) IupStoreAttribute(dialog, "MAXBOX", c.maxbox);
    show(dialog);
    GtkWindow* window = GTK_WINDOW(iupTestWidget(dialog));
    // The gboolean result is cast so that it compares with the case's bool.
    EXPECT_EQ(static_cast<bool>(gtk_window_get_resizable(window)), c.resizable);
    EXPECT_EQ(offersMaximize(gtk_widget_get_window(iupTestWidget(dialog))), c.maximizeOffered);
    IupDestroy(dialog);
}

// BothNo uses lower-case "no" and expects the same result as "NO", so the values are read without
// regard to case.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowHints,
    ::testing::Values(HintsCase{"Defaults", nullptr, nullptr, true, true},
                      HintsCase{"MaxboxNo", nullptr, "NO", true, false},
                      HintsCase{"ResizeNoRemovesMaxbox", "NO", nullptr, false, false},
                      HintsCase{"BothNo", "no", "no", false, false},
                      HintsCase{"BothYes", "YES", "YES", true, true}),
    [](const ::testing::TestParamInfo<HintsCase>& info) { return std::string(info.param.name); });

}  // namespace
