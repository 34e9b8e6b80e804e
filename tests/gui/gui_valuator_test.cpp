// The valuator: range, value, orientation, and MOUSEMOVE_CB for the user's moves only.
#include <vector>

#include "tests/gui/gui_fixture.h"

namespace {

struct Move {
    Ihandle* ih;
    double value;
    double valueAttribute;  // VALUE as read inside the callback
};
// Cleared in SetUp, so each test sees only its own moves.
std::vector<Move> gMoves;

int recordMove(Ihandle* ih, double value) {
    // VALUE is read inside the callback to see whether the attribute is already updated by then.
    // g_ascii_strtod parses it independently of the locale.
    gMoves.push_back({ih, value, g_ascii_strtod(IupGetAttribute(ih, "VALUE"), nullptr)});
    return IUP_DEFAULT;
}

class ValuatorTest : public GuiTest {
  protected:
    // Each test gets a vertical valuator over 0..1 that starts at its maximum. Its callback name
    // is bound to a function only inside the tests, some of them after showing.
    void SetUp() override {
        GuiTest::SetUp();
        gMoves.clear();
        val_ = IupVal("VERTICAL");
        IupSetAttributes(val_, "MIN=0, MAX=1, VALUE=1, SHOWTICKS=7");
        IupStoreAttribute(val_, "MOUSEMOVE_CB", "move_cb");
        dialog_ = IupDialog(IupVbox(val_, nullptr));
    }

    Ihandle* val_ = nullptr;
    Ihandle* dialog_ = nullptr;
};

TEST_F(ValuatorTest, DragsFireTheCallbackWithTheNewValue) {
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    // Bound after the valuator was made and shown.
    IupSetFunction("move_cb", asCallback(recordMove));
    iupTestDragValuator(val_, 0.5);
    iupTestDragValuator(val_, 0.123456);
    iupTestDragValuator(val_, 7.0);  // dragged past the end: stops at MAX
    ASSERT_EQ(gMoves.size(), 3u);
    EXPECT_EQ(gMoves[0].ih, val_);
    EXPECT_DOUBLE_EQ(gMoves[0].value, 0.5);
    EXPECT_DOUBLE_EQ(gMoves[0].valueAttribute, 0.5);
    EXPECT_NEAR(gMoves[1].value, 0.123456, 1e-12);  // not rounded to the scale's digits
    EXPECT_DOUBLE_EQ(gMoves[2].value, 1.0);
    EXPECT_STREQ(IupGetAttribute(val_, "VALUE"), "1");
    IupDestroy(dialog_);
}

TEST_F(ValuatorTest, KeyboardStepsFireTheCallbackToo) {
    IupSetFunction("move_cb", asCallback(recordMove));
    IupStoreAttribute(val_, "VALUE", "0.5");
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    // One step up from 0.5 reaching 0.51 puts the step at 0.01. The three steps down then give
    // 0.50, 0.49 and 0.48, four callbacks in all.
    iupTestStepValuator(val_, 1);  // Up on a vertical valuator goes towards MAX
    iupTestStepValuator(val_, -3);
    ASSERT_EQ(gMoves.size(), 4u);
    EXPECT_NEAR(gMoves[0].value, 0.51, 1e-9);
    EXPECT_NEAR(gMoves[3].value, 0.48, 1e-9);
    IupDestroy(dialog_);
}

TEST_F(ValuatorTest, ValuesSetByTheProgramFireNothing) {
    IupSetFunction("move_cb", asCallback(recordMove));
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    IupStoreAttribute(val_, "VALUE", "0.25");
    // The earlier VALUE of 0.25 now lies below MIN, so it becomes 0.5.
    IupSetAttributes(val_, "MIN=0.5, MAX=2");  // crops VALUE to the new MIN
    IupStoreAttribute(val_, "SHOWTICKS", "3");
    iupTestFlush();
    EXPECT_TRUE(gMoves.empty());
    EXPECT_STREQ(IupGetAttribute(val_, "VALUE"), "0.5");
    EXPECT_DOUBLE_EQ(gtk_range_get_value(GTK_RANGE(iupTestWidget(val_))), 0.5);
    IupStoreAttribute(val_, "VALUE", "not a number");
    EXPECT_STREQ(IupGetAttribute(val_, "VALUE"), "0.5");  // read as 0, cropped to MIN
    IupDestroy(dialog_);
}

TEST_F(ValuatorTest, VerticalHasItsMinimumAtTheBottom) {
    IupShowXY(dialog_, 0, 0);
    iupTestFlush();
    GtkRange* range = GTK_RANGE(iupTestWidget(val_));
    EXPECT_EQ(gtk_orientable_get_orientation(GTK_ORIENTABLE(range)), GTK_ORIENTATION_VERTICAL);
    int atMaxStart = 0;
    int atMaxEnd = 0;
    // Slider positions are in pixels from the top of the range, and VALUE was 1 when this was
    // read.
    gtk_range_get_slider_range(range, &atMaxStart, &atMaxEnd);  // VALUE=1 set before mapping
    IupStoreAttribute(val_, "VALUE", "0");
    iupTestFlush();
    int atMinStart = 0;
    int atMinEnd = 0;
    gtk_range_get_slider_range(range, &atMinStart, &atMinEnd);
    EXPECT_LT(atMaxStart, atMinStart);  // the maximum is higher up
    EXPECT_GE(allocationOf(val_).height, 100);
    IupDestroy(dialog_);
}

TEST_F(ValuatorTest, ThreeVerticalValuatorsStandSideBySide) {
    Ihandle* vals[3];
    Ihandle* columns[3];
    const char* names[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        vals[i] = IupVal("VERTICAL");
        columns[i] = IupVbox(vals[i], IupLabel(names[i]), nullptr);
    }
    Ihandle* preview = IupCanvas(nullptr);
    IupStoreAttribute(preview, "RASTERSIZE", "400x160");
    Ihandle* row = IupHbox(IupFill(), columns[0], IupFill(), columns[1], IupFill(), columns[2],
                           IupFill(), nullptr);
    Ihandle* dialog = IupDialog(IupVbox(preview, row, nullptr));
    IupStoreAttribute(dialog, "RESIZE", "NO");
    IupShowXY(dialog, 0, 0);
    iupTestFlush();
    GdkRectangle r[3];
    for (int i = 0; i < 3; ++i) r[i] = boundsOf(vals[i]);
    EXPECT_EQ(r[0].y, r[1].y);
    EXPECT_EQ(r[1].y, r[2].y);
    // The preview canvas above is 160 pixels high.
    EXPECT_GE(r[0].y, 160);  // below the preview
    EXPECT_LT(r[0].x + r[0].width, r[1].x);
    EXPECT_LT(r[1].x + r[1].width, r[2].x);
    // The outer fills of the row leave more than 20 pixels on each side within the 400-pixel
    // width.
    EXPECT_GT(r[0].x, 20);
    EXPECT_LT(r[2].x + r[2].width, 380);
    // The fixture's dialog was built in SetUp but never shown in this test; it is destroyed here
    // as well.
    IupDestroy(dialog_);
    IupDestroy(dialog);
}

}  // namespace
