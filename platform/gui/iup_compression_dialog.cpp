// The "Choose Compression" dialog of the video writer.
#include "platform/gui/iup_compression_dialog.h"

#include <gtk/gtk.h>

#include "platform/gui/iup_handle.h"

namespace {

// Column numbers of the list store; kColumns counts them and sizes both the store and the titles
// array below.
enum { kNameColumn, kDescriptionColumn, kColumns };

constexpr int kRowsShownWhole = 16;

// A double-click or Return on a row answers OK, so the row is read back by the same code as the OK
// button.
void onRowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

// A null list or a null entry gives an empty cell, so callers may pass null descriptions and the
// store never gets a null string.
const char* orEmpty(const char* const* list, int i) {
    return list != nullptr && list[i] != nullptr ? list[i] : "";
}

}  // namespace

// Blocks in a modal dialog and returns the chosen row's index into names, or -1 for bad input, no
// display, Cancel, the close box or no selected row.
extern "C" int iupChooseCompression(int count, const char* const* names,
                                    const char* const* descriptions) {
    // Without a display GTK cannot show a window, so the call fails at once instead of opening
    // one.
    if (count <= 0 || names == nullptr || gdk_display_get_default() == nullptr) return -1;

    GtkWindow* owner = iupTopWindow();
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        "Choose Compression", owner,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "Cancel",
        GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_OK, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog),
                            owner != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);

    GtkListStore* store = gtk_list_store_new(kColumns, G_TYPE_STRING, G_TYPE_STRING);
    for (int i = 0; i < count; ++i) {
        GtkTreeIter row;
        gtk_list_store_append(store, &row);
        gtk_list_store_set(store, &row, kNameColumn, orEmpty(names, i), kDescriptionColumn,
                           orEmpty(descriptions, i), -1);
    }
    GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    // The tree view now holds the store, so dropping this reference frees it together with the
    // view.
    g_object_unref(store);
    gtk_widget_set_name(list, "Compressions");
    const char* titles[kColumns] = {"Compression", "Description"};
    for (int c = 0; c < kColumns; ++c) {
        gtk_tree_view_append_column(
            GTK_TREE_VIEW(list), gtk_tree_view_column_new_with_attributes(
                                     titles[c], gtk_cell_renderer_text_new(), "text", c, nullptr));
    }
    // The cursor starts on row 0, so pressing OK without touching the list returns 0.
    GtkTreePath* first = gtk_tree_path_new_first();
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(list), first, nullptr, FALSE);
    gtk_tree_path_free(first);
    g_signal_connect(list, "row-activated", G_CALLBACK(onRowActivated), dialog);

    // A short list shows whole; a long one scrolls.
    GtkWidget* holder = list;
    // For example, 16 entries show in full, while 17 go into a scrolled window at least 360 pixels
    // high that only scrolls vertically.
    if (count > kRowsShownWhole) {
        holder = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(holder), GTK_POLICY_NEVER,
                                       GTK_POLICY_AUTOMATIC);
        gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(holder), 360);
        gtk_container_add(GTK_CONTAINER(holder), list);
    }
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(frame), holder);

    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    gtk_box_set_spacing(GTK_BOX(area), 6);
    GtkWidget* label = gtk_label_new("Compression of the video:");
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), frame, TRUE, TRUE, 0);
    gtk_widget_show_all(area);
    // Return in the list takes the selected entry, as OK does.
    gtk_widget_grab_focus(list);

    int chosen = -1;
    // Every other response, including the delete event from the close box, leaves chosen at -1.
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        GtkTreeModel* model = nullptr;
        GtkTreeIter row;
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(list));
        if (gtk_tree_selection_get_selected(selection, &model, &row)) {
            GtkTreePath* path = gtk_tree_model_get_path(model, &row);
            // The list is flat, so the path's first index is the row number, equal to the entry's
            // position in names.
            chosen = gtk_tree_path_get_indices(path)[0];
            gtk_tree_path_free(path);
        }
    }
    // The dialog is destroyed only after the selection is read, because the list belongs to it.
    gtk_widget_destroy(dialog);
    return chosen;
}
