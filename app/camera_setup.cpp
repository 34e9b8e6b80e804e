/*
 * Builds the camera dialog once and keeps nine values (eye, look-at point, eye distance, picture
 * size) apart from the nine text fields that edit them. On each show, writeFields fills the fields
 * from the values. Only cameraSetup_okCB copies the text back, through readFields. Cancel and the
 * close box end the popup and leave the values as they were. The getters read the values and never
 * the fields.
 */
#include "app/camera_setup.h"

#include <cmath>

#include "app/close_dialog.h"
#include "app/number_field.h"

namespace {

// Truncates toward zero after clamping into the range of int; not a number gives 0.
int truncateToInt(double value) {
    // Checked first because every comparison with NaN is false and casting NaN to int is
    // undefined. Worked: 480.9 gives 480, -3.7 gives -3, 1e10 gives 2147483647.
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    // Written as -2147483647 - 1 so the expression stays an int; the literal 2147483648 does not
    // fit in int.
    if (value <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(value);
}

// One line of a frame: the label, then its field.
Ihandle* labelledField(const char* label, Ihandle* field) {
    // IUP containers take their children as a null-terminated list.
    return IupHbox(IupLabel(label), field, nullptr);
}

// A frame whose content stands centred between two fills.
Ihandle* centredFrame(const char* title, Ihandle* content) {
    // The two fills share the spare width equally, which centres the content.
    Ihandle* frame = IupFrame(IupHbox(IupFill(), content, IupFill(), nullptr));
    // IupSetAttribute keeps the pointer rather than copying, so only string literals are passed
    // this way.
    if (frame != nullptr) IupSetAttribute(frame, "TITLE", title);
    return frame;
}

}  // namespace

// The fields start empty; they get their text only when show calls writeFields.
CameraSetup::CameraSetup()
    : eyeX(-45.0f),
      eyeY(-45.0f),
      eyeZ(10.0f),
      atX(0.0f),
      atY(0.0f),
      atZ(0.0f),
      eyeDistance(2.0f),
      width(480),
      height(240),
      eyeXText(createNumberField()),
      eyeYText(createNumberField()),
      eyeZText(createNumberField()),
      atXText(createNumberField()),
      atYText(createNumberField()),
      atZText(createNumberField()),
      eyeDistanceText(createNumberField()),
      widthText(createNumberField()),
      heightText(createNumberField()),
      dialog(nullptr) {
    Ihandle* eyeFrame =
        centredFrame("Eye", IupVbox(labelledField("X: ", eyeXText), labelledField("Y: ", eyeYText),
                                    labelledField("Z: ", eyeZText), nullptr));
    Ihandle* atFrame =
        centredFrame("At", IupVbox(labelledField("X: ", atXText), labelledField("Y: ", atYText),
                                   labelledField("Z: ", atZText), nullptr));
    // Built by hand instead of with centredFrame: the label and field sit directly in the hbox,
    // with no vbox.
    Ihandle* distanceFrame =
        IupFrame(IupHbox(IupFill(), IupLabel("Dist: "), eyeDistanceText, IupFill(), nullptr));
    if (distanceFrame != nullptr) IupSetAttribute(distanceFrame, "TITLE", "Dist Eyes");
    Ihandle* sizeFrame =
        centredFrame("Img Dimensions", IupVbox(labelledField("Width: ", widthText),
                                               labelledField("Height: ", heightText), nullptr));

    Ihandle* ok = IupButton("Ok", "cameraSetup_okCB");
    // The name is registered globally, so each CameraSetup binds the same function under it.
    IupSetFunction("cameraSetup_okCB", cameraSetup_okCB);
    // The raw object pointer goes in as the attribute value, and cameraSetup_okCB casts it back.
    // This object outlives its buttons, because the destructor destroys the dialog.
    if (ok != nullptr) IupSetAttribute(ok, "this", reinterpret_cast<const char*>(this));

    Ihandle* cancel = IupButton("Cancel", "cameraSetup_cancelCB");
    IupSetFunction("cameraSetup_cancelCB", closeDialogCB);
    if (cancel != nullptr) IupSetAttribute(cancel, "this", reinterpret_cast<const char*>(this));

    Ihandle* layout =
        IupVbox(IupHbox(eyeFrame, atFrame, nullptr), IupHbox(distanceFrame, sizeFrame, nullptr),
                IupFill(), IupHbox(IupFill(), ok, cancel, nullptr), nullptr);
    // On failure no dialog owns the layout, so it is destroyed here. show and isBuilt then see a
    // null dialog.
    dialog = IupDialog(layout);
    if (dialog == nullptr) {
        if (layout != nullptr) IupDestroy(layout);
        return;
    }
    IupSetAttribute(dialog, "MAXBOX", "NO");
    IupSetAttribute(dialog, "RESIZE", "NO");
    IupSetAttribute(dialog, "SIZE", "200x120");
    IupSetAttribute(dialog, "TITLE", "Camera Setup");
    // Bound to closeDialogCB, so the close box ends the popup exactly as Cancel does.
    IupSetAttribute(dialog, "CLOSE_CB", "cameraSetup_close");
    IupSetFunction("cameraSetup_close", closeDialogCB);
    IupMap(dialog);
}

CameraSetup::~CameraSetup() {
    // Destroying the dialog destroys all its children, including the nine fields.
    if (dialog != nullptr) IupDestroy(dialog);
}

void CameraSetup::show() {
    if (dialog == nullptr) return;
    // Every opening starts from the stored values, whatever was typed and dropped last time.
    writeFields();
    // Blocks until a callback returns IUP_CLOSE.
    IupPopup(dialog, IUP_CENTER, IUP_CENTER);
}

void CameraSetup::getEye(float* x, float* y, float* z) const {
    // Null pointers are skipped, so a caller can ask for only some of the coordinates.
    if (x != nullptr) *x = eyeX;
    if (y != nullptr) *y = eyeY;
    if (z != nullptr) *z = eyeZ;
}

void CameraSetup::getLookAt(float* x, float* y, float* z) const {
    if (x != nullptr) *x = atX;
    if (y != nullptr) *y = atY;
    if (z != nullptr) *z = atZ;
}

void CameraSetup::getEyeDistance(float* distance) const {
    if (distance != nullptr) *distance = eyeDistance;
}

void CameraSetup::getImageSize(int* widthOut, int* heightOut) const {
    if (widthOut != nullptr) *widthOut = width;
    if (heightOut != nullptr) *heightOut = height;
}

void CameraSetup::readFields() {
    // The double is rounded to the nearest float; for example, "0.1" does not come back as exactly
    // 0.1.
    eyeX = static_cast<float>(readNumberField(eyeXText));
    eyeY = static_cast<float>(readNumberField(eyeYText));
    eyeZ = static_cast<float>(readNumberField(eyeZText));
    atX = static_cast<float>(readNumberField(atXText));
    atY = static_cast<float>(readNumberField(atYText));
    atZ = static_cast<float>(readNumberField(atZText));
    eyeDistance = static_cast<float>(readNumberField(eyeDistanceText));
    // For example, "480.7" gives 480, "-5" gives -5, and "abc" gives 0.
    width = truncateToInt(readNumberField(widthText));
    height = truncateToInt(readNumberField(heightText));
}

void CameraSetup::writeFields() {
    writeNumberField(eyeXText, eyeX);
    writeNumberField(eyeYText, eyeY);
    writeNumberField(eyeZText, eyeZ);
    writeNumberField(atXText, atX);
    writeNumberField(atYText, atY);
    writeNumberField(atZText, atZ);
    writeNumberField(eyeDistanceText, eyeDistance);
    writeNumberField(widthText, static_cast<float>(width));
    writeNumberField(heightText, static_cast<float>(height));
}

int cameraSetup_okCB(Ihandle* button) {
    CameraSetup* setup = reinterpret_cast<CameraSetup*>(
        button != nullptr ? IupGetAttribute(button, "this") : nullptr);
    // IUP_DEFAULT keeps the popup open.
    if (setup == nullptr) return IUP_DEFAULT;
    setup->readFields();
    // IUP_CLOSE ends IupPopup, so show returns with the new values already stored.
    return IUP_CLOSE;
}
