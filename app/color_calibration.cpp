/*
 * Builds the calibration dialog: a 400x160 preview canvas above three vertical valuators, with the
 * red, green and blue factors kept in the object. Each valuator carries the owner under "this" and
 * its channel under "color". colorCalibration_changeValCB reads both, sets the matching factor and
 * repaints at once. The preview is drawn by repaint through a CD canvas made on the IUP canvas
 * after the dialog is mapped. Both the canvas's own repaint callback and every valuator move go
 * through repaint. The CD canvas is killed before the dialog is destroyed.
 */
#include "app/color_calibration.h"

#include <cstring>

#include "app/close_dialog.h"
#include "app/iup_callback.h"
#include "platform/canvas/cdiup.h"

namespace {

// 255 times the factor, truncated toward zero; kept within a byte (not a number gives 0).
unsigned char channelLevel(float factor) {
    // Computed in double so large factors cannot overflow. Worked: 0.5 gives 127.5, which
    // truncates to 127; 1 gives 255.
    const double level = static_cast<double>(factor) * 255.0;
    // A single test catches NaN, negatives and zero, since every comparison with NaN is false.
    if (!(level > 0.0)) return 0;
    if (level >= 255.0) return 255;
    return static_cast<unsigned char>(static_cast<int>(level));
}

ColorCalibration* ownerOf(Ihandle* element) {
    // Null when the element is null or carries no "this".
    return reinterpret_cast<ColorCalibration*>(element != nullptr ? IupGetAttribute(element, "this")
                                                                  : nullptr);
}

// A valuator with its name underneath.
Ihandle* labelledValuator(Ihandle* valuator, const char* label) {
    return IupVbox(valuator, IupLabel(label), nullptr);
}

}  // namespace

ColorCalibration::ColorCalibration()
    : redFactor(1.0f),
      greenFactor(1.0f),
      blueFactor(1.0f),
      dialog(nullptr),
      previewCanvas(nullptr) {
    // The name given here becomes the canvas's ACTION, which IUP calls whenever the canvas needs
    // painting.
    Ihandle* canvas = IupCanvas("colorCalibration_repaintCanvasCB");
    if (canvas != nullptr) {
        // The 400x160 pixel size is what repaint lays out for. The three 80-pixel squares start at
        // x 40, 160 and 280, leaving 40-pixel margins at both sides and 40 above and below.
        IupSetAttributes(canvas, "RASTERSIZE=400x160, XMIN=0, XMAX=99, POSX=0, DX=10");
        IupSetAttribute(canvas, "this", reinterpret_cast<const char*>(this));
    }
    IupSetFunction("colorCalibration_repaintCanvasCB",
                   toIcallback(colorCalibration_repaintCanvasCB));

    // All three valuators share one callback; only their "color" attribute tells them apart.
    Ihandle* red = createColorValuator(this, "RED");
    Ihandle* green = createColorValuator(this, "GREEN");
    Ihandle* blue = createColorValuator(this, "BLUE");
    IupSetFunction("colorCalibration_changeValCB", toIcallback(colorCalibration_changeValCB));

    Ihandle* ok = IupButton("Ok", "colorCalibration_okCB");
    IupSetFunction("colorCalibration_okCB", colorCalibration_okCB);
    if (ok != nullptr) IupSetAttribute(ok, "this", reinterpret_cast<const char*>(this));

    Ihandle* cancel = IupButton("Cancel", "colorCalibration_cancelCB");
    IupSetFunction("colorCalibration_cancelCB", closeDialogCB);
    if (cancel != nullptr) IupSetAttribute(cancel, "this", reinterpret_cast<const char*>(this));

    Ihandle* layout = IupVbox(canvas,
                              IupHbox(IupFill(), labelledValuator(red, "Red"), IupFill(),
                                      labelledValuator(green, "Green"), IupFill(),
                                      labelledValuator(blue, "Blue"), IupFill(), nullptr),
                              IupHbox(IupFill(), ok, cancel, nullptr), nullptr);
    // On failure nothing owns the layout, so it is destroyed here and isBuilt reports false.
    dialog = IupDialog(layout);
    if (dialog == nullptr) {
        if (layout != nullptr) IupDestroy(layout);
        return;
    }
    IupSetAttribute(dialog, "MAXBOX", "NO");
    IupSetAttribute(dialog, "RESIZE", "NO");
    // No SIZE is set, so the dialog takes the size of its layout.
    IupSetAttribute(dialog, "TITLE", "Calibracao de Cores");
    IupSetAttribute(dialog, "CLOSE_CB", "colorCalibration_close");
    IupSetFunction("colorCalibration_close", closeDialogCB);
    IupMap(dialog);

    // The CD canvas draws on the preview's window, which exists only once the dialog is mapped.
    if (canvas != nullptr) previewCanvas = cdCreateCanvas(cdContextIup(), canvas);
}

