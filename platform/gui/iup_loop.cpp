// Opening and closing the toolkit, the event loops (the main loop and one nested loop per
// modal popup), showing, hiding and the close box.
#include <errno.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gui/iup.h"
#include "platform/gui/iup_handle.h"

// One running loop: the main loop (dialog null) or the popup loop of a dialog.
struct IupPopupLevel {
    Ihandle* dialog = nullptr;
    bool quitRequested = false;
    bool quitIssued = false;
};

namespace {

bool gtkReady = false;
bool opened = false;
std::vector<IupPopupLevel*> loops;     // innermost last
std::vector<Ihandle*> visibleDialogs;  // in the order they were shown

// A loop asked to end does so as soon as it is the innermost one; gtk_main_quit is called
// once per loop, so one event never ends two levels.
void issuePendingQuit() {
    if (loops.empty()) return;
    IupPopupLevel* top = loops.back();
    if (top->quitRequested && !top->quitIssued) {
        top->quitIssued = true;
        gtk_main_quit();
    }
}

void requestQuit(IupPopupLevel* level) {
    level->quitRequested = true;
    issuePendingQuit();
}

void runLoop(IupPopupLevel* level) {
    loops.push_back(level);
    gtk_main();
    loops.pop_back();
    issuePendingQuit();
}

bool isCode(int v) {
    return v >= 0xFFF0;
}

// Places the window's top-left corner; codes centre or align it on the main screen.
void place(Ihandle* dialog, int x, int y) {
    GtkWindow* window = GTK_WINDOW(dialog->widget);
    int w = 0;
    int h = 0;
    gtk_window_get_size(window, &w, &h);
    GdkDisplay* display = gtk_widget_get_display(dialog->widget);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle screen = {0, 0, w, h};
    if (monitor != nullptr) gdk_monitor_get_geometry(monitor, &screen);
    int px = 0;
    int py = 0;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    if (seat != nullptr && gdk_seat_get_pointer(seat) != nullptr) {
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &px, &py);
    }
    int cx = 0;
    int cy = 0;
    gtk_window_get_position(window, &cx, &cy);
    auto resolve = [](int v, int origin, int length, int size, int pointer, int current,
                      bool shown) {
        switch (v) {
            case IUP_LEFT:
                return origin;
            case IUP_RIGHT:
                return origin + length - size;
            case IUP_MOUSEPOS:
                return pointer;
            case IUP_CURRENT:
                if (shown) return current;
                return origin + (length - size) / 2;
            default:
                if (isCode(v)) return origin + (length - size) / 2;  // IUP_CENTER and the rest
                return v;
        }
    };
    bool shown = dialog->visible;
    int nx = resolve(x, screen.x, screen.width, w, px, cx, shown);
    int ny = resolve(y, screen.y, screen.height, h, py, cy, shown);
    gtk_window_move(window, nx, ny);
    // GtkWindow skips a move to the place it last asked for, although the window manager may
    // have moved the window since (the user dragged it); the window itself is told directly.
    GdkWindow* native = gtk_widget_get_window(dialog->widget);
    if (native != nullptr) gdk_window_move(native, nx, ny);
}

void showDialog(Ihandle* dialog) {
    gtk_widget_show_all(dialog->widget);
    dialog->visible = true;
    visibleDialogs.push_back(dialog);
}

void forgetVisible(Ihandle* dialog) {
    for (auto it = visibleDialogs.begin(); it != visibleDialogs.end(); ++it) {
        if (*it == dialog) {
            visibleDialogs.erase(it);
            return;
        }
    }
}

const char* programName(char*** argv) {
    if (argv != nullptr && *argv != nullptr && (*argv)[0] != nullptr && (*argv)[0][0] != '\0') {
        const char* slash = std::strrchr((*argv)[0], '/');
        return slash != nullptr ? slash + 1 : (*argv)[0];
    }
    return program_invocation_short_name;
}

}  // namespace

GtkWindow* iupTopWindow() {
    return visibleDialogs.empty() ? nullptr : GTK_WINDOW(visibleDialogs.back()->widget);
}

void iupExitLoop() {
    if (!loops.empty()) requestQuit(loops.back());
}

// Hiding a popup ends its loop; hiding the last visible dialog ends the innermost loop.
void iupHideDialog(Ihandle* dialog) {
    if (!dialog->visible) return;
    gtk_widget_hide(dialog->widget);
    dialog->visible = false;
    forgetVisible(dialog);
    if (dialog->popup != nullptr) requestQuit(dialog->popup);
    if (visibleDialogs.empty()) iupExitLoop();
}

