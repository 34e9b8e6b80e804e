// Mapping: building the GTK widgets of a dialog, the classes' setters and getters on mapped
// elements, the layout rules (EXPAND, IupFill, user sizes) and the widgets' signal handlers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gui/iup.h"
#include "platform/gui/iup_handle.h"
#include "platform/gui/iup_native.h"

namespace {

// Sizes beyond this many pixels are clamped: an absurd SIZE must not ask X for a window it
// cannot make.
constexpr int kMaxPixels = 8192;

enum class Axis { H, V };

// Callbacks with more parameters are registered cast to Icallback; they are called back
// through their true type (the cast through void(*)() is the sanctioned round trip).
template <typename F>
F callbackAs(Icallback cb) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(cb));
}

bool isBox(const Ihandle* ih) {
    return ih->kind == IupKind::Vbox || ih->kind == IupKind::Hbox;
}

Axis boxAxis(const Ihandle* ih) {
    return ih->kind == IupKind::Vbox ? Axis::V : Axis::H;
}

bool hasUserSize(Ihandle* ih) {
    return iupTableGet(ih, "SIZE") != nullptr || iupTableGet(ih, "RASTERSIZE") != nullptr;
}

// What an element's own EXPAND value allows.
bool expandAllows(Ihandle* ih, Axis axis) {
    const char* value = IupGetAttribute(ih, "EXPAND");
    if (iupIsYes(value)) return true;
    if (iupEqualNoCase(value, "HORIZONTAL") || iupEqualNoCase(value, "HORIZONTALFREE")) {
        return axis == Axis::H;
    }
    if (iupEqualNoCase(value, "VERTICAL") || iupEqualNoCase(value, "VERTICALFREE")) {
        return axis == Axis::V;
    }
    return false;
}

// Whether an element takes a share of free space along an axis. A container can only
// expand where one of its children can; a fill expands along its box's axis unless it has
// a size of its own.
bool expands(Ihandle* ih, Axis axis) {
    switch (ih->kind) {
        case IupKind::Fill:
            return ih->parent != nullptr && isBox(ih->parent) && boxAxis(ih->parent) == axis &&
                   !hasUserSize(ih);
        case IupKind::Label:
        case IupKind::Button:
        case IupKind::Text:
        case IupKind::Val:
        case IupKind::Canvas:
            return expandAllows(ih, axis);
        case IupKind::Dialog:
        case IupKind::Vbox:
        case IupKind::Hbox:
        case IupKind::Frame:
            if (!expandAllows(ih, axis)) return false;
            for (Ihandle* child : ih->children) {
                if (expands(child, axis)) return true;
            }
            return false;
    }
    return false;
}

void setExpand(GtkWidget* w, bool h, bool v) {
    gtk_widget_set_hexpand(w, h);
    gtk_widget_set_vexpand(w, v);
    gtk_widget_set_halign(w, h ? GTK_ALIGN_FILL : GTK_ALIGN_START);
    gtk_widget_set_valign(w, v ? GTK_ALIGN_FILL : GTK_ALIGN_START);
}

// Free space along a box goes in equal shares to the children that expand along it; only
// when none does, it goes to the box's fills. Across the box a child is stretched when it
// expands that way and otherwise keeps its natural size at the left (top).
void layoutTree(Ihandle* ih) {
    if (!ih->mapped) return;
    if (isBox(ih)) {
        Axis axis = boxAxis(ih);
        Axis cross = axis == Axis::H ? Axis::V : Axis::H;
        bool siblingExpands = false;
        for (Ihandle* child : ih->children) {
            if (child->kind != IupKind::Fill && expands(child, axis)) siblingExpands = true;
        }
        for (Ihandle* child : ih->children) {
            if (child->widget == nullptr) continue;
            bool along = expands(child, axis);
            if (child->kind == IupKind::Fill && siblingExpands) along = false;
            bool across = expands(child, cross);
            bool h = axis == Axis::H ? along : across;
            bool v = axis == Axis::V ? along : across;
            setExpand(child->widget, h, v);
            if (axis == Axis::H) {
                gtk_widget_set_halign(child->widget, GTK_ALIGN_FILL);
            } else {
                gtk_widget_set_valign(child->widget, GTK_ALIGN_FILL);
            }
            gtk_container_child_set(GTK_CONTAINER(ih->widget), child->widget, "expand",
                                    static_cast<gboolean>(along), "fill", TRUE, nullptr);
        }
    } else {
        for (Ihandle* child : ih->children) {
            if (child->widget != nullptr) {
                setExpand(child->widget, expands(child, Axis::H), expands(child, Axis::V));
            }
        }
    }
    for (Ihandle* child : ih->children) layoutTree(child);
}

