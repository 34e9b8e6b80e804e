// The subset of the CD canvas library's C API (the active-canvas calls) that the program
// calls, on cairo. Colours are 0x00RRGGBB; the y axis points up, y = 0 the bottom row.
#ifndef QUARNEL_PLATFORM_CANVAS_CD_H
#define QUARNEL_PLATFORM_CANVAS_CD_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _cdContext cdContext;
typedef struct _cdCanvas cdCanvas;

#define CD_QUERY (-1)
#define CD_OK 0
#define CD_ERROR (-1)

// Makes a canvas in the given context; null when it cannot (an unmapped IUP canvas).
cdCanvas* cdCreateCanvas(cdContext* context, void* data);
// Releases a canvas (not the IUP canvas it draws on); a null canvas is ignored.
void cdKillCanvas(cdCanvas* canvas);
// Makes the canvas the one the calls below draw on. Returns CD_OK or CD_ERROR.
int cdActivate(cdCanvas* canvas);

long cdEncodeColor(unsigned char red, unsigned char green, unsigned char blue);
long cdForeground(long color);  // returns the previous colour; CD_QUERY only asks
long cdBackground(long color);  // returns the previous colour; CD_QUERY only asks
void cdClear(void);             // fills the active canvas with the background colour
void cdBox(int xmin, int xmax, int ymin, int ymax);  // filled, both ends inclusive

#ifdef __cplusplus
}
#endif

#endif
