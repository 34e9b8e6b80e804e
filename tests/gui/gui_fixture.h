// Shared by the GUI and canvas tests: opens the toolkit for each test and closes it after
// (so nothing carries over between tests run in one process), and runs scripted steps
// from inside whatever loop is running, one after the other.
#ifndef QUARNEL_TESTS_GUI_GUI_FIXTURE_H
#define QUARNEL_TESTS_GUI_GUI_FIXTURE_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/iup.h"
#include "platform/gui/iup_automation.h"

// Callbacks with more parameters are registered cast to Icallback.
template <typename F>
Icallback asCallback(F* f) {
    return reinterpret_cast<Icallback>(reinterpret_cast<void (*)()>(f));
}

class GuiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A test that hangs in a loop is killed rather than blocking the whole run.
        alarm(60);
        ASSERT_EQ(IupOpen(nullptr, nullptr), IUP_NOERROR);
        IupControlsOpen();
    }
    void TearDown() override {
        if (scriptSource_ != 0) g_source_remove(scriptSource_);
        scriptSource_ = 0;
        IupClose();
        iupTestFlush();
        alarm(0);
    }

    // Runs the steps in order, a short pause apart. Each step is started from the loop that
    // is running at that moment, and the next one is scheduled before it starts, so a step
    // that opens a modal popup is followed by the steps that answer it.
    void script(std::vector<std::function<void()>> steps, guint pauseMs = 30) {
        scriptSteps_ = std::move(steps);
        scriptNext_ = 0;
        scriptPause_ = pauseMs;
        if (!scriptSteps_.empty())
            scriptSource_ = g_timeout_add(scriptPause_, &GuiTest::runStep, this);
    }

    // Position of the widget's top-left corner on the screen.
    static void screenOrigin(GtkWidget* w, int* x, int* y) {
        GtkWidget* top = gtk_widget_get_toplevel(w);
        int ox = 0;
        int oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
        int wx = 0;
        int wy = 0;
        gtk_widget_translate_coordinates(w, top, 0, 0, &wx, &wy);
        *x = ox + wx;
        *y = oy + wy;
    }

    static GtkAllocation allocationOf(Ihandle* ih) {
        GtkAllocation a;
        gtk_widget_get_allocation(iupTestWidget(ih), &a);
        return a;
    }

    // Allocation in the coordinates of the element's window.
    static GdkRectangle boundsOf(Ihandle* ih) {
        GtkWidget* w = iupTestWidget(ih);
        GtkWidget* top = gtk_widget_get_toplevel(w);
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(w, top, 0, 0, &x, &y);
        GdkRectangle r = {x, y, gtk_widget_get_allocated_width(w),
                          gtk_widget_get_allocated_height(w)};
        return r;
    }

  private:
    static gboolean runStep(gpointer self) {
        GuiTest* t = static_cast<GuiTest*>(self);
        size_t i = t->scriptNext_++;
        t->scriptSource_ = 0;
        if (t->scriptNext_ < t->scriptSteps_.size()) {
            t->scriptSource_ = g_timeout_add(t->scriptPause_, &GuiTest::runStep, t);
        }
        t->scriptSteps_[i]();
        return G_SOURCE_REMOVE;
    }

    std::vector<std::function<void()>> scriptSteps_;
    size_t scriptNext_ = 0;
    guint scriptPause_ = 30;
    guint scriptSource_ = 0;
};

#endif