Ihandle* rootOf(Ihandle* ih) {
    while (ih->parent != nullptr) ih = ih->parent;
    return ih;
}

// "WxH" with either half optional; 0, negative or missing halves come back as -1 (natural).
void parseSize(const char* text, int* w, int* h) {
    *w = -1;
    *h = -1;
    if (text == nullptr) return;
    auto number = [](const char* s, const char** end) {
        char* stop = nullptr;
        long v = std::strtol(s, &stop, 10);
        *end = stop;
        if (stop == s || v <= 0) return -1;
        return v > 1000000 ? 1000000 : static_cast<int>(v);
    };
    const char* rest = text;
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) x = std::strchr(text, 'X');
    if (x != text) *w = number(text, &rest);
    if (x != nullptr) *h = number(x + 1, &rest);
}

// Average character width and height of the widget's font, in pixels: a dialog unit is a
// quarter of the one across and an eighth of the other.
void charSize(GtkWidget* widget, int* cw, int* ch) {
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontMetrics* metrics = pango_context_get_metrics(
        context, pango_context_get_font_description(context), pango_context_get_language(context));
    *cw = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(metrics));
    *ch = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics) +
                       pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    if (*cw < 1) *cw = 1;
    if (*ch < 1) *ch = 1;
}

int clampPixels(long v) {
    if (v <= 0) return -1;
    return v > kMaxPixels ? kMaxPixels : static_cast<int>(v);
}

// The user size of the element in pixels (-1 = natural), from SIZE or RASTERSIZE.
void userPixels(Ihandle* ih, int* w, int* h) {
    if (const char* size = iupTableGet(ih, "SIZE")) {
        int uw = 0;
        int uh = 0;
        parseSize(size, &uw, &uh);
        int cw = 0;
        int ch = 0;
        charSize(ih->widget, &cw, &ch);
        *w = uw > 0 ? clampPixels(std::lround(uw * static_cast<double>(cw) / 4.0)) : -1;
        *h = uh > 0 ? clampPixels(std::lround(uh * static_cast<double>(ch) / 8.0)) : -1;
    } else if (const char* raster = iupTableGet(ih, "RASTERSIZE")) {
        parseSize(raster, w, h);
        *w = clampPixels(*w);
        *h = clampPixels(*h);
    } else {
        *w = -1;
        *h = -1;
    }
}

bool isVertical(Ihandle* ih) {
    const char* orientation = iupTableGet(ih, "ORIENTATION");
    if (orientation == nullptr) orientation = iupTableGet(ih, "TYPE");
    return iupEqualNoCase(orientation, "VERTICAL");
}

void applyUserSize(Ihandle* ih) {
    if (ih->widget == nullptr) return;
    int w = -1;
    int h = -1;
    userPixels(ih, &w, &h);
    switch (ih->kind) {
        case IupKind::Val:
            // A valuator is given a usable length along its trail.
            if (isVertical(ih)) {
                if (h < 0) h = 124;
            } else if (w < 0) {
                w = 124;
            }
            break;
        case IupKind::Text:
            // The entry's own minimum width would otherwise win over a smaller user width.
            gtk_entry_set_width_chars(GTK_ENTRY(ih->widget), w > 0 ? 1 : 5);
            break;
        default:
            break;
    }
    gtk_widget_set_size_request(ih->widget, w, h);
    if (ih->kind == IupKind::Dialog && w > 0 && h > 0) {
        gtk_window_resize(GTK_WINDOW(ih->widget), w, h);
    }
}

// A widget that was never allocated has GTK's placeholder allocation of 1 x 1 at (-1, -1).
bool hasAllocation(GtkWidget* w) {
    GtkAllocation a;
    gtk_widget_get_allocation(w, &a);
    return !(a.x == -1 && a.y == -1 && a.width <= 1 && a.height <= 1);
}

void currentPixels(Ihandle* ih, int* w, int* h) {
    if (ih->kind == IupKind::Dialog) {
        gtk_window_get_size(GTK_WINDOW(ih->widget), w, h);
        return;
    }
    if (hasAllocation(ih->widget)) {
        *w = gtk_widget_get_allocated_width(ih->widget);
        *h = gtk_widget_get_allocated_height(ih->widget);
        return;
    }
    GtkRequisition natural;
    gtk_widget_get_preferred_size(ih->widget, nullptr, &natural);
    *w = natural.width;
    *h = natural.height;
}