// A dialog about to be destroyed: hidden, and a popup running on it told to end without
// touching the dialog again.
void iupForgetDialog(Ihandle* dialog) {
    if (dialog->mapped) iupHideDialog(dialog);
    if (dialog->popup != nullptr) {
        IupPopupLevel* level = dialog->popup;
        level->dialog = nullptr;
        dialog->popup = nullptr;
        requestQuit(level);
    }
}

// The close box. The window is never destroyed by GTK (the handler always says it handled
// the event); CLOSE_CB decides: IUP_IGNORE keeps it open, IUP_CLOSE ends the current loop
// and hides it, anything else (or no callback) hides it.
gboolean iupDialogDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
    Ihandle* dialog = static_cast<Ihandle*>(data);
    if (!iupIsAlive(dialog) || dialog->disabled) return TRUE;
    Icallback cb = iupFindCallback(dialog, "CLOSE_CB");
    int ret = cb != nullptr ? cb(dialog) : IUP_DEFAULT;
    if (!iupIsAlive(dialog) || ret == IUP_IGNORE) return TRUE;
    if (ret == IUP_CLOSE) iupExitLoop();
    iupHideDialog(dialog);
    return TRUE;
}

extern "C" {

// Without a display the program cannot do anything, and its entry does not look at this
// result: say so on one line and end the process.
int IupOpen(int* argc, char*** argv) {
    if (opened) return IUP_OPENED;
    if (!gtkReady) {
        setenv("GDK_BACKEND", "x11", 0);
        if (!gtk_init_check(argc, argv)) {
            std::fprintf(stderr, "%s: cannot open display\n", programName(argv));
            std::exit(1);
        }
        // Attribute numbers are written and read with '.', whatever the user's locale.
        std::setlocale(LC_NUMERIC, "C");
        gtkReady = true;
    }
    opened = true;
    return IUP_NOERROR;
}

int IupControlsOpen(void) {
    return IUP_NOERROR;
}

void IupClose(void) {
    if (!opened) return;
    for (Ihandle* ih : iupAllHandles()) {
        if (iupIsAlive(ih) && ih->parent == nullptr) IupDestroy(ih);
    }
    iupClearFunctions();
    visibleDialogs.clear();
    opened = false;
}

// Returns at once when no dialog is visible: nothing could ever end the loop.
int IupMainLoop(void) {
    if (!opened || visibleDialogs.empty()) return IUP_NOERROR;
    IupPopupLevel level;
    runLoop(&level);
    return IUP_NOERROR;
}

int IupMap(Ihandle* ih) {
    if (!iupIsAlive(ih) || !opened) return IUP_ERROR;
    if (ih->mapped) return IUP_NOERROR;
    if (ih->kind != IupKind::Dialog) return IUP_ERROR;
    return iupMapDialog(ih);
}

int IupShowXY(Ihandle* ih, int x, int y) {
    if (!iupIsAlive(ih) || ih->kind != IupKind::Dialog) return IUP_INVALID;
    if (IupMap(ih) != IUP_NOERROR) return IUP_ERROR;
    ih->disabled = false;
    place(ih, x, y);
    if (ih->visible) {
        gtk_window_present(GTK_WINDOW(ih->widget));
    } else {
        showDialog(ih);
    }
    return IUP_NOERROR;
}

// Modal: the other visible dialogs ignore input and their close boxes until the popup's
// own loop ends; then the popup is hidden (not destroyed) and they come back.
int IupPopup(Ihandle* ih, int x, int y) {
    if (!iupIsAlive(ih) || ih->kind != IupKind::Dialog) return IUP_INVALID;
    if (IupMap(ih) != IUP_NOERROR) return IUP_ERROR;
    if (ih->visible) {
        place(ih, x, y);
        return IUP_NOERROR;
    }
    GtkWindow* window = GTK_WINDOW(ih->widget);
    std::vector<Ihandle*> disabled;
    for (Ihandle* other : visibleDialogs) {
        if (other != ih && !other->disabled) {
            other->disabled = true;
            disabled.push_back(other);
        }
    }
    Ihandle* owner = visibleDialogs.empty() ? nullptr : visibleDialogs.back();
    gtk_window_set_transient_for(window, owner != nullptr ? GTK_WINDOW(owner->widget) : nullptr);
    gtk_window_set_modal(window, TRUE);
    place(ih, x, y);
    IupPopupLevel level;
    level.dialog = ih;
    ih->popup = &level;
    showDialog(ih);
    runLoop(&level);
    for (Ihandle* other : disabled) {
        if (iupIsAlive(other)) other->disabled = false;
    }
    if (level.dialog == nullptr) return IUP_NOERROR;  // destroyed while it ran
    ih->popup = nullptr;
    gtk_window_set_modal(window, FALSE);
    gtk_window_set_transient_for(window, nullptr);
    iupHideDialog(ih);
    return IUP_NOERROR;
}

}  // extern "C"
