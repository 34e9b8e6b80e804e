// CD canvases on IUP canvases. Each canvas draws into a cairo image surface of the IUP
// canvas's size; the IUP canvas's draw handler paints that surface. So drawing works from
// any callback (not only while the widget repaints), and what was drawn can be read back.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "platform/canvas/cd_readback.h"
#include "platform/canvas/cdiup.h"
#include "platform/gui/iup_native.h"

struct _cdContext {
    int unused;
};

struct _cdCanvas {
    Ihandle* ih = nullptr;
    cairo_surface_t* surface = nullptr;
    int width = 0;
    int height = 0;
    long foreground = 0x000000;  // black
    long background = 0xFFFFFF;  // white
};

namespace {

_cdContext iupContext = {0};
std::unordered_set<cdCanvas*> liveCanvases;
cdCanvas* activeCanvas = nullptr;

bool isLive(cdCanvas* canvas) {
    return canvas != nullptr && liveCanvases.count(canvas) != 0;
}

void setSource(cairo_t* cr, long color) {
    cairo_set_source_rgb(cr, static_cast<double>((color >> 16) & 0xFF) / 255.0,
                         static_cast<double>((color >> 8) & 0xFF) / 255.0,
                         static_cast<double>(color & 0xFF) / 255.0);
}

// A white surface (a new canvas is clean), or null when cairo cannot make one.
cairo_surface_t* newSurface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return surface;
}

void canvasSize(Ihandle* ih, int* width, int* height) {
    iupCanvasGetSize(ih, width, height);
    if (*width < 1) *width = 1;
    if (*height < 1) *height = 1;
}

void freeCanvas(cdCanvas* canvas) {
    liveCanvases.erase(canvas);
    if (activeCanvas == canvas) activeCanvas = nullptr;
    cairo_surface_destroy(canvas->surface);
    delete canvas;
}

// The drawing's bottom row sits on the widget's bottom row, so y = 0 stays at the bottom
// whatever the widget's height.
void paint(void* data, cairo_t* cr, int width, int height) {
    cdCanvas* canvas = static_cast<cdCanvas*>(data);
    if (width > canvas->width || height > canvas->height) {
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        cairo_paint(cr);
    }
    cairo_set_source_surface(cr, canvas->surface, 0.0,
                             static_cast<double>(height - canvas->height));
    cairo_paint(cr);
}

// The IUP canvas is being destroyed; its CD canvas goes with it.
void release(void* data) {
    freeCanvas(static_cast<cdCanvas*>(data));
}

void changed(cdCanvas* canvas) {
    cairo_surface_flush(canvas->surface);
    iupCanvasQueueRedraw(canvas->ih);
}

}  // namespace