std::string formatNumber(double v) {
    char buf[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(buf, sizeof buf, "%g", v);
    return buf;
}

// Numbers are read in the C locale whatever the user's locale.
bool parseNumber(const char* text, double* out) {
    if (text == nullptr) return false;
    double v = g_ascii_strtod(text, nullptr);
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// ---- valuator --------------------------------------------------------------------------

void cropValue(Ihandle* ih) {
    if (ih->valMax < ih->valMin || ih->valValue < ih->valMin) {
        ih->valValue = ih->valMin;
    } else if (ih->valValue > ih->valMax) {
        ih->valValue = ih->valMax;
    }
}

// Puts the class data into the scale without firing the program's callbacks: only a user's
// drag or key moves them.
void applyVal(Ihandle* ih) {
    if (!ih->mapped) return;
    GtkRange* range = GTK_RANGE(ih->widget);
    double lo = ih->valMin;
    double hi = ih->valMax > lo ? ih->valMax : lo;
    g_signal_handler_block(range, ih->valHandler);
    gtk_range_set_range(range, lo, hi);
    gtk_range_set_increments(range, 0.01 * (hi - lo), 0.1 * (hi - lo));
    gtk_range_set_value(range, ih->valValue);
    g_signal_handler_unblock(range, ih->valHandler);
    GtkScale* scale = GTK_SCALE(ih->widget);
    gtk_scale_clear_marks(scale);
    if (ih->valTicks >= 2) {
        GtkPositionType side = isVertical(ih) ? GTK_POS_RIGHT : GTK_POS_BOTTOM;
        for (int i = 0; i < ih->valTicks; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(ih->valTicks - 1);
            gtk_scale_add_mark(scale, lo + t * (hi - lo), side, nullptr);
        }
    }
}

bool setValData(Ihandle* ih, const std::string& name, const char* value) {
    if (name == "VALUE") {
        double v = 0.0;
        ih->valValue = parseNumber(value, &v) ? v : 0.0;
        cropValue(ih);
        return false;
    }
    if (name == "MIN" || name == "MAX") {
        double v = name == "MIN" ? 0.0 : 1.0;  // null puts the default back
        if (value != nullptr && !parseNumber(value, &v)) return false;
        (name == "MIN" ? ih->valMin : ih->valMax) = v;
        cropValue(ih);
        return false;
    }
    if (name == "SHOWTICKS") {
        long n = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
        ih->valTicks = n < 0 ? 0 : (n > 1000 ? 1000 : static_cast<int>(n));
        return true;
    }
    return true;
}

void onValueChanged(GtkRange* range, gpointer data) {
    Ihandle* ih = static_cast<Ihandle*>(data);
    if (!iupIsAlive(ih)) return;
    ih->valValue = gtk_range_get_value(range);
    typedef int (*MoveCallback)(Ihandle*, double);
    if (Icallback cb = iupFindCallback(ih, "MOUSEMOVE_CB")) {
        callbackAs<MoveCallback>(cb)(ih, ih->valValue);
    }
}

// ---- text ------------------------------------------------------------------------------

typedef int (*TextCallback)(Ihandle*, int, char*);

// Runs ACTION with the text as the edit would leave it; stops the edit when the callback
// rejects it (IUP_IGNORE) or ends the loop (IUP_CLOSE).
void runTextAction(GtkEditable* editable, Ihandle* ih, int c, std::string candidate,
                   const char* signal) {
    Icallback cb = iupFindCallback(ih, "ACTION");
    if (cb == nullptr) return;
    int ret = callbackAs<TextCallback>(cb)(ih, c, &candidate[0]);
    if (ret == IUP_IGNORE || ret == IUP_CLOSE) g_signal_stop_emission_by_name(editable, signal);
    if (ret == IUP_CLOSE) iupExitLoop();
}

void onInsertText(GtkEditable* editable, gchar* text, gint length, gint* position, gpointer data) {
    Ihandle* ih = static_cast<Ihandle*>(data);
    if (!iupIsAlive(ih)) return;
    std::string current = gtk_entry_get_text(GTK_ENTRY(editable));
    std::string inserted = length < 0 ? std::string(text) : std::string(text, length);
    const char* at = g_utf8_offset_to_pointer(current.c_str(), *position);
    size_t offset = static_cast<size_t>(at - current.c_str());
    std::string candidate = current.substr(0, offset) + inserted + current.substr(offset);
    int c = g_utf8_strlen(inserted.c_str(), -1) == 1
                ? static_cast<int>(g_utf8_get_char(inserted.c_str()))
                : 0;
    runTextAction(editable, ih, c, candidate, "insert-text");
}

void onDeleteText(GtkEditable* editable, gint start, gint end, gpointer data) {
    Ihandle* ih = static_cast<Ihandle*>(data);
    if (!iupIsAlive(ih)) return;
    std::string current = gtk_entry_get_text(GTK_ENTRY(editable));
    glong chars = g_utf8_strlen(current.c_str(), -1);
    if (end < 0 || end > chars) end = static_cast<gint>(chars);
    if (start < 0) start = 0;
    if (start >= end) return;
    size_t from =
        static_cast<size_t>(g_utf8_offset_to_pointer(current.c_str(), start) - current.c_str());
    size_t to =
        static_cast<size_t>(g_utf8_offset_to_pointer(current.c_str(), end) - current.c_str());
    runTextAction(editable, ih, 0, current.substr(0, from) + current.substr(to), "delete-text");
}

void setText(Ihandle* ih, const char* value) {
    g_signal_handlers_block_by_func(ih->widget, reinterpret_cast<gpointer>(onInsertText), ih);
    g_signal_handlers_block_by_func(ih->widget, reinterpret_cast<gpointer>(onDeleteText), ih);
    gtk_entry_set_text(GTK_ENTRY(ih->widget), value != nullptr ? value : "");
    g_signal_handlers_unblock_by_func(ih->widget, reinterpret_cast<gpointer>(onInsertText), ih);
    g_signal_handlers_unblock_by_func(ih->widget, reinterpret_cast<gpointer>(onDeleteText), ih);
}

// ---- button and canvas -----------------------------------------------------------------

void onClicked(GtkButton*, gpointer data) {
    Ihandle* ih = static_cast<Ihandle*>(data);
    Icallback cb = iupFindCallback(ih, "ACTION");
    if (cb == nullptr) return;
    if (cb(ih) == IUP_CLOSE) iupExitLoop();
}

gboolean onDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    Ihandle* ih = static_cast<Ihandle*>(data);
    if (!iupIsAlive(ih)) return TRUE;
    int w = gtk_widget_get_allocated_width(widget);
    int h = gtk_widget_get_allocated_height(widget);
    typedef int (*CanvasAction)(Ihandle*, float, float);
    Icallback cb = iupFindCallback(ih, "ACTION");
    if (cb == nullptr) {
        // The canvas's white background shows only where the program draws nothing itself.
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        cairo_paint(cr);
    }
    int ret = IUP_DEFAULT;
    if (cb != nullptr) {
        ih->inDraw = true;
        // Without scrollbars the position handed to the callback is always 0.
        ret = callbackAs<CanvasAction>(cb)(ih, 0.0f, 0.0f);
        if (!iupIsAlive(ih)) return TRUE;
        ih->inDraw = false;
    }
    if (ih->painter != nullptr) ih->painter(ih->painterData, cr, w, h);
    if (ret == IUP_CLOSE) iupExitLoop();
    return TRUE;
}

// ---- building --------------------------------------------------------------------------

GtkWidget* createWidget(Ihandle* ih) {
    switch (ih->kind) {
        case IupKind::Dialog:
            return gtk_window_new(GTK_WINDOW_TOPLEVEL);
        case IupKind::Vbox:
            return gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        case IupKind::Hbox:
        case IupKind::Fill:
            return gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        case IupKind::Frame:
            return gtk_frame_new(nullptr);
        case IupKind::Label: {
            GtkWidget* label = gtk_label_new(nullptr);
            gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
            return label;
        }
        case IupKind::Button: {
            GtkWidget* button = gtk_button_new_with_label("");
            g_signal_connect(button, "clicked", G_CALLBACK(onClicked), ih);
            return button;
        }
        case IupKind::Text: {
            GtkWidget* entry = gtk_entry_new();
            g_signal_connect(entry, "insert-text", G_CALLBACK(onInsertText), ih);
            g_signal_connect(entry, "delete-text", G_CALLBACK(onDeleteText), ih);
            return entry;
        }
        case IupKind::Canvas: {
            GtkWidget* area = gtk_drawing_area_new();
            g_signal_connect(area, "draw", G_CALLBACK(onDraw), ih);
            return area;
        }
        case IupKind::Val: {
            bool vertical = isVertical(ih);
            GtkWidget* scale = gtk_scale_new_with_range(
                vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL, 0.0, 1.0, 0.01);
            gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
            // Continuous values, as a drag gives them; no rounding to the scale's digits.
            gtk_range_set_round_digits(GTK_RANGE(scale), -1);
            // A vertical valuator has its minimum at the bottom.
            gtk_range_set_inverted(GTK_RANGE(scale), vertical);
            ih->valHandler =
                g_signal_connect(scale, "value-changed", G_CALLBACK(onValueChanged), ih);
            return scale;
        }
    }
    return nullptr;
}

void buildTree(Ihandle* ih) {
    ih->widget = createWidget(ih);
    ih->mapped = true;
    // Everything but the window is visible from the start: GTK sizes only visible widgets.
    if (ih->kind != IupKind::Dialog) gtk_widget_show(ih->widget);
    for (Ihandle* child : ih->children) {
        buildTree(child);
        if (isBox(ih)) {
            gtk_box_pack_start(GTK_BOX(ih->widget), child->widget, FALSE, TRUE, 0);
        } else {
            gtk_container_add(GTK_CONTAINER(ih->widget), child->widget);
        }
    }
}

// Attributes set before mapping are applied once the whole tree stands (fonts, and so
// dialog units, depend on where a widget sits).
void applyStored(Ihandle* ih) {
    std::vector<std::string> names;
    for (const auto& entry : ih->attrs) names.push_back(entry.first);
    for (const std::string& name : names) {
        const char* value = iupTableGet(ih, name);
        if (value != nullptr && !iupClassSet(ih, name, value)) iupTableRemove(ih, name);
    }
    if (ih->kind == IupKind::Val) applyVal(ih);
    applyUserSize(ih);
    for (Ihandle* child : ih->children) applyStored(child);
}

void unmapOne(Ihandle* ih) {
    for (Ihandle* child : ih->children) unmapOne(child);
    if (ih->kind == IupKind::Canvas && ih->release != nullptr) {
        IupCanvasRelease release = ih->release;
        void* data = ih->painterData;
        ih->painter = nullptr;
        ih->release = nullptr;
        ih->painterData = nullptr;
        release(data);
    }
    if (ih->widget != nullptr) g_signal_handlers_disconnect_by_data(ih->widget, ih);
    ih->mapped = false;
}

void clearWidgets(Ihandle* ih) {
    ih->widget = nullptr;
    for (Ihandle* child : ih->children) clearWidgets(child);
}

}  // namespace