ColorCalibration::~ColorCalibration() {
    // The CD canvas goes first: it draws on the IUP canvas that the dialog takes with it.
    cdKillCanvas(previewCanvas);
    if (dialog != nullptr) IupDestroy(dialog);
}

void ColorCalibration::show() {
    // No refresh is needed: the valuators keep their positions between openings, and the factors
    // only ever follow them.
    if (dialog != nullptr) IupPopup(dialog, IUP_CENTER, IUP_CENTER);
}

void ColorCalibration::getFactors(float* red, float* green, float* blue) const {
    if (red != nullptr) *red = redFactor;
    if (green != nullptr) *green = greenFactor;
    if (blue != nullptr) *blue = blueFactor;
}

void ColorCalibration::repaint() {
    // cdActivate makes this the current canvas for the unqualified CD calls below; drawing is
    // skipped when that fails.
    if (previewCanvas == nullptr || cdActivate(previewCanvas) != CD_OK) return;
    cdBackground(cdEncodeColor(0, 0, 0));
    cdClear();
    // y points up: the squares stand 40 pixels above the canvas's bottom edge.
    cdForeground(cdEncodeColor(channelLevel(redFactor), 0, 0));
    // The arguments are xmin, xmax, ymin and ymax.
    cdBox(40, 120, 40, 120);
    cdForeground(cdEncodeColor(0, channelLevel(greenFactor), 0));
    cdBox(160, 240, 40, 120);
    cdForeground(cdEncodeColor(0, 0, channelLevel(blueFactor)));
    cdBox(280, 360, 40, 120);
}

Ihandle* createColorValuator(ColorCalibration* owner, const char* colorName) {
    Ihandle* valuator = IupVal("VERTICAL");
    if (valuator == nullptr) return nullptr;
    // The range first, so that the value is taken within it.
    IupSetAttribute(valuator, "MIN", "0");
    IupSetAttribute(valuator, "MAX", "1");
    IupSetAttribute(valuator, "VALUE", "1");
    IupSetAttribute(valuator, "SHOWTICKS", "7");
    // IupStoreAttribute copies the string, so colorName need not outlive the call. "this" below
    // keeps the raw pointer value instead.
    IupStoreAttribute(valuator, "color", colorName);
    IupSetAttribute(valuator, "this", reinterpret_cast<const char*>(owner));
    IupSetAttribute(valuator, "MOUSEMOVE_CB", "colorCalibration_changeValCB");
    return valuator;
}

int colorCalibration_changeValCB(Ihandle* valuator, double value) {
    ColorCalibration* owner = ownerOf(valuator);
    if (owner == nullptr) return IUP_DEFAULT;
    // The copy stored by createColorValuator.
    const char* color = IupGetAttribute(valuator, "color");
    if (color != nullptr) {
        // Three separate tests, each by exact, case-sensitive equality.
        if (std::strcmp(color, "RED") == 0) owner->redFactor = static_cast<float>(value);
        if (std::strcmp(color, "GREEN") == 0) owner->greenFactor = static_cast<float>(value);
        if (std::strcmp(color, "BLUE") == 0) owner->blueFactor = static_cast<float>(value);
    }
    // The preview is redrawn even when "color" matches no channel.
    owner->repaint();
    return IUP_DEFAULT;
}

// The scroll position is ignored; the preview is always drawn whole.
int colorCalibration_repaintCanvasCB(Ihandle* canvas, float /*posX*/, float /*posY*/) {
    ColorCalibration* owner = ownerOf(canvas);
    if (owner != nullptr) owner->repaint();
    return IUP_DEFAULT;
}

int colorCalibration_okCB(Ihandle* /*button*/) {
    // Nothing to take: the factors already hold the valuators' values.
    return IUP_CLOSE;
}
