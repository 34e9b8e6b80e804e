// A point light with one intensity per colour channel.
#ifndef QUARNEL_ENGINE_LIGHT_H
#define QUARNEL_ENGINE_LIGHT_H

#include "engine/vec.h"

class Light {
  public:
    Vec position;        // world position; unused for the scene's ambient light
    float blue = 0.0f;   // scales colour byte 0
    float green = 0.0f;  // scales colour byte 1
    float red = 0.0f;    // scales colour byte 2

    Light() = default;
    Light(float blue, float green, float red) : blue(blue), green(green), red(red) {}
    Light(Vec position, float blue, float green, float red)
        : position(position), blue(blue), green(green), red(red) {}

    Vec getPosition() const { return position; }
    float getBlue() const { return blue; }
    float getGreen() const { return green; }
    float getRed() const { return red; }
};

#endif
