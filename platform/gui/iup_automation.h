// What the layer's tests (and other tests that drive IUP dialogs) need beyond the toolkit's
// own calls: the native widget of a handle, running pending events, and acting on widgets
// the way a user's click, typing, drag or close box does. The program does not use it.
#ifndef QUARNEL_PLATFORM_GUI_IUP_AUTOMATION_H
#define QUARNEL_PLATFORM_GUI_IUP_AUTOMATION_H

#include <gtk/gtk.h>

#include "platform/gui/iup.h"

// The element's own widget (the GtkWindow of a dialog); null before it is mapped.
GtkWidget* iupTestWidget(Ihandle* ih);

// Runs the events that are pending, after a round trip to the X server, until none is left.
void iupTestFlush(void);

// Clicks a button ("clicked", as a mouse click or the space bar gives it).
void iupTestClick(Ihandle* button);

// Types the text into a text field at its cursor, one character at a time.
void iupTestType(Ihandle* text, const char* utf8);

// Moves a valuator's handle to the value, as dragging it with the mouse does.
void iupTestDragValuator(Ihandle* val, double value);

// Presses the arrow key towards the valuator's maximum (steps > 0) or minimum, |steps| times.
void iupTestStepValuator(Ihandle* val, int steps);

// Presses the dialog's close box (the window manager's delete request).
void iupTestCloseBox(Ihandle* dialog);

// True while the dialog's window is shown.
bool iupTestIsVisible(Ihandle* dialog);

#endif