bool iupClassSetUnmapped(Ihandle* ih, const std::string& name, const char* value) {
    if (ih->kind == IupKind::Val) return setValData(ih, name, value);
    return true;
}

bool iupClassSet(Ihandle* ih, const std::string& name, const char* value) {
    switch (ih->kind) {
        case IupKind::Dialog:
            if (name == "TITLE") gtk_window_set_title(GTK_WINDOW(ih->widget), value ? value : "");
            return true;
        case IupKind::Label:
            if (name == "TITLE") gtk_label_set_text(GTK_LABEL(ih->widget), value ? value : "");
            return true;
        case IupKind::Button:
            if (name == "TITLE") gtk_button_set_label(GTK_BUTTON(ih->widget), value ? value : "");
            return true;
        case IupKind::Frame:
            if (name == "TITLE") gtk_frame_set_label(GTK_FRAME(ih->widget), value);
            return true;
        case IupKind::Text:
            if (name == "VALUE") {
                // The widget holds the text from now on; no pointer of the caller is kept.
                setText(ih, value);
                return false;
            }
            return true;
        case IupKind::Val: {
            bool keep = setValData(ih, name, value);
            if (name == "VALUE" || name == "MIN" || name == "MAX" || name == "SHOWTICKS")
                applyVal(ih);
            return keep;
        }
        default:
            return true;
    }
}

