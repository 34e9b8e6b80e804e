// What the canvas layer needs of an IUP canvas beyond the toolkit's own calls: its native
// widget, its size, and a painter that the canvas's draw handler runs after the ACTION
// callback. Not for the program.
#ifndef QUARNEL_PLATFORM_GUI_IUP_NATIVE_H
#define QUARNEL_PLATFORM_GUI_IUP_NATIVE_H

#include <gtk/gtk.h>

#include "platform/gui/iup.h"

// Paints the drawing of a canvas into its widget; width and height are the widget's.
typedef void (*IupCanvasPainter)(void* data, cairo_t* cr, int width, int height);
// Told that the IUP canvas is going away; the painter is detached already.
typedef void (*IupCanvasRelease)(void* data);

// True for a live IupCanvas handle (any other pointer, dangling ones included, is false).
bool iupIsCanvas(Ihandle* ih);
// True once the element's native widgets exist.
bool iupIsMapped(Ihandle* ih);
// The element's own GTK widget (the window of a dialog); null before mapping.
GtkWidget* iupNativeWidget(Ihandle* ih);
// The pixel size of a mapped canvas: its allocation, or the size it asks for while it has
// none yet (a mapped dialog that was never shown).
void iupCanvasGetSize(Ihandle* ih, int* width, int* height);
// Attaches a painter (null detaches it). One painter per canvas; a new one replaces the old
// without calling its release.
void iupCanvasSetPainter(Ihandle* ih, IupCanvasPainter paint, IupCanvasRelease release, void* data);
// Asks for a repaint, unless one is under way (its painter runs when the ACTION returns).
void iupCanvasQueueRedraw(Ihandle* ih);

#endif
