// The main window: one column of five buttons that open the two dialogs, start the still
// picture or the video, and end the program.
#ifndef QUARNEL_APP_MAIN_WINDOW_H
#define QUARNEL_APP_MAIN_WINDOW_H

#include "app/camera_setup.h"
#include "app/color_calibration.h"
#include "platform/gui/iup.h"

class MainWindow {
  public:
    // Builds the colour dialog, then the camera dialog (both mapped, hidden), then the window
    // itself, which stays unmapped until show. When a part cannot be made, what was made
    // stays for the destructor and isComplete says false.
    MainWindow();
    // Destroys the window, then the colour dialog, then the camera dialog.
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window centred on the screen.
    void show();

    // True when both dialogs and the window were built.
    bool isComplete() const;

    // The buttons' callbacks, each finding the window under "this" on the button; without it
    // they do nothing. All return IUP_DEFAULT once their dialog has closed or their render
    // has finished. (Names with a leading underscore are the toolkit's; at global scope they
    // would be reserved, so they live here.)
    static int _calibrateColorsCB(Ihandle* button);
    static int _cameraSetupCB(Ihandle* button);
    // The still picture, from the camera dialog's eye, look-at point, eye distance and size
    // and the colour factors.
    static int _generateImageCB(Ihandle* button);
    // The video: as the still picture, but with zeros for the eye and the look-at point,
    // which the video's own circling camera replaces.
    static int _generateVideoCB(Ihandle* button);

  private:
    // Reads the request from the two dialogs and renders it.
    int generate(bool video);

    ColorCalibration* colorCalibration;  // owned
    CameraSetup* cameraSetup;            // owned
    Ihandle* dialog;
};

#endif