extern "C" {

cdContext* cdContextIup(void) {
    return &iupContext;
}

// One CD canvas per IUP canvas: a second one is refused while the first lives.
cdCanvas* cdCreateCanvas(cdContext* context, void* data) {
    if (context != &iupContext) return nullptr;
    Ihandle* ih = static_cast<Ihandle*>(data);
    if (!iupIsCanvas(ih) || !iupIsMapped(ih)) return nullptr;
    for (cdCanvas* other : liveCanvases) {
        if (other->ih == ih) return nullptr;
    }
    int width = 0;
    int height = 0;
    canvasSize(ih, &width, &height);
    cairo_surface_t* surface = newSurface(width, height);
    if (surface == nullptr) return nullptr;
    cdCanvas* canvas = new cdCanvas;
    canvas->ih = ih;
    canvas->surface = surface;
    canvas->width = width;
    canvas->height = height;
    liveCanvases.insert(canvas);
    iupCanvasSetPainter(ih, paint, release, canvas);
    IupSetAttribute(ih, "_CD_CANVAS", reinterpret_cast<const char*>(canvas));
    iupCanvasQueueRedraw(ih);
    return canvas;
}

void cdKillCanvas(cdCanvas* canvas) {
    if (!isLive(canvas)) return;
    if (iupIsCanvas(canvas->ih)) {
        iupCanvasSetPainter(canvas->ih, nullptr, nullptr, nullptr);
        IupSetAttribute(canvas->ih, "_CD_CANVAS", nullptr);
        iupCanvasQueueRedraw(canvas->ih);
    }
    freeCanvas(canvas);
}

// Also takes the IUP canvas's current size: a resized canvas gets a surface of the new
// size that keeps what was drawn, anchored at the bottom-left.
int cdActivate(cdCanvas* canvas) {
    if (!isLive(canvas)) {
        activeCanvas = nullptr;
        return CD_ERROR;
    }
    int width = 0;
    int height = 0;
    canvasSize(canvas->ih, &width, &height);
    if (width != canvas->width || height != canvas->height) {
        if (cairo_surface_t* surface = newSurface(width, height)) {
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_surface(cr, canvas->surface, 0.0,
                                     static_cast<double>(height - canvas->height));
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(canvas->surface);
            canvas->surface = surface;
            canvas->width = width;
            canvas->height = height;
        }
    }
    activeCanvas = canvas;
    return CD_OK;
}

long cdEncodeColor(unsigned char red, unsigned char green, unsigned char blue) {
    return (static_cast<long>(red) << 16) | (static_cast<long>(green) << 8) |
           static_cast<long>(blue);
}

long cdForeground(long color) {
    if (activeCanvas == nullptr) return CD_ERROR;
    long old = activeCanvas->foreground;
    if (color != CD_QUERY) activeCanvas->foreground = color;
    return old;
}

long cdBackground(long color) {
    if (activeCanvas == nullptr) return CD_ERROR;
    long old = activeCanvas->background;
    if (color != CD_QUERY) activeCanvas->background = color;
    return old;
}

void cdClear(void) {
    cdCanvas* canvas = activeCanvas;
    if (canvas == nullptr) return;
    cairo_t* cr = cairo_create(canvas->surface);
    setSource(cr, canvas->background);
    cairo_paint(cr);
    cairo_destroy(cr);
    changed(canvas);
}

// Every pixel with xmin <= x <= xmax and ymin <= y <= ymax, y counted up from the bottom
// row. Clipped in integers first, so huge coordinates cannot overflow cairo's fixed point.
void cdBox(int xmin, int xmax, int ymin, int ymax) {
    cdCanvas* canvas = activeCanvas;
    if (canvas == nullptr) return;
    if (xmin > xmax) std::swap(xmin, xmax);
    if (ymin > ymax) std::swap(ymin, ymax);
    int x0 = std::max(xmin, 0);
    int x1 = std::min(xmax, canvas->width - 1);
    int y0 = std::max(ymin, 0);
    int y1 = std::min(ymax, canvas->height - 1);
    if (x0 > x1 || y0 > y1) return;
    cairo_t* cr = cairo_create(canvas->surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    setSource(cr, canvas->foreground);
    cairo_rectangle(cr, x0, canvas->height - 1 - y1, x1 - x0 + 1, y1 - y0 + 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    changed(canvas);
}

int cdReadPixel(cdCanvas* canvas, int x, int y, unsigned char* r, unsigned char* g,
                unsigned char* b) {
    if (!isLive(canvas) || x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) {
        return CD_ERROR;
    }
    cairo_surface_flush(canvas->surface);
    const unsigned char* data = cairo_image_surface_get_data(canvas->surface);
    int stride = cairo_image_surface_get_stride(canvas->surface);
    int row = canvas->height - 1 - y;
    // RGB24 keeps each pixel as a native-endian 32-bit xRGB word.
    uint32_t pixel = 0;
    std::memcpy(&pixel, data + static_cast<size_t>(row) * stride + static_cast<size_t>(x) * 4,
                sizeof pixel);
    if (r != nullptr) *r = static_cast<unsigned char>((pixel >> 16) & 0xFF);
    if (g != nullptr) *g = static_cast<unsigned char>((pixel >> 8) & 0xFF);
    if (b != nullptr) *b = static_cast<unsigned char>(pixel & 0xFF);
    return CD_OK;
}

void cdReadSize(cdCanvas* canvas, int* width, int* height) {
    int w = isLive(canvas) ? canvas->width : 0;
    int h = isLive(canvas) ? canvas->height : 0;
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

}  // extern "C"
