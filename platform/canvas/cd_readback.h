// Reading pixels back from a canvas, for tests: what the canvas shows once its window paints.
#ifndef QUARNEL_PLATFORM_CANVAS_CD_READBACK_H
#define QUARNEL_PLATFORM_CANVAS_CD_READBACK_H

#include "platform/canvas/cd.h"

#ifdef __cplusplus
extern "C" {
#endif

// Reads the pixel at (x, y) of the canvas's drawing, y upward (y = 0 the bottom row) as in
// the drawing calls. Returns CD_OK and the colour's components, or CD_ERROR (components
// untouched) for a null canvas or a point outside it.
int cdReadPixel(cdCanvas* canvas, int x, int y, unsigned char* r, unsigned char* g,
                unsigned char* b);

// Width and height in pixels of the canvas's drawing (0 for a null canvas).
void cdReadSize(cdCanvas* canvas, int* width, int* height);

#ifdef __cplusplus
}
#endif

#endif
