/*
 * One shared IUP callback whose only effect is ending the innermost loop.
 */
#include "app/close_dialog.h"

int closeDialogCB(Ihandle* /*ih*/) {
    return IUP_CLOSE;
}
