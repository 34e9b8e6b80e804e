// A colour of three bytes in the order blue, green, red.
#ifndef QUARNEL_ENGINE_COLOR_H
#define QUARNEL_ENGINE_COLOR_H

// Byte 0 is blue, byte 1 green, byte 2 red: the order in which the cameras copy a traced
// colour into a pixel. A default colour is white, which group intersection relies on.
struct Color {
    unsigned char blue = 255;
    unsigned char green = 255;
    unsigned char red = 255;

    Color() = default;
    Color(unsigned char blue, unsigned char green, unsigned char red)
        : blue(blue), green(green), red(red) {}
};

#endif
