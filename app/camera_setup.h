// The camera-setup dialog: eye point, look-at point, distance between the eyes and picture
// size of every render, kept for the whole run and edited in nine text fields.
#ifndef QUARNEL_APP_CAMERA_SETUP_H
#define QUARNEL_APP_CAMERA_SETUP_H

#include "platform/gui/iup.h"

class CameraSetup {
  public:
    // Sets the defaults (eye (-45, -45, 10), look-at (0, 0, 0), eye distance 2, 480 x 240),
    // builds the dialog and maps it; it stays hidden until show.
    CameraSetup();
    // Destroys the dialog with its fields.
    ~CameraSetup();
    CameraSetup(const CameraSetup&) = delete;
    CameraSetup& operator=(const CameraSetup&) = delete;

    // Fills the fields with the stored values and runs the dialog modally, centred; returns
    // when Ok, Cancel or the close box has ended it. Only Ok takes the fields' text.
    void show();

    // The stored values, written through the pointers (a null pointer is skipped). They never
    // look at the fields, so edits show here only after Ok.
    void getEye(float* x, float* y, float* z) const;
    void getLookAt(float* x, float* y, float* z) const;
    void getEyeDistance(float* distance) const;
    void getImageSize(int* width, int* height) const;

    // Takes every field's number into its value: floats rounded to the nearest float, the
    // width and height truncated toward zero (first clamped into the range of int; not a
    // number reads as 0). Nothing else is limited or rejected.
    void readFields();
    // Shows every value in its field with "%6.2f"; the width and height as floats (480.00).
    void writeFields();

    // False when the dialog could not be built.
    bool isBuilt() const { return dialog != nullptr; }

  private:
    float eyeX;
    float eyeY;
    float eyeZ;
    float atX;
    float atY;
    float atZ;
    float eyeDistance;
    int width;
    int height;
    Ihandle* eyeXText;
    Ihandle* eyeYText;
    Ihandle* eyeZText;
    Ihandle* atXText;
    Ihandle* atYText;
    Ihandle* atZText;
    Ihandle* eyeDistanceText;
    Ihandle* widthText;
    Ihandle* heightText;
    Ihandle* dialog;
};

// "Ok": takes the fields into the CameraSetup found under "this" on the button and returns
// IUP_CLOSE; without "this" it does nothing and returns IUP_DEFAULT (the dialog stays open).
int cameraSetup_okCB(Ihandle* button);

#endif
