// Test helpers: reaching the widgets and acting on them as a user would.
#include "platform/gui/iup_automation.h"

#include "platform/gui/iup_handle.h"

GtkWidget* iupTestWidget(Ihandle* ih) {
    return iupNativeWidget(ih);
}

void iupTestFlush(void) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return;
    // A few rounds: answers from the server (map, configure, expose) can queue more work.
    for (int round = 0; round < 4; ++round) {
        gdk_display_sync(display);
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
        g_usleep(2000);
    }
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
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
