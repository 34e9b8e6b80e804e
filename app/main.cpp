// The program's entry: opens the toolkit, shows the main window and runs until "Exit" or
// the window's close box. Arguments are ignored.
#include <cstdio>
#include <new>

#include "app/main_window.h"
#include "platform/gui/iup.h"
#include "platform/gui/iup_compression_dialog.h"
#include "platform/imaging/im_chooser.h"

int main(int /*argc*/, char** /*argv*/) {
    // Without a display there is nothing to show. The toolkit reports that itself and ends
    // the process; should it ever return the failure instead, say so here.
    if (IupOpen(nullptr, nullptr) == IUP_ERROR) {
        std::fputs("quarnel: cannot open display\n", stderr);
        return 1;
    }
    IupControlsOpen();
    // A video with the compression "CUSTOM" asks the user through this dialog.
    imSetCompressionChooser(iupChooseCompression);

    MainWindow* window = new (std::nothrow) MainWindow();
    if (window == nullptr || !window->isComplete()) {
        delete window;
        IupClose();
        return 1;
    }
    window->show();
    IupMainLoop();
    delete window;
    IupClose();
    return 0;
}
