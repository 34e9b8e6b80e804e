// Creating and destroying elements. Creation builds no widgets: that waits for mapping.
#include <cstdarg>

#include "platform/gui/iup.h"
#include "platform/gui/iup_handle.h"

namespace {

Ihandle* create(IupKind kind) {
    Ihandle* ih = new Ihandle_(kind);
    iupRegister(ih);
    return ih;
}

// A child joins only if it is a live element without a parent and not a dialog, so one
// element can never end up in two places (and be freed twice).
void adopt(Ihandle* parent, Ihandle* child) {
    if (!iupIsAlive(child) || child->parent != nullptr || child == parent) return;
    if (child->kind == IupKind::Dialog) return;
    child->parent = parent;
    parent->children.push_back(child);
}

Ihandle* createBox(IupKind kind, Ihandle* first, va_list args) {
    Ihandle* box = create(kind);
    for (Ihandle* child = first; child != nullptr; child = va_arg(args, Ihandle*)) {
        adopt(box, child);
    }
    return box;
}

void freeTree(Ihandle* ih) {
    for (Ihandle* child : ih->children) freeTree(child);
    iupUnregister(ih);
    delete ih;
}

}  // namespace

extern "C" {

Ihandle* IupDialog(Ihandle* child) {
    Ihandle* dialog = create(IupKind::Dialog);
    if (child != nullptr) adopt(dialog, child);
    return dialog;
}

Ihandle* IupVbox(Ihandle* child, ...) {
    va_list args;
    va_start(args, child);
    Ihandle* box = createBox(IupKind::Vbox, child, args);
    va_end(args);
    return box;
}

Ihandle* IupHbox(Ihandle* child, ...) {
    va_list args;
    va_start(args, child);
    Ihandle* box = createBox(IupKind::Hbox, child, args);
    va_end(args);
    return box;
}

Ihandle* IupFill(void) {
    return create(IupKind::Fill);
}

Ihandle* IupFrame(Ihandle* child) {
    Ihandle* frame = create(IupKind::Frame);
    if (child != nullptr) adopt(frame, child);
    return frame;
}

Ihandle* IupLabel(const char* title) {
    Ihandle* label = create(IupKind::Label);
    IupStoreAttribute(label, "TITLE", title);
    return label;
}

Ihandle* IupButton(const char* title, const char* action) {
    Ihandle* button = create(IupKind::Button);
    IupStoreAttribute(button, "TITLE", title);
    IupStoreAttribute(button, "ACTION", action);
    return button;
}

Ihandle* IupText(const char* action) {
    Ihandle* text = create(IupKind::Text);
    IupStoreAttribute(text, "ACTION", action);
    return text;
}

Ihandle* IupCanvas(const char* action) {
    Ihandle* canvas = create(IupKind::Canvas);
    IupStoreAttribute(canvas, "ACTION", action);
    return canvas;
}

Ihandle* IupVal(const char* type) {
    Ihandle* val = create(IupKind::Val);
    IupStoreAttribute(val, "TYPE", type != nullptr ? type : "HORIZONTAL");
    return val;
}

// Hides a dialog (ending its popup, if one runs on it), takes the widgets down, detaches
// the element from its parent and frees it with all its children. Pointers that the
// program stored with IupSetAttribute stay the program's.
void IupDestroy(Ihandle* ih) {
    if (!iupIsAlive(ih)) return;
    if (ih->kind == IupKind::Dialog) iupForgetDialog(ih);
    iupUnmapTree(ih);
    if (ih->parent != nullptr) {
        auto& siblings = ih->parent->children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it) {
            if (*it == ih) {
                siblings.erase(it);
                break;
            }
        }
        ih->parent = nullptr;
    }
    freeTree(ih);
}

}  // extern "C"