void iupClassAfterStore(Ihandle* ih, const std::string& name) {
    if (!ih->mapped) return;
    if (name == "SIZE" || name == "RASTERSIZE") applyUserSize(ih);
    if (name == "EXPAND" || name == "SIZE" || name == "RASTERSIZE") layoutTree(rootOf(ih));
}

const char* iupClassGet(Ihandle* ih, const std::string& name) {
    if (ih->kind == IupKind::Val) {
        if (name == "VALUE") return iupRingString(formatNumber(ih->valValue));
        if (name == "MIN") return iupRingString(formatNumber(ih->valMin));
        if (name == "MAX") return iupRingString(formatNumber(ih->valMax));
    }
    if (!ih->mapped) return nullptr;
    if (ih->kind == IupKind::Text && name == "VALUE") {
        return iupRingString(gtk_entry_get_text(GTK_ENTRY(ih->widget)));
    }
    if (name == "RASTERSIZE" || name == "SIZE") {
        int w = 0;
        int h = 0;
        currentPixels(ih, &w, &h);
        if (name == "SIZE") {
            int cw = 0;
            int ch = 0;
            charSize(ih->widget, &cw, &ch);
            w = static_cast<int>(std::lround(w * 4.0 / cw));
            h = static_cast<int>(std::lround(h * 8.0 / ch));
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%dx%d", w, h);
        return iupRingString(buf);
    }
    return nullptr;
}

int iupMapDialog(Ihandle* dialog) {
    if (dialog->mapped) return IUP_NOERROR;
    buildTree(dialog);
    GtkWindow* window = GTK_WINDOW(dialog->widget);
    bool resize = iupIsYes(IupGetAttribute(dialog, "RESIZE"));
    bool maxbox = resize && iupIsYes(IupGetAttribute(dialog, "MAXBOX"));
    gtk_window_set_resizable(window, resize);
    applyStored(dialog);
    layoutTree(dialog);
    g_signal_connect(window, "delete-event", G_CALLBACK(iupDialogDeleteEvent), dialog);
    // Lay the tree out at its natural size now, so a mapped dialog's elements (a canvas that
    // is drawn on before the dialog is first shown) already have their sizes.
    GtkRequisition natural;
    gtk_widget_get_preferred_size(dialog->widget, nullptr, &natural);
    GtkAllocation all = {0, 0, natural.width, natural.height};
    gtk_widget_size_allocate(dialog->widget, &all);
    gtk_widget_realize(dialog->widget);
    if (!maxbox) {
        // "All but": the window manager offers every function and decoration except maximize.
        GdkWindow* gdkWindow = gtk_widget_get_window(dialog->widget);
        gdk_window_set_functions(gdkWindow,
                                 static_cast<GdkWMFunction>(GDK_FUNC_ALL | GDK_FUNC_MAXIMIZE));
        gdk_window_set_decorations(
            gdkWindow, static_cast<GdkWMDecoration>(GDK_DECOR_ALL | GDK_DECOR_MAXIMIZE));
    }
    return IUP_NOERROR;
}

void iupUnmapTree(Ihandle* ih) {
    if (!ih->mapped) return;
    GtkWidget* top = ih->widget;
    unmapOne(ih);
    clearWidgets(ih);
    if (top != nullptr) gtk_widget_destroy(top);
}

// ---- what the canvas layer reaches -----------------------------------------------------

bool iupIsCanvas(Ihandle* ih) {
    return iupIsAlive(ih) && ih->kind == IupKind::Canvas;
}

bool iupIsMapped(Ihandle* ih) {
    return iupIsAlive(ih) && ih->mapped;
}

GtkWidget* iupNativeWidget(Ihandle* ih) {
    return iupIsAlive(ih) ? ih->widget : nullptr;
}

void iupCanvasGetSize(Ihandle* ih, int* width, int* height) {
    *width = 0;
    *height = 0;
    if (!iupIsCanvas(ih) || !ih->mapped) return;
    if (hasAllocation(ih->widget)) {
        *width = gtk_widget_get_allocated_width(ih->widget);
        *height = gtk_widget_get_allocated_height(ih->widget);
        return;
    }
    int w = -1;
    int h = -1;
    gtk_widget_get_size_request(ih->widget, &w, &h);
    GtkRequisition natural;
    gtk_widget_get_preferred_size(ih->widget, nullptr, &natural);
    *width = w > 0 ? w : natural.width;
    *height = h > 0 ? h : natural.height;
}

void iupCanvasSetPainter(Ihandle* ih, IupCanvasPainter paint, IupCanvasRelease release,
                         void* data) {
    if (!iupIsCanvas(ih)) return;
    ih->painter = paint;
    ih->release = paint != nullptr ? release : nullptr;
    ih->painterData = paint != nullptr ? data : nullptr;
}

void iupCanvasQueueRedraw(Ihandle* ih) {
    if (!iupIsCanvas(ih) || !ih->mapped || ih->inDraw) return;
    gtk_widget_queue_draw(ih->widget);
}
