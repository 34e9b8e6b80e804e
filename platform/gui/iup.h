// The subset of the IUP toolkit's C API that the program calls, on GTK 3.
//
// Elements are handles with string attributes; callbacks are bound by name with
// IupSetFunction and looked up when their event fires.
#ifndef QUARNEL_PLATFORM_GUI_IUP_H
#define QUARNEL_PLATFORM_GUI_IUP_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Ihandle_ Ihandle;
typedef int (*Icallback)(Ihandle*);

// Results of the lifecycle calls.
#define IUP_NOERROR 0
#define IUP_ERROR 1
#define IUP_OPENED (-1)
#define IUP_INVALID (-1)

// Callback results.
#define IUP_IGNORE (-1)
#define IUP_DEFAULT (-2)
#define IUP_CLOSE (-3)
#define IUP_CONTINUE (-4)

// Position codes of IupShowXY and IupPopup; never real pixel coordinates.
#define IUP_CENTER 0xFFFF
#define IUP_LEFT 0xFFFE
#define IUP_RIGHT 0xFFFD
#define IUP_MOUSEPOS 0xFFFC
#define IUP_CURRENT 0xFFFB
#define IUP_CENTERPARENT 0xFFFA
#define IUP_TOP IUP_LEFT
#define IUP_BOTTOM IUP_RIGHT

int IupOpen(int* argc, char*** argv);
int IupControlsOpen(void);
void IupClose(void);
int IupMainLoop(void);

Ihandle* IupDialog(Ihandle* child);
Ihandle* IupVbox(Ihandle* child, ...);  // null-terminated list of children
Ihandle* IupHbox(Ihandle* child, ...);  // null-terminated list of children
Ihandle* IupFill(void);
Ihandle* IupFrame(Ihandle* child);
Ihandle* IupLabel(const char* title);
Ihandle* IupButton(const char* title, const char* action);
Ihandle* IupText(const char* action);
Ihandle* IupCanvas(const char* action);
Ihandle* IupVal(const char* type);  // "VERTICAL" or "HORIZONTAL"

// Keeps the pointer itself (not a copy); null removes the attribute.
void IupSetAttribute(Ihandle* ih, const char* name, const char* value);
// Keeps a copy of the string.
void IupStoreAttribute(Ihandle* ih, const char* name, const char* value);
// Parses "NAME=value, NAME=value" and stores copies; returns ih.
Ihandle* IupSetAttributes(Ihandle* ih, const char* str);
char* IupGetAttribute(Ihandle* ih, const char* name);

// Binds a callback to a name; returns the one bound before (null when none).
Icallback IupSetFunction(const char* name, Icallback func);

int IupMap(Ihandle* ih);
int IupShowXY(Ihandle* ih, int x, int y);
int IupPopup(Ihandle* ih, int x, int y);
void IupDestroy(Ihandle* ih);

#ifdef __cplusplus
}
#endif

#endif
