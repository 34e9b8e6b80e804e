// What an element is inside the GUI layer: its class, its place in the tree, its attribute
// table and, once mapped, its GTK widgets. Private to platform/gui.
#ifndef QUARNEL_PLATFORM_GUI_IUP_HANDLE_H
#define QUARNEL_PLATFORM_GUI_IUP_HANDLE_H

#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "platform/gui/iup.h"
#include "platform/gui/iup_native.h"

enum class IupKind { Dialog, Vbox, Hbox, Fill, Frame, Label, Button, Text, Canvas, Val };

// One attribute: either the caller's pointer (IupSetAttribute) or a copy we own
// (IupStoreAttribute, IupSetAttributes).
struct IupAttr {
    const char* pointer = nullptr;
    bool owned = false;
    std::string copy;

    const char* value() const { return owned ? copy.c_str() : pointer; }
};

struct IupPopupLevel;

struct Ihandle_ {
    IupKind kind;
    Ihandle* parent = nullptr;
    std::vector<Ihandle*> children;
    std::map<std::string, IupAttr> attrs;

    bool mapped = false;
    GtkWidget* widget = nullptr;  // the element's own widget (the window of a dialog)

    // Dialog state.
    bool visible = false;
    bool disabled = false;           // another dialog's popup is running
    IupPopupLevel* popup = nullptr;  // the popup loop running on this dialog, if any

    // Valuator state, kept here whether mapped or not.
    double valMin = 0.0;
    double valMax = 1.0;
    double valValue = 0.0;
    int valTicks = 0;
    gulong valHandler = 0;

    // Canvas state.
    bool inDraw = false;
    IupCanvasPainter painter = nullptr;
    IupCanvasRelease release = nullptr;
    void* painterData = nullptr;

    explicit Ihandle_(IupKind k) : kind(k) {}
};

// iup_attrib.cpp
bool iupIsAlive(Ihandle* ih);
void iupRegister(Ihandle* ih);
void iupUnregister(Ihandle* ih);
std::vector<Ihandle*> iupAllHandles();
const char* iupTableGet(Ihandle* ih, const std::string& name);
void iupTableRemove(Ihandle* ih, const std::string& name);
void iupClearFunctions();
Icallback iupFindCallback(Ihandle* ih, const char* name);
char* iupRingString(const std::string& text);
bool iupIsYes(const char* value);
bool iupEqualNoCase(const char* a, const char* b);

// iup_map.cpp: class behaviour of mapped elements.
// Applies a set to a mapped element; false when the value must not be kept in the table.
bool iupClassSet(Ihandle* ih, const std::string& name, const char* value);
// A computed value, or null when the class does not compute this name.
const char* iupClassGet(Ihandle* ih, const std::string& name);
// Setting before mapping: what the class keeps outside the table (valuator numbers).
bool iupClassSetUnmapped(Ihandle* ih, const std::string& name, const char* value);
// Runs after the table took a new value (sizes and EXPAND re-lay the dialog out).
void iupClassAfterStore(Ihandle* ih, const std::string& name);
int iupMapDialog(Ihandle* dialog);
void iupUnmapTree(Ihandle* ih);

// iup_loop.cpp
void iupExitLoop();
void iupHideDialog(Ihandle* dialog);
void iupForgetDialog(Ihandle* dialog);
// The window of the dialog shown last and still visible (null when none): the owner of a
// dialog that the layer itself pops up.
GtkWindow* iupTopWindow();
gboolean iupDialogDeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer data);

#endif
