// Binding callbacks that take more than the element's handle.
#ifndef QUARNEL_APP_IUP_CALLBACK_H
#define QUARNEL_APP_IUP_CALLBACK_H

#include "platform/gui/iup.h"

// IUP keeps every callback as an Icallback and calls it back through its real type (a
// canvas's repaint gets the scroll position, a valuator its value); the detour through
// void (*)() says the cast is meant.
template <typename Function>
Icallback toIcallback(Function* function) {
    return reinterpret_cast<Icallback>(reinterpret_cast<void (*)()>(function));
}

#endif
