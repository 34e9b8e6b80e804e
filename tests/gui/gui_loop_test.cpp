// Loops, modal popups, the close box, showing and destroying dialogs.
#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"

namespace {

using LoopTest = GuiTest;

// The callbacks are plain functions registered by name, so they record into this global. Each test
// that checks the log clears it first.
std::vector<std::string> gLog;
// Read by popupCb when the Open button fires, so it must be set before that click.
Ihandle* gPopup = nullptr;

// Returns IUP_CLOSE, which these tests expect to end the innermost running loop, whether that is a
// popup or the main loop.
int closeCb(Ihandle*) {
    gLog.push_back("close");
    return IUP_CLOSE;
}

int popupCb(Ihandle*) {
    gLog.push_back("popup starts");
    // IupPopup runs a nested loop inside the button callback and returns only when the popup ends,
    // so the next log line comes after the steps that ran inside the popup.
    EXPECT_EQ(IupPopup(gPopup, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
    gLog.push_back(iupTestIsVisible(gPopup) ? "popup returned, shown" : "popup returned, hidden");
    return IUP_DEFAULT;
}

TEST_F(LoopTest, CloseInsideAPopupEndsOnlyThePopup) {
    gLog.clear();
    IupSetFunction("open_cb", popupCb);
    IupSetFunction("close_cb", closeCb);
    Ihandle* open = IupButton("Open", "open_cb");
    Ihandle* exitButton = IupButton("Exit", "close_cb");
    Ihandle* main = IupDialog(IupVbox(open, exitButton, nullptr));
    Ihandle* ok = IupButton("Ok", "close_cb");
    gPopup = IupDialog(ok);
    // The dialog is shown, but no loop runs yet. The first step fires once IupMainLoop below
    // starts.
    ASSERT_EQ(IupShowXY(main, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
    // Step two is scheduled before step one clicks, so it fires from the popup's nested loop. Step
    // three fires after the popup has returned, back in the main loop.
    script({
        [&] { iupTestClick(open); },
        [&] {
            gLog.push_back("inside popup");
            EXPECT_TRUE(iupTestIsVisible(gPopup));
            iupTestClick(ok);
        },
        [&] {
            gLog.push_back("main loop still runs");
            EXPECT_TRUE(iupTestIsVisible(main));
            iupTestClick(exitButton);
        },
    });
    EXPECT_EQ(IupMainLoop(), IUP_NOERROR);
    // The close from Ok ends only the popup. The second close, from Exit, ends the main loop.
    EXPECT_EQ(gLog, (std::vector<std::string>{"popup starts", "inside popup", "close",
                                              "popup returned, hidden", "main loop still runs",
                                              "close"}));
    // Ending the main loop hides nothing by itself.
    EXPECT_TRUE(iupTestIsVisible(main));
    // The popup is a separate dialog and not a child of main, so it is destroyed on its own.
    IupDestroy(gPopup);
    IupDestroy(main);
}

// gCloseReturn is set per case before the popup, and gCloseCalls counts calls of closeBoxCb.
int gCloseReturn = IUP_DEFAULT;
int gCloseCalls = 0;
int closeBoxCb(Ihandle*) {
    ++gCloseCalls;
    return gCloseReturn;
}

struct CloseBoxCase {
    const char* name;
    bool bindCallback;
    int callbackReturns;
    bool popupEnds;  // false: the window stays, and a button must end the popup
};

void PrintTo(const CloseBoxCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseBox : public GuiTest, public ::testing::WithParamInterface<CloseBoxCase> {};

TEST_P(CloseBox, OfAPopup) {
    const CloseBoxCase& c = GetParam();
    gCloseReturn = c.callbackReturns;
    gCloseCalls = 0;
    IupSetFunction("closebox_cb", closeBoxCb);
    IupSetFunction("close_cb", closeCb);
    Ihandle* ok = IupButton("Ok", "close_cb");
    Ihandle* dialog = IupDialog(ok);
    // Without this binding closeBoxCb is never reached, so the expected call count is 0.
    if (c.bindCallback) IupStoreAttribute(dialog, "CLOSE_CB", "closebox_cb");
    bool stillShownAfterCloseBox = false;
    bool endedByButton = false;
    // When the close box ends the popup, IupPopup returns before step two's timer fires. TearDown
    // then removes that pending source, so step two never runs and never touches these locals
    // after the test.
    script({
        [&] { iupTestCloseBox(dialog); },
        [&] {
            stillShownAfterCloseBox = iupTestIsVisible(dialog);
            endedByButton = true;
            iupTestClick(ok);
        },
    });
    // No loop runs before this call; both steps run inside the popup's own loop.
    EXPECT_EQ(IupPopup(dialog, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
    EXPECT_EQ(gCloseCalls, c.bindCallback ? 1 : 0);
    EXPECT_FALSE(iupTestIsVisible(dialog));
    if (c.popupEnds) {
        EXPECT_FALSE(endedByButton) << "the close box should have ended the popup";
    } else {
        EXPECT_TRUE(endedByButton);
        EXPECT_TRUE(stillShownAfterCloseBox);
    }
    // The window survives the close box: it can be shown again.
    ASSERT_NE(iupTestWidget(dialog), nullptr);
    EXPECT_TRUE(GTK_IS_WINDOW(iupTestWidget(dialog)));
    IupDestroy(dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseBox,
    ::testing::Values(CloseBoxCase{"NoCallbackHides", false, IUP_DEFAULT, true},
                      CloseBoxCase{"DefaultHides", true, IUP_DEFAULT, true},
                      CloseBoxCase{"CloseEnds", true, IUP_CLOSE, true},
                      CloseBoxCase{"IgnoreKeepsItOpen", true, IUP_IGNORE, false}),
    [](const ::testing::TestParamInfo<CloseBoxCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(LoopTest, CloseBoxOfTheMainWindowEndsTheMainLoop) {
    IupSetFunction("main_close", closeCb);
    Ihandle* main = IupDialog(IupButton("x", nullptr));
    IupStoreAttribute(main, "CLOSE_CB", "main_close");
    Ihandle* other = IupDialog(IupLabel("other"));
    // The results of IupShowXY are not checked here; the checks after the loop show where each
    // window ended up.
    IupShowXY(other, 10, 10);
    IupShowXY(main, IUP_CENTER, IUP_CENTER);
    gLog.clear();
    script({[&] { iupTestCloseBox(main); }});
    // main_close returns IUP_CLOSE, and that alone ends the loop while the other dialog is still
    // visible.
    EXPECT_EQ(IupMainLoop(), IUP_NOERROR);  // ends although "other" is still shown
    EXPECT_EQ(gLog, std::vector<std::string>{"close"});
    EXPECT_FALSE(iupTestIsVisible(main));
    EXPECT_TRUE(iupTestIsVisible(other));
    IupDestroy(main);
    IupDestroy(other);
}

// No CLOSE_CB is bound. The close box hides the only dialog, and with nothing left visible the
// loop ends.
TEST_F(LoopTest, HidingTheLastDialogEndsTheMainLoop) {
    Ihandle* main = IupDialog(IupLabel("only"));
    IupShowXY(main, IUP_CENTER, IUP_CENTER);
    script({[&] { iupTestCloseBox(main); }});
    EXPECT_EQ(IupMainLoop(), IUP_NOERROR);
    EXPECT_FALSE(iupTestIsVisible(main));
    IupDestroy(main);
}

TEST_F(LoopTest, DialogsUnderAPopupIgnoreTheirCloseBox) {
    gLog.clear();
    IupSetFunction("close_cb", closeCb);
    IupSetFunction("main_close", closeCb);
    Ihandle* main = IupDialog(IupLabel("main"));
    IupStoreAttribute(main, "CLOSE_CB", "main_close");
    Ihandle* ok = IupButton("Ok", "close_cb");
    Ihandle* popup = IupDialog(ok);
    IupShowXY(main, IUP_CENTER, IUP_CENTER);
    script({
        [&] { iupTestCloseBox(main); },
        [&] {
            EXPECT_TRUE(iupTestIsVisible(main));
            gLog.push_back("answering");
            iupTestClick(ok);
        },
        [&] { iupTestCloseBox(main); },  // the popup is over: now it counts
    });
    // Returns when Ok's close ends the popup. The third step is already scheduled and fires inside
    // IupMainLoop below, where main_close ends the loop.
    IupPopup(popup, IUP_CENTER, IUP_CENTER);
    EXPECT_EQ(gLog, (std::vector<std::string>{"answering", "close"}));
    IupMainLoop();
    EXPECT_EQ(gLog, (std::vector<std::string>{"answering", "close", "close"}));
    IupDestroy(popup);
    IupDestroy(main);
}

TEST_F(LoopTest, APopupShowsAgainAndADestroyAfterPopupsIsClean) {
    IupSetFunction("close_cb", closeCb);
    Ihandle* ok = IupButton("Ok", "close_cb");
    Ihandle* text = IupText(nullptr);
    Ihandle* dialog = IupDialog(IupVbox(text, ok, nullptr));
    IupStoreAttribute(dialog, "TITLE", "Again");
    ASSERT_EQ(IupMap(dialog), IUP_NOERROR);
    for (int round = 0; round < 3; ++round) {
        // Each round's second step ends the popup, so no step is left pending when the next round
        // calls script.
        std::string typed = "round " + std::to_string(round);
        script({[&] { iupTestType(text, typed.c_str()); }, [&] { iupTestClick(ok); }});
        gLog.clear();
        EXPECT_EQ(IupPopup(dialog, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
        EXPECT_EQ(gLog, std::vector<std::string>{"close"}) << "round " << round;
        EXPECT_FALSE(iupTestIsVisible(dialog));
        // Only checks that this round's text is present, searching the value instead of comparing
        // all of it.
        EXPECT_NE(std::string(IupGetAttribute(text, "VALUE")).find(typed), std::string::npos);
    }
    IupDestroy(dialog);
    // Flushed so that any work deferred by the destroy is done before the freed handle is probed.
    iupTestFlush();
    // The handle is gone; calls on it are ignored rather than touching freed memory.
    EXPECT_EQ(IupGetAttribute(dialog, "TITLE"), nullptr);
    EXPECT_EQ(IupPopup(dialog, IUP_CENTER, IUP_CENTER), IUP_INVALID);
}

Ihandle* gSelfDestroying = nullptr;
int destroyOwnDialog(Ihandle*) {
    // Destroys the dialog whose popup loop is running at that moment.
    IupDestroy(gSelfDestroying);
    return IUP_DEFAULT;
}

TEST_F(LoopTest, DestroyingAPopupFromItsOwnCallbackEndsThePopup) {
    IupSetFunction("destroy_cb", destroyOwnDialog);
    Ihandle* button = IupButton("Destroy", "destroy_cb");
    gSelfDestroying = IupDialog(button);
    script({[&] { iupTestClick(button); }});
    // The test expects IupPopup to return normally with its dialog gone, so there is no IupDestroy
    // afterwards.
    EXPECT_EQ(IupPopup(gSelfDestroying, IUP_CENTER, IUP_CENTER), IUP_NOERROR);
    iupTestFlush();
}

TEST_F(LoopTest, PopupOfAVisibleDialogDoesNotWait) {
    Ihandle* dialog = IupDialog(IupLabel("shown"));
    IupShowXY(dialog, 20, 20);
    EXPECT_EQ(IupPopup(dialog, 40, 40), IUP_NOERROR);  // would hang if it ran a loop
    EXPECT_TRUE(iupTestIsVisible(dialog));
    IupDestroy(dialog);
}

// The dialog is mapped but not shown, so with nothing visible the loop is expected to return at
// once.
TEST_F(LoopTest, MainLoopWithNothingShownReturns) {
    Ihandle* hidden = IupDialog(IupLabel("hidden"));
    IupMap(hidden);
    EXPECT_EQ(IupMainLoop(), IUP_NOERROR);
    IupDestroy(hidden);
}

TEST_F(LoopTest, ShowXYPlacesTheWindow) {
    Ihandle* centred = IupDialog(IupLabel("centred on the screen"));
    Ihandle* placed = IupDialog(IupLabel("placed"));
    IupShowXY(centred, IUP_CENTER, IUP_CENTER);
    IupShowXY(placed, 100, 50);
    iupTestFlush();
    GdkRectangle screen;
    // Only the monitor's size is used, as if it started at 0,0. Integer halving can differ by a
    // pixel: (1920-301)/2 gives 809 where 809.5 is exact.
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    gtk_window_get_position(GTK_WINDOW(iupTestWidget(centred)), &x, &y);
    gtk_window_get_size(GTK_WINDOW(iupTestWidget(centred)), &w, &h);
    EXPECT_NEAR(x, (screen.width - w) / 2, 1);
    EXPECT_NEAR(y, (screen.height - h) / 2, 1);
    // The origin of the placed window's GdkWindow in root coordinates, so 100,50 is where its
    // contents begin.
    gdk_window_get_origin(gtk_widget_get_window(iupTestWidget(placed)), &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    IupDestroy(centred);
    IupDestroy(placed);
}

TEST_F(LoopTest, WrongHandlesAreRefused) {
    Ihandle* label = IupLabel("not a dialog");
    EXPECT_EQ(IupShowXY(label, 0, 0), IUP_INVALID);
    EXPECT_EQ(IupPopup(label, 0, 0), IUP_INVALID);
    EXPECT_EQ(IupMap(label), IUP_ERROR);  // only a dialog maps a tree
    // Opening again while already open is expected to report IUP_OPENED, not to open a second
    // time.
    EXPECT_EQ(IupOpen(nullptr, nullptr), IUP_OPENED);
    IupDestroy(label);
    // A null handle is expected to be ignored.
    IupDestroy(nullptr);
}

// The program's entry does not look at IupOpen's result, so without a display IupOpen
// itself ends the process, with one line on stderr.
TEST(OpenTest, WithoutADisplayEndsTheProcessWithOneLine) {
    // In the threadsafe style the child re-executes the test binary and runs only this test, so it
    // starts with a fresh process and no toolkit open.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both display variables are removed, so no display can be found. If IupOpen returned,
    // "opened" and exit code 0 would fail both matchers, and MatchesRegex requires the whole of
    // stderr to be that one line.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            IupOpen(nullptr, nullptr);
            std::fprintf(stderr, "opened\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), ::testing::MatchesRegex("[^\n]*: cannot open display\n"));
}

}  // namespace
