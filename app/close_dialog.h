// The one callback that ends a dialog or the main window without doing anything else.
#ifndef QUARNEL_APP_CLOSE_DIALOG_H
#define QUARNEL_APP_CLOSE_DIALOG_H

#include "platform/gui/iup.h"

// Returns IUP_CLOSE, which ends the innermost IUP loop (a dialog's popup or the main loop).
// Bound under "_exitCB", "_close", "cameraSetup_cancelCB", "cameraSetup_close",
// "colorCalibration_cancelCB" and "colorCalibration_close": Cancel and the close boxes
// keep no edits, and the colour factors have already taken their values by then.
int closeDialogCB(Ihandle* ih);

#endif
