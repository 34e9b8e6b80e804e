// Test helpers: reaching the widgets and acting on them as a user would.
#include "platform/gui/iup_automation.h"

#include "platform/gui/iup_handle.h"

GtkWidget* iupTestWidget(Ihandle* ih) {
    return iupNativeWidget(ih);
}

void iupTestFlush(void) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return;
    // Answers from the server (map, configure, expose) queue more work, and relayout and
    // painting wait for the frame clock's next tick: run for a few ticks at least, then until
    // two rounds in a row find nothing to do (one second at most, for a loaded machine).
    const gint64 start = g_get_monotonic_time();
    int quiet = 0;
    while (g_get_monotonic_time() - start < 1000000) {
        gdk_display_sync(display);
        bool worked = false;
        while (gtk_events_pending()) {
            gtk_main_iteration_do(FALSE);
            worked = true;
        }
        quiet = worked ? 0 : quiet + 1;
        if (quiet >= 2 && g_get_monotonic_time() - start >= 50000) break;
        g_usleep(5000);
    }
}

void iupTestClick(Ihandle* button) {
    GtkWidget* w = iupNativeWidget(button);
    if (w != nullptr && GTK_IS_BUTTON(w)) gtk_button_clicked(GTK_BUTTON(w));
}

void iupTestType(Ihandle* text, const char* utf8) {
    GtkWidget* w = iupNativeWidget(text);
    if (w == nullptr || !GTK_IS_EDITABLE(w) || utf8 == nullptr) return;
    GtkEditable* editable = GTK_EDITABLE(w);
    for (const char* p = utf8; *p != '\0'; p = g_utf8_next_char(p)) {
        gint position = gtk_editable_get_position(editable);
        gtk_editable_insert_text(editable, p, static_cast<gint>(g_utf8_next_char(p) - p),
                                 &position);
        gtk_editable_set_position(editable, position);
    }
}

void iupTestDragValuator(Ihandle* val, double value) {
    GtkWidget* w = iupNativeWidget(val);
    if (w == nullptr || !GTK_IS_RANGE(w)) return;
    gboolean handled = FALSE;
    g_signal_emit_by_name(w, "change-value", GTK_SCROLL_JUMP, value, &handled);
}

void iupTestStepValuator(Ihandle* val, int steps) {
    GtkWidget* w = iupNativeWidget(val);
    if (w == nullptr || !GTK_IS_RANGE(w)) return;
    bool vertical = gtk_orientable_get_orientation(GTK_ORIENTABLE(w)) == GTK_ORIENTATION_VERTICAL;
    guint key = vertical ? (steps > 0 ? GDK_KEY_Up : GDK_KEY_Down)
                         : (steps > 0 ? GDK_KEY_Right : GDK_KEY_Left);
    int count = steps > 0 ? steps : -steps;
    for (int i = 0; i < count; ++i) {
        gtk_bindings_activate(G_OBJECT(w), key, static_cast<GdkModifierType>(0));
    }
}

void iupTestCloseBox(Ihandle* dialog) {
    GtkWidget* w = iupNativeWidget(dialog);
    if (w == nullptr || gtk_widget_get_window(w) == nullptr) return;
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(w)));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
}

bool iupTestIsVisible(Ihandle* dialog) {
    GtkWidget* w = iupNativeWidget(dialog);
    return w != nullptr && gtk_widget_get_visible(w);
}
