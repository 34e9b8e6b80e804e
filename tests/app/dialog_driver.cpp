/*
 * Finds and works GTK widgets on behalf of the tests. Widgets are found by a recursive walk of
 * containers, so an index counts entries or ranges depth first. whileShown installs a 20 ms GLib
 * timer before calling open. Because open runs a modal loop, the timer fires inside that loop.
 * pollDrive waits for the titled window, runs drive once, then waits for the window to go, closing
 * it itself after a second deadline. pumpUntil runs pending events itself for windows that have no
 * loop of their own.
 */
#include "dialog_driver.h"

#include <cmath>
#include <cstring>

namespace {

// Each limit is 10 s: one for the window to appear, one for it to close after drive has run.
constexpr int kShowTimeoutMs = 10000;
constexpr int kCloseTimeoutMs = 10000;
constexpr guint kPollMs = 20;

// The node is checked before its children, so root itself can be found and order is depth first.
void collect(GtkWidget* widget, GType type, std::vector<GtkWidget*>* found) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) found->push_back(widget);
    if (!GTK_IS_CONTAINER(widget)) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr; c = c->next) {
        collect(GTK_WIDGET(c->data), type, found);
    }
    // The child list is a fresh list that the caller frees; the widgets in it are not freed.
    g_list_free(children);
}

struct Drive {
    std::string title;
    // Points at whileShown's argument; both live on whileShown's stack for as long as the timer
    // can fire.
    const std::function<void(GtkWindow*)>* drive;
    gint64 deadline;  // monotonic microseconds
    bool ran = false;
    bool timedOut = false;
    // Zero once the timer has been removed, so whileShown knows not to remove it again.
    guint source = 0;
};

// Runs every kPollMs. The first phase waits for the window and runs drive; the second waits for
// the window to disappear.
gboolean pollDrive(gpointer data) {
    Drive* d = static_cast<Drive*>(data);
    GtkWindow* window = findShownWindow(d->title);
    if (!d->ran) {
        if (window != nullptr) {
            d->ran = true;
            // The deadline is reset here, so drive gets its own full 10 s to end the dialog.
            d->deadline = g_get_monotonic_time() + gint64{kCloseTimeoutMs} * 1000;
            (*d->drive)(window);
        } else if (g_get_monotonic_time() > d->deadline) {
            d->timedOut = true;
            // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared first.
            d->source = 0;
            return G_SOURCE_REMOVE;
        }
        return G_SOURCE_CONTINUE;
    }
    // drive has run: the window should be gone by now; close it if it stays.
    if (window != nullptr && g_get_monotonic_time() > d->deadline) {
        d->timedOut = true;
        // Closing it lets the modal loop inside open return, so whileShown can report the failure.
        pressCloseBox(window);
    }
    if (window == nullptr || d->timedOut) {
        d->source = 0;
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

}  // namespace

GtkWindow* findShownWindow(const std::string& title) {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w != nullptr; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        const char* t = gtk_window_get_title(window);
        // Only visible windows count; when several share the title, the last one listed wins.
        if (t != nullptr && title == t && gtk_widget_get_visible(GTK_WIDGET(window))) {
            found = window;
        }
    }
    g_list_free(windows);
    return found;
}

std::vector<GtkWidget*> widgetsOfType(GtkWidget* root, GType type) {
    std::vector<GtkWidget*> found;
    if (root != nullptr) collect(root, type, &found);
    return found;
}

GtkWidget* buttonLabelled(GtkWidget* root, const std::string& label) {
    for (GtkWidget* button : widgetsOfType(root, GTK_TYPE_BUTTON)) {
        const char* l = gtk_button_get_label(GTK_BUTTON(button));
        if (l != nullptr && label == l) return button;
    }
    return nullptr;
}

std::vector<std::string> fieldTexts(GtkWindow* window) {
    std::vector<std::string> texts;
    for (GtkWidget* entry : widgetsOfType(GTK_WIDGET(window), GTK_TYPE_ENTRY)) {
        texts.emplace_back(gtk_entry_get_text(GTK_ENTRY(entry)));
    }
    return texts;
}

void typeIntoField(GtkWindow* window, size_t index, const std::string& text) {
    std::vector<GtkWidget*> entries = widgetsOfType(GTK_WIDGET(window), GTK_TYPE_ENTRY);
    // An index beyond the fields found is ignored without a report.
    if (index < entries.size()) gtk_entry_set_text(GTK_ENTRY(entries[index]), text.c_str());
}

bool pressButton(GtkWindow* window, const std::string& label) {
    GtkWidget* button = buttonLabelled(GTK_WIDGET(window), label);
    if (button == nullptr) return false;
    gtk_button_clicked(GTK_BUTTON(button));
    return true;
}

void pressCloseBox(GtkWindow* window) {
    gtk_window_close(window);
}

bool dragSlider(GtkWindow* window, size_t index, double value) {
    std::vector<GtkWidget*> sliders = widgetsOfType(GTK_WIDGET(window), GTK_TYPE_RANGE);
    if (index >= sliders.size()) return false;
    // What a drag of the handle emits, step by step; the range's own handler moves it.
    gboolean handled = FALSE;
    g_signal_emit_by_name(sliders[index], "change-value", GTK_SCROLL_JUMP, value, &handled);
    return true;
}

double sliderValue(GtkWindow* window, size_t index) {
    std::vector<GtkWidget*> sliders = widgetsOfType(GTK_WIDGET(window), GTK_TYPE_RANGE);
    if (index >= sliders.size()) return std::nan("");
    return gtk_range_get_value(GTK_RANGE(sliders[index]));
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const gint64 deadline = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
    while (!done()) {
        if (g_get_monotonic_time() > deadline) return false;
        // Sleeps 2 ms when nothing is pending, so the wait does not spin the CPU.
        if (!gtk_events_pending()) g_usleep(2000);
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }
    return true;
}

bool whileShown(const std::string& title, const std::function<void(GtkWindow*)>& drive,
                const std::function<void()>& open) {
    Drive d;
    d.title = title;
    d.drive = &drive;
    d.deadline = g_get_monotonic_time() + gint64{kShowTimeoutMs} * 1000;
    // The timer must exist before open is called, because open does not return until the dialog
    // has ended.
    d.source = g_timeout_add(kPollMs, pollDrive, &d);
    open();
    // open returned without the dialog ever showing, or before the timer let go of it.
    if (d.source != 0) g_source_remove(d.source);
    // True only when drive ran and the window went away on its own within the limit.
    return d.ran && !d.timedOut;
}
