#include "app/main_window.h"

#include <new>

#include "app/close_dialog.h"
#include "chess/render_driver.h"

namespace {

// A render runs to its end inside a button's callback. Should a nested loop (the
// compressor choice of a video) let another generate button through meanwhile, it must
// not start a second render over the scene that the first is using.
bool rendering = false;

MainWindow* ownerOf(Ihandle* button) {
    return reinterpret_cast<MainWindow*>(button != nullptr ? IupGetAttribute(button, "this")
                                                           : nullptr);
}

// A button as wide as the column, bound to its callback, carrying the window under "this".
Ihandle* columnButton(MainWindow* window, const char* title, const char* action,
                      Icallback callback) {
    Ihandle* button = IupButton(title, action);
    IupSetFunction(action, callback);
    if (button != nullptr) {
        IupSetAttribute(button, "this", reinterpret_cast<const char*>(window));
        IupSetAttribute(button, "EXPAND", "HORIZONTAL");
    }
    return button;
}

}  // namespace

MainWindow::MainWindow() : colorCalibration(nullptr), cameraSetup(nullptr), dialog(nullptr) {
    colorCalibration = new (std::nothrow) ColorCalibration();
    if (colorCalibration == nullptr) return;
    cameraSetup = new (std::nothrow) CameraSetup();
    if (cameraSetup == nullptr) return;

    Ihandle* calibrateColors =
        columnButton(this, "Calibrate Colors", "_calibrateColorsCB", _calibrateColorsCB);
    Ihandle* setupCamera = columnButton(this, "Camera Setup", "_cameraSetupCB", _cameraSetupCB);
    Ihandle* generateImage =
        columnButton(this, "Generate Image", "_generateImageCB", _generateImageCB);
    Ihandle* generateVideo =
        columnButton(this, "Generate Video", "_generateVideoCB", _generateVideoCB);
    Ihandle* exitProgram = columnButton(this, "Exit", "_exitCB", closeDialogCB);

    Ihandle* column =
        IupVbox(calibrateColors, setupCamera, generateImage, generateVideo, exitProgram, nullptr);
    dialog = IupDialog(column);
    if (dialog == nullptr) {
        if (column != nullptr) IupDestroy(column);
        return;
    }
    // No size: the window takes the size of its column. IupShowXY maps it.
    IupSetAttribute(dialog, "MAXBOX", "NO");
    IupSetAttribute(dialog, "RESIZE", "NO");
    IupSetAttribute(dialog, "TITLE", "Quarnel");
    IupSetAttribute(dialog, "CLOSE_CB", "_close");
    IupSetFunction("_close", closeDialogCB);
}

MainWindow::~MainWindow() {
    if (dialog != nullptr) IupDestroy(dialog);
    delete colorCalibration;
    delete cameraSetup;
}

void MainWindow::show() {
    if (dialog != nullptr) IupShowXY(dialog, IUP_CENTER, IUP_CENTER);
}

bool MainWindow::isComplete() const {
    return colorCalibration != nullptr && colorCalibration->isBuilt() && cameraSetup != nullptr &&
           cameraSetup->isBuilt() && dialog != nullptr;
}

int MainWindow::_calibrateColorsCB(Ihandle* button) {
    MainWindow* window = ownerOf(button);
    if (window != nullptr && window->colorCalibration != nullptr) window->colorCalibration->show();
    return IUP_DEFAULT;
}

int MainWindow::_cameraSetupCB(Ihandle* button) {
    MainWindow* window = ownerOf(button);
    if (window != nullptr && window->cameraSetup != nullptr) window->cameraSetup->show();
    return IUP_DEFAULT;
}

// A still from the user's camera, or the video, whose camera renderChess places itself
// (zeros in the first six places).
int MainWindow::generate(bool video) {
    if (colorCalibration == nullptr || cameraSetup == nullptr || rendering) return IUP_DEFAULT;
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    colorCalibration->getFactors(&red, &green, &blue);
    float eyeX = 0.0f, eyeY = 0.0f, eyeZ = 0.0f;
    float atX = 0.0f, atY = 0.0f, atZ = 0.0f;
    if (!video) {
        cameraSetup->getEye(&eyeX, &eyeY, &eyeZ);
        cameraSetup->getLookAt(&atX, &atY, &atZ);
    }
    float eyeDistance = 0.0f;
    cameraSetup->getEyeDistance(&eyeDistance);
    int width = 0, height = 0;
    cameraSetup->getImageSize(&width, &height);

    rendering = true;
    renderChess(eyeX, eyeY, eyeZ, atX, atY, atZ, eyeDistance, red, green, blue, width, height,
                video);
    rendering = false;
    return IUP_DEFAULT;
}

int MainWindow::_generateImageCB(Ihandle* button) {
    MainWindow* window = ownerOf(button);
    return window != nullptr ? window->generate(false) : IUP_DEFAULT;
}

int MainWindow::_generateVideoCB(Ihandle* button) {
    MainWindow* window = ownerOf(button);
    return window != nullptr ? window->generate(true) : IUP_DEFAULT;
}
