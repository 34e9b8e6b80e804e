// Drives the program's windows from inside the toolkit's loops, as a user would: finds a
// shown window by its title, types into its text fields, moves its sliders, presses its
// buttons and its close box. A modal dialog is driven from a timer that its own loop runs.
#ifndef QUARNEL_TESTS_APP_DIALOG_DRIVER_H
#define QUARNEL_TESTS_APP_DIALOG_DRIVER_H

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// The shown top-level window with exactly this title, or null.
GtkWindow* findShownWindow(const std::string& title);

// Every widget of the given type under root (root included), depth first, in the order in
// which they were laid out (left before right, top before bottom).
std::vector<GtkWidget*> widgetsOfType(GtkWidget* root, GType type);

// The button under root whose label is exactly label, or null.
GtkWidget* buttonLabelled(GtkWidget* root, const std::string& label);

// The texts of the window's text fields, in layout order.
std::vector<std::string> fieldTexts(GtkWindow* window);
// Replaces the text of the index-th text field, as typing would.
void typeIntoField(GtkWindow* window, size_t index, const std::string& text);
// Presses the button with the given label; false when there is none.
bool pressButton(GtkWindow* window, const std::string& label);
// Presses the window's close box.
void pressCloseBox(GtkWindow* window);
// Drags the index-th slider to value; false when there is none.
bool dragSlider(GtkWindow* window, size_t index, double value);
// The position of the index-th slider (NaN when there is none).
double sliderValue(GtkWindow* window, size_t index);

// Lets the toolkit handle its pending events until done() holds; false when it did not
// within timeoutMs.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs);

// Calls open (which runs a modal dialog and returns when it has ended); once the window
// titled title is shown, runs drive on it from inside the dialog's loop. drive is expected
// to end the dialog. Returns false, after closing the window itself, when the window did not
// show within the time limit or drive left it open.
bool whileShown(const std::string& title, const std::function<void(GtkWindow*)>& drive,
                const std::function<void()>& open);

#endif
