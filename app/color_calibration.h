// The colour-calibration dialog: the anaglyph's red, green and blue factors (0 to 1), set
// with three vertical valuators and previewed as three squares of the scaled pure colours.
#ifndef QUARNEL_APP_COLOR_CALIBRATION_H
#define QUARNEL_APP_COLOR_CALIBRATION_H

#include "platform/canvas/cd.h"
#include "platform/gui/iup.h"

class ColorCalibration {
  public:
    // Factors 1; builds and maps the dialog (hidden until show), then makes the CD canvas on
    // the mapped preview.
    ColorCalibration();
    // Releases the CD canvas, then destroys the dialog.
    ~ColorCalibration();
    ColorCalibration(const ColorCalibration&) = delete;
    ColorCalibration& operator=(const ColorCalibration&) = delete;

    // Runs the dialog modally, centred; returns when Ok, Cancel or the close box has ended it.
    // None of them touches a factor: the factors follow the valuators as they move.
    void show();

    // Writes the three factors through the pointers (a null pointer is skipped).
    void getFactors(float* red, float* green, float* blue) const;

    // Draws the preview: black, with a red, a green and a blue square, each channel at 255
    // times its factor truncated.
    void repaint();

    // False when the dialog could not be built.
    bool isBuilt() const { return dialog != nullptr; }
    // The CD canvas of the preview (null when it could not be made); owned by this object.
    cdCanvas* getPreviewCanvas() const { return previewCanvas; }

  private:
    friend int colorCalibration_changeValCB(Ihandle* valuator, double value);

    float redFactor;
    float greenFactor;
    float blueFactor;
    Ihandle* dialog;
    cdCanvas* previewCanvas;
};

// A vertical valuator from 0 to 1 standing at 1, which sets the owner's factor named by
// colorName ("RED", "GREEN" or "BLUE", kept as a copy under "color") while it moves.
Ihandle* createColorValuator(ColorCalibration* owner, const char* colorName);

// A valuator moved to value: sets the factor its "color" names, exactly "RED", "GREEN" or
// "BLUE", of the owner under "this", and redraws the preview. Without "this" nothing happens.
// Returns IUP_DEFAULT.
int colorCalibration_changeValCB(Ihandle* valuator, double value);
// The preview needs painting: redraws it when the canvas carries "this". Returns IUP_DEFAULT.
int colorCalibration_repaintCanvasCB(Ihandle* canvas, float posX, float posY);
// "Ok": returns IUP_CLOSE.
int colorCalibration_okCB(Ihandle* button);

#endif
